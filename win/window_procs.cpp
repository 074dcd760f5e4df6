/*
 * Two window procedures turn window messages into terminal work: size messages become cell counts
 * for the terminal, paint messages become cell redraws, and key messages become bytes pushed with
 * push_key. Each procedure first offers a message to common_message and runs its own switch only
 * when that answers -1. Both resize handlers use the window's resizing flag to ignore size
 * messages that arrive while they are still at work. The loops over term_windows start at 1,
 * leaving out the main window's slot.
 */
#include "win/window_procs.h"

#include "game/game_state.h"
#include "game/player_record.h"
#include "game/save_and_quit.h"
#include "player/pending_changes.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/message_line.h"
#include "support/runtime.h"
#include "support/terminal.h"
#include "win/gtk_layer.h"
#include "win/menus.h"
#include "win/term_slots.h"

namespace {

// virtual_key selects the entry in special_key_flags, while scan_code supplies the two hexadecimal
// digits of the pushed sequence.
struct special_key {
    unsigned key_value;
    std::uint8_t virtual_key;
    std::uint8_t scan_code;  // as a Windows keyboard reports it (set 1)
};

// Keys without a character.  The keypad keys without NumLock share the
// codes of the grey keys, as they do on Windows, so one macro serves both.
// clang-format off
constexpr special_key special_keys[] = {
    {GDK_KEY_Clear, 0x0C, 0x4C},     {GDK_KEY_KP_Begin, 0x0C, 0x4C},
    {GDK_KEY_Pause, 0x13, 0x45},     {GDK_KEY_Break, 0x13, 0x46},
    {GDK_KEY_Page_Up, 0x21, 0x49},   {GDK_KEY_KP_Page_Up, 0x21, 0x49},
    {GDK_KEY_Page_Down, 0x22, 0x51}, {GDK_KEY_KP_Page_Down, 0x22, 0x51},
    {GDK_KEY_End, 0x23, 0x4F},       {GDK_KEY_KP_End, 0x23, 0x4F},
    {GDK_KEY_Home, 0x24, 0x47},      {GDK_KEY_KP_Home, 0x24, 0x47},
    {GDK_KEY_Left, 0x25, 0x4B},      {GDK_KEY_KP_Left, 0x25, 0x4B},
    {GDK_KEY_Up, 0x26, 0x48},        {GDK_KEY_KP_Up, 0x26, 0x48},
    {GDK_KEY_Right, 0x27, 0x4D},     {GDK_KEY_KP_Right, 0x27, 0x4D},
    {GDK_KEY_Down, 0x28, 0x50},      {GDK_KEY_KP_Down, 0x28, 0x50},
    {GDK_KEY_Select, 0x29, 0x00},    {GDK_KEY_Execute, 0x2B, 0x00},
    {GDK_KEY_Print, 0x2C, 0x37},     {GDK_KEY_Sys_Req, 0x2C, 0x54},
    {GDK_KEY_Insert, 0x2D, 0x52},    {GDK_KEY_KP_Insert, 0x2D, 0x52},
    {GDK_KEY_Delete, 0x2E, 0x53},    {GDK_KEY_KP_Delete, 0x2E, 0x53},
    {GDK_KEY_Help, 0x2F, 0x00},
    {GDK_KEY_F1, 0x70, 0x3B},        {GDK_KEY_F2, 0x71, 0x3C},
    {GDK_KEY_F3, 0x72, 0x3D},        {GDK_KEY_F4, 0x73, 0x3E},
    {GDK_KEY_F5, 0x74, 0x3F},        {GDK_KEY_F6, 0x75, 0x40},
    {GDK_KEY_F7, 0x76, 0x41},        {GDK_KEY_F8, 0x77, 0x42},
    {GDK_KEY_F9, 0x78, 0x43},        {GDK_KEY_F10, 0x79, 0x44},
    {GDK_KEY_F11, 0x7A, 0x57},       {GDK_KEY_F12, 0x7B, 0x58},
    {GDK_KEY_F13, 0x7C, 0x64},       {GDK_KEY_F14, 0x7D, 0x65},
    {GDK_KEY_F15, 0x7E, 0x66},       {GDK_KEY_F16, 0x7F, 0x67},
    {GDK_KEY_F17, 0x80, 0x68},       {GDK_KEY_F18, 0x81, 0x69},
    {GDK_KEY_F19, 0x82, 0x6A},       {GDK_KEY_F20, 0x83, 0x6B},
    {GDK_KEY_F21, 0x84, 0x6C},       {GDK_KEY_F22, 0x85, 0x6D},
    {GDK_KEY_F23, 0x86, 0x6E},       {GDK_KEY_F24, 0x87, 0x76},
};
// clang-format on

bool terminal_attached(const term_window* window)
{
    int index = window_index(window);
    // The index test must come first, since a negative index cannot be used as a subscript. The
    // slot must also hold this window's own terminal, not just be a valid slot.
    return index >= 0 && terminal_windows[index] == &window->terminal;
}

// Whole cells between the two borders: with only the first border taken
// off, a cell no wider than the second would count one cell too many.
std::uint8_t cells_in(int pixels, int border, int far_border, int cell)
{
    // With 810 pixels, borders of 5 and 5 and a cell of 8, this gives 800 / 8 = 100. A cell size
    // of zero or less yields 1 instead of a division by zero.
    int count = cell > 0 ? (pixels - border - far_border) / cell : 1;
    if (count < 1) count = 1;
    // The count is stored in eight bits: without this cap, 300 cells would wrap round to 44.
    if (count > 255) count = 255;
    return static_cast<std::uint8_t>(count);
}

// The record a window keeps from its first message on.
void store_window_record(term_window* window)
{
    // While a record is being created it takes precedence over the argument. No destroy function
    // is given, so the GTK object does not own the record.
    if (window->window_handle)
        g_object_set_data(G_OBJECT(window->window_handle), "term_window",
                          window_record_being_created ? window_record_being_created : window);
}

// The Close box of the main window and the File menu's Exit meet here.
void close_main_window()
{
    // Saving is needed only when a game is running with a character ready; otherwise control drops
    // straight to quit_program.
    if (game_started && game_character_ready()) {
        if (!key_reader_modes.command_mode) {
            write_log_line("キー入力待ちのときに終了することは出来ません。");
            return;
        }
        // A failed save keeps the player in the game and says so on the top
        // line.
        message_line_busy = 0;
        // Returning here skips quit_program, so the program keeps running.
        if (!save_game_command()) return;
    }
    quit_program(nullptr);
}

void resize_main_window(term_window* window, const window_message& message)
{
    // Only the windows are hidden; their visible flags stay set, so the loop at the end can show
    // the same ones again after restoring. Returning early also keeps the current columns and
    // rows.
    if (message.state == window_size_state::minimized) {
        for (int i = 1; i < terminal_window_count; ++i) {
            if (term_windows[i].visible) hide_platform_window(&term_windows[i]);
        }
        return;
    }
    // Drops a size message that reaches this window while the loop below is showing sub-windows.
    if (window->resizing) return;
    std::uint8_t columns =
        cells_in(message.width, window->border_left, window->border_right, window->tile_width);
    std::uint8_t rows =
        cells_in(message.height, window->border_top, window->border_bottom, window->tile_height);
    if (columns != window->columns || rows != window->rows) {
        window->columns = columns;
        window->rows = rows;
        if (terminal_attached(window)) {
            // resize_terminal takes only dimensions, so the right terminal must be made active
            // first. Here it stays active afterwards, unlike in resize_sub_window.
            activate_terminal(&window->terminal);
            resize_terminal(columns, rows);
        }
        invalidate_window(window);
    }
    window->resizing = true;
    for (int i = 1; i < terminal_window_count; ++i) {
        if (term_windows[i].visible) show_platform_window(&term_windows[i]);
    }
    window->resizing = false;
}

void resize_sub_window(term_window* window, const window_message& message)
{
    if (window->resizing || message.state == window_size_state::minimized) return;
    // Stays set through handle_window_flags below, so a size message caused by that redrawing
    // cannot start a second resize of this window.
    window->resizing = true;
    std::uint8_t columns =
        cells_in(message.width, window->border_left, window->border_right, window->tile_width);
    std::uint8_t rows =
        cells_in(message.height, window->border_top, window->border_bottom, window->tile_height);
    // A change smaller than a cell does nothing: with 8-pixel cells, 800 and 805 usable pixels
    // both give 100 columns.
    if (columns != window->columns || rows != window->rows) {
        window->columns = columns;
        window->rows = rows;
        if (terminal_attached(window)) {
            // Resizing a sub-window must not change where later output goes, so the terminal
            // active before is put back afterwards.
            terminal_record* before = active_terminal;
            activate_terminal(&window->terminal);
            resize_terminal(columns, rows);
            activate_terminal(before);
        }
        invalidate_window(window);
        // Every sub-window's contents are drawn again, at once; before a
        // character exists there is nothing to draw them from.
        player.pending_window = 0xFFFFFFFFu;
        if (character_ready) handle_window_flags();
    }
    window->resizing = false;
}

// Messages both procedures treat alike; -1 for the others.
int common_message(term_window* window, const window_message& message)
{
    switch (message.kind) {
    case window_message_kind::create:
        store_window_record(window);
        return 1;
    case window_message_kind::paint:
        paint_window(window, message.left, message.top, message.right, message.bottom);
        return 1;
    case window_message_kind::key_down:
        // The 0 for a key not taken is a final answer, different from -1: the procedures return it
        // at once and the system's handling follows.
        return push_special_key(message.key_value, message.modifiers) ? 1 : 0;
    case window_message_kind::character:
        push_key(static_cast<char>(message.character));
        return 1;
    case window_message_kind::palette_changed:
        // Windows draw in true colour; a palette never needs realising.
        return 1;
    default:
        return -1;
    }
}

}  // namespace

bool find_special_key(unsigned key_value, int* virtual_key, int* scan_code)
{
    // The outputs are written only on a match, so callers must check the result before using them.
    for (const special_key& key : special_keys) {
        if (key.key_value != key_value) continue;
        *virtual_key = key.virtual_key;
        *scan_code = key.scan_code;
        return true;
    }
    return false;
}

int build_special_key_sequence(int scan_code, unsigned modifiers,
                               char sequence[special_key_sequence_max])
{
    static const char hex[] = "0123456789ABCDEF";
    int n = 0;
    // The longest sequence is the start key, three modifiers, "x", two digits and the carriage
    // return: exactly special_key_sequence_max, with no room for a terminator. Ctrl+Shift+F1, scan
    // code 0x3B, gives the start key, then "CSx3B" and the carriage return, 7 characters.
    sequence[n++] = static_cast<char>(TRIGGER_START_KEY);
    if (modifiers & special_key_control) sequence[n++] = 'C';
    if (modifiers & special_key_shift) sequence[n++] = 'S';
    if (modifiers & special_key_alt) sequence[n++] = 'A';
    sequence[n++] = 'x';
    // The masks keep both table indexes within 0 to 15.
    sequence[n++] = hex[(scan_code >> 4) & 0x0F];
    sequence[n++] = hex[scan_code & 0x0F];
    sequence[n++] = '\r';
    return n;
}

bool push_special_key(unsigned key_value, unsigned gdk_modifiers)
{
    int virtual_key = 0;
    int scan_code = 0;
    if (!find_special_key(key_value, &virtual_key, &scan_code)) return false;
    // An unmarked key pushes nothing, and the false result leaves it to the system.
    if (!special_key_flags[virtual_key]) return false;
    unsigned modifiers = 0;
    // Only these three bits are carried over, so lock keys and mouse buttons held do not alter the
    // sequence a macro must match.
    if (gdk_modifiers & GDK_CONTROL_MASK) modifiers |= special_key_control;
    if (gdk_modifiers & GDK_SHIFT_MASK) modifiers |= special_key_shift;
    if (gdk_modifiers & GDK_MOD1_MASK) modifiers |= special_key_alt;
    char sequence[special_key_sequence_max];
    int length = build_special_key_sequence(scan_code, modifiers, sequence);
    for (int i = 0; i < length; ++i) push_key(sequence[i]);
    return true;
}

void paint_window(term_window* window, int left, int top, int right, int bottom)
{
    if (!terminal_attached(window)) return;
    // In this mode the damaged rectangle is ignored and everything is redrawn.
    if (window->drawing_mode == drawing_mode_tile_map) {
        redraw_window_terminal(window);
        return;
    }
    // What lies outside the cells may hold glyphs of an earlier cell size.
    wipe_outside_cells(window);
    int width = window->tile_width > 0 ? window->tile_width : 1;
    int height = window->tile_height > 0 ? window->tile_height : 1;
    // The pixels still include the border, so the quotient can be one cell too far: with a border
    // of 5 and cells of 8, pixel 16 lies in column 1 although 16 / 8 is 2. The extra cell on each
    // side covers this for borders no wider than a cell. A left edge of 0 gives -1, so the range
    // can reach outside the grid.
    redraw_window_region(window, left / width - 1, top / height - 1, right / width + 1,
                         bottom / height + 1);
}

int main_window_proc(term_window* window, const window_message& message)
{
    int handled = common_message(window, message);
    if (handled >= 0) return handled;
    switch (message.kind) {
    case window_message_kind::size:
        resize_main_window(window, message);
        return 1;
    case window_message_kind::activate:
        for (int i = 1; i < terminal_window_count; ++i)
            place_platform_window_behind(&term_windows[i], window);
        // Keys go to the widget with the focus, so activation hands it to the drawing area.
        if (window->drawing_area) gtk_widget_grab_focus(window->drawing_area);
        return 1;
    case window_message_kind::close:
        close_main_window();
        // Answers 1 even when quitting was refused, so that the system's own close does not
        // follow.
        return 1;
    case window_message_kind::menu_command:
        handle_menu_command(message.command);
        return 1;
    case window_message_kind::menu_opening:
        update_menu_state();
        return 1;
    default:
        return 0;
    }
}

int sub_window_proc(term_window* window, const window_message& message)
{
    int handled = common_message(window, message);
    if (handled >= 0) return handled;
    switch (message.kind) {
    case window_message_kind::size:
        resize_sub_window(window, message);
        return 1;
    case window_message_kind::close:
        // A sub-window is never destroyed by the player, only hidden.
        if (window->visible) {
            // Clearing the flag, which minimizing does not do, keeps resize_main_window from
            // showing this window again.
            window->visible = false;
            hide_platform_window(window);
        }
        return 1;
    default:
        return 0;
    }
}
