/*
 * Builds the GTK menu bar of the main window and carries out the commands behind it. A chosen item
 * becomes a menu_command message to main_window_proc, and a menu being shown becomes a
 * menu_opening message; the identifier carried by the first is what handle_menu_command takes.
 * update_menu_state works the other way and copies the game's flags onto the items through the
 * menu_items table. Commands can arrive while the game is in the middle of something, so those
 * that depend on its state test the flags again instead of relying on greyed items. The score list
 * and the tile map also change the key reader's modes for as long as they are up, and put them
 * back afterwards.
 */
#include "win/menus.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "data/lib_paths.h"
#include "game/savefile.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/save_and_quit.h"
#include "support/format.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/message_line.h"
#include "support/runtime.h"
#include "support/text_file.h"
#include "support/terminal.h"
#include "win/fonts.h"
#include "win/front_end.h"
#include "win/gtk_layer.h"
#include "win/palette.h"
#include "win/sound.h"
#include "win/term_slots.h"
#include "win/tiles.h"
#include "win/window_procs.h"

namespace {

// Null until build_menu_bar has run and again after forget_menu_bar. While set, it holds a
// reference owned here.
GtkWidget* menu_bar = nullptr;
// Indexed by command identifier; entries without an item stay null. The pointers are borrowed from
// the menus that hold the items, so they must be cleared together with menu_bar. Separators and
// submenu headings are not recorded.
GtkWidget* menu_items[menu_identifier_limit];

// Setting a check mark makes GTK activate the item; that is no command.
bool setting_menu_state = false;

// Indexed like term_windows: entry 0 belongs to the main window.
const char* const window_captions[terminal_window_count] = {
    "メインウィンドウ", "サブウィンドウ 1", "サブウィンドウ 2", "サブウィンドウ 3",
    "サブウィンドウ 4", "サブウィンドウ 5", "サブウィンドウ 6", "サブウィンドウ 7",
};

// A Shift-JIS caption with "&" before its mnemonic, in GTK's form: UTF-8
// with "_" before the mnemonic.
std::string mnemonic_label(const char* caption)
{
    // The conversion comes first because a Shift-JIS trail byte can have the value of "_". In
    // UTF-8 the bytes of a multibyte character are all 0x80 or above, so the byte tests below
    // match real characters only.
    std::string utf8 = sjis_to_utf8(caption);
    std::string label;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '&') {
            // A doubled "&&" stands for a literal ampersand: "A && B" becomes "A & B", with the
            // second one skipped.
            if (i + 1 < utf8.size() && utf8[i + 1] == '&') {
                label.push_back('&');
                ++i;
            } else {
                // For example "Do&uble" becomes "Do_uble", which makes "u" the mnemonic.
                label.push_back('_');
            }
        } else if (c == '_') {
            // GTK would read a single underscore as a mnemonic mark; a doubled one is displayed as
            // one underscore.
            label += "__";
        } else {
            label.push_back(c);
        }
    }
    return label;
}

// The identifier travels in the data pointer itself, packed by add_item, so there is no allocation
// to keep alive or free.
void on_item_activate(GtkMenuItem*, gpointer data)
{
    if (setting_menu_state) return;
    window_message message{};
    message.kind = window_message_kind::menu_command;
    message.command = GPOINTER_TO_INT(data);
    main_window_proc(&term_windows[main_window_index], message);
}

// Connected by new_menu to each menu, submenus included, so opening a nested menu sends the
// message again.
void on_menu_show(GtkWidget*, gpointer)
{
    window_message message{};
    message.kind = window_message_kind::menu_opening;
    main_window_proc(&term_windows[main_window_index], message);
}

GtkWidget* new_menu()
{
    GtkWidget* menu = gtk_menu_new();
    g_signal_connect(menu, "show", G_CALLBACK(on_menu_show), nullptr);
    return menu;
}

// The identifier is used as an index without a check and must lie from 0 to menu_identifier_limit
// - 1; reusing one would overwrite the earlier item's entry. GTK flips the mark of a check item by
// itself on a click, even if the command is then refused, so the mark is right again only after
// update_menu_state has set it from the flag.
void add_item(GtkWidget* menu, int identifier, const char* caption, bool checked)
{
    std::string label = mnemonic_label(caption);
    GtkWidget* item = checked ? gtk_check_menu_item_new_with_mnemonic(label.c_str())
                              : gtk_menu_item_new_with_mnemonic(label.c_str());
    g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), GINT_TO_POINTER(identifier));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    menu_items[identifier] = item;
}

void add_separator(GtkWidget* menu)
{
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
}

// Returns the new menu, not the heading item, so that the caller can fill it. The heading has no
// identifier and sends no command.
GtkWidget* add_submenu(GtkWidget* parent, const char* caption)
{
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic_label(caption).c_str());
    GtkWidget* menu = new_menu();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(parent), item);
    return menu;
}

// One item per window, identifiers base to base + 7.
void add_window_items(GtkWidget* menu, int base, bool checked)
{
    for (int i = 0; i < terminal_window_count; ++i)
        add_item(menu, base + i, window_captions[i], checked);
}

void set_enabled(int identifier, bool enabled)
{
    if (menu_items[identifier]) gtk_widget_set_sensitive(menu_items[identifier], enabled);
}

// Identifiers with no item, or with a plain one, are passed over. GTK emits "activate" during the
// call that changes the mark, so holding setting_menu_state around that one call is enough.
void set_checked(int identifier, bool checked)
{
    GtkWidget* item = menu_items[identifier];
    if (!item || !GTK_IS_CHECK_MENU_ITEM(item)) return;
    setting_menu_state = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
    setting_menu_state = false;
}

void warn(const char* text)
{
    write_log_line(text);
}

// The flag belongs to the key reader. show_score_list and show_tile_map clear it while they wait
// for keys, which makes this false even if they were opened at the prompt.
bool game_waits_for_command()
{
    return key_reader_modes.command_mode;
}

// The tens of the identifier select the operation and the last digit the window: 253 gives group
// 250 (narrower) and window 3. The last digit must be 0 to 7, which handle_menu_command checks
// before calling.
void change_tile_size(int identifier)
{
    int group = identifier / 10 * 10;
    term_window* window = &term_windows[identifier - group];
    if (!window->window_handle) return;
    switch (group) {
    case menu_window_tile_wider:
        window->tile_width++;
        break;
    case menu_window_tile_narrower:
        // A tile is never narrowed below one; at 1 the command leaves the width as it is. The
        // height below has the same floor.
        if (window->tile_width > 1) window->tile_width--;
        break;
    case menu_window_tile_taller:
        window->tile_height++;
        break;
    case menu_window_tile_shorter:
        if (window->tile_height > 1) window->tile_height--;
        break;
    default:
        return;
    }
    // The size must be worked out from the new tile measure before it is applied to the window.
    compute_window_size(window);
    apply_window_size(window);
}

// Takes 1 to 7; handle_menu_command refuses the main window before it gets here. A window that has
// not been created is left alone, and its flag with it.
void toggle_sub_window(int index)
{
    term_window* window = &term_windows[index];
    if (!window->window_handle) return;
    if (window->visible) {
        window->visible = false;
        hide_platform_window(window);
    } else {
        window->visible = true;
        show_platform_window(window);
        redraw_window_terminal(window);
    }
}

// Graphics, tile doubling and sound change only at the command prompt, where
// the game can redraw everything: the Ctrl-R pushed in front of the keys
// asks for that.
bool may_switch_settings()
{
    if (game_waits_for_command() && front_end_ready) return true;
    warn("キー入力待ちのときに切り替ることは出来ません。");
    return false;
}

void switch_graphics_mode(int mode)
{
    if (!may_switch_settings()) return;
    // Choosing the mode already set ends here, without applying settings or asking for a redraw.
    if (mode == 0 ? graphics_mode == 0 : graphics_mode == mode) return;
    graphics_mode = mode;
    apply_changed_settings();
    // 18 is the code of Ctrl-R: "R" is 82, less 64.
    push_key_front(18);
}

void toggle_low_priority()
{
    bool lower = !low_priority;
    // A process number of 0 means the calling process, and 19 is the weakest priority on the nice
    // scale. low_priority changes only after the call has succeeded, so a refusal leaves flag and
    // priority in agreement.
    if (setpriority(PRIO_PROCESS, 0, lower ? 19 : normal_process_priority) == 0) {
        low_priority = lower;
        return;
    }
    // An unprivileged process may lower its priority but never raise it
    // again; the check mark keeps telling the truth.
    if (!lower) warn("プロセスの優先度を元に戻せませんでした。");
}

void show_score_list()
{
    if (!front_end_ready) {
        warn("今、スコアを参照することは出来ません。");
        return;
    }
    std::string path = lib_file_path(apex_dir, "scores.raw");
    // Opened before the screen is touched, so a missing score file costs only a log line and there
    // is nothing to restore.
    int descriptor = open_binary_file(path.c_str(), 0);
    if (descriptor < 0) {
        warn("スコアファイルがありません。");
        return;
    }
    // The list waits for keys nested inside the game's own key wait, and
    // every key read clears the reader's modes; the wait must find its
    // modes as it left them, or the menus think the game is busy.
    key_reader_modes_record saved_modes = key_reader_modes;
    // While the list waits, the game does not wait for a command, even when
    // the list was opened at the prompt: Save and Exit must wait too.
    key_reader_modes.command_mode = false;
    // While this is false, a second score list, New, Open, the tile map and the settings switches
    // are all refused, so none of them can start on top of the list.
    front_end_ready = false;
    push_screen();
    clear_terminal();
    // The descriptor stays owned by this function: it is shared through score_file only while the
    // list is shown, then closed, and score_file goes back to -1.
    score_file = descriptor;
    if (character_ready && game_started) {
        show_predicted_rank();
    } else {
        show_score_range(0, 100, -1, nullptr);
    }
    close(descriptor);
    score_file = -1;
    pop_screen();
    refresh_terminal();
    // Setting true is a correct restore, because the test at the top let only a true value
    // through.
    front_end_ready = true;
    key_reader_modes = saved_modes;
}

void show_tile_map()
{
    if (!(game_waits_for_command() && front_end_ready)) {
        warn("キー入力待ちのときに切り替えることは出来ません。");
        return;
    }
    // The same save and restore as for the score list. front_end_ready stays true here; the
    // cleared command_mode alone is enough to refuse a second map, as the test above needs both.
    key_reader_modes_record saved_modes = key_reader_modes;
    key_reader_modes.command_mode = false;
    show_level_tile_map();
    key_reader_modes = saved_modes;
}

void open_savefile()
{
    if (!front_end_ready) {
        warn("まだ初期化中です...");
        return;
    }
    if (game_started) {
        warn("プレイ中はゲームをロードすることができません！");
        return;
    }
    std::string chosen;
    // When no file is chosen, savefile_path keeps its old contents and no game begins.
    if (!choose_file_to_open(save_dir, &chosen)) return;
    if (chosen.size() > SAVEFILE_PATH_SIZE - 1) chosen.resize(SAVEFILE_PATH_SIZE - 1);
    std::snprintf(savefile_path, SAVEFILE_PATH_SIZE, "%s", chosen.c_str());
    require_file(savefile_path);
    begin_game(false);
}

// With no game running or no character ready there is nothing to save and the program quits at
// once. Otherwise it saves first, which is allowed only at the command prompt.
void exit_game()
{
    if (game_started && game_character_ready()) {
        if (!game_waits_for_command()) {
            warn("キー入力待ちのときにセーブすることは出来ません。");
            return;
        }
        // Should the save fail, the player stays in the game (the top line
        // says so) rather than lose what was played since the last save.
        message_line_busy = 0;
        if (!save_game_command()) return;
    }
    quit_program(nullptr);
}

}  // namespace

int normal_process_priority = 0;

// The table is cleared before the items are added, because add_item fills it as the menus are
// built.
GtkWidget* build_menu_bar()
{
    if (menu_bar) return menu_bar;
    for (GtkWidget*& item : menu_items) item = nullptr;
    menu_bar = gtk_menu_bar_new();
    // A new widget has a floating reference that its first container would take over. Sinking it
    // here gives this code a reference of its own, so the bar outlives removal from a window until
    // forget_menu_bar drops it.
    g_object_ref_sink(menu_bar);

    GtkWidget* file = add_submenu(menu_bar, "ファイル(&F)");
    add_item(file, menu_file_new, "新規(&N)", false);
    add_item(file, menu_file_open, "開く(&O)...", false);
    add_separator(file);
    add_item(file, menu_file_save, "保存(&S)", false);
    add_separator(file);
    add_item(file, menu_file_score, "スコアリスト(&C)", false);
    add_separator(file);
    add_item(file, menu_file_exit, "終了(&X)", false);

    GtkWidget* windows = add_submenu(menu_bar, "ウィンドウ(&W)");
    add_window_items(add_submenu(windows, "表示(&V)"), menu_window_visibility, true);
    add_window_items(add_submenu(windows, "フォント(&F)"), menu_window_font, false);
    add_separator(windows);
    add_window_items(add_submenu(windows, "Bizarre Display"), menu_window_bizarre, true);
    add_window_items(add_submenu(windows, "タイルの幅を広げる"), menu_window_tile_wider, false);
    add_window_items(add_submenu(windows, "タイルの幅を縮める"), menu_window_tile_narrower, false);
    add_window_items(add_submenu(windows, "タイルの高さを広げる"), menu_window_tile_taller, false);
    add_window_items(add_submenu(windows, "タイルの高さを縮める"), menu_window_tile_shorter, false);

    GtkWidget* options = add_submenu(menu_bar, "オプション(&O)");
    GtkWidget* graphics = add_submenu(options, "グラフィック(&G)");
    // The modes take consecutive identifiers from 400 on, so there is room for eight: a ninth
    // would land on 408, the double tile item.
    for (int mode = 0; mode < graphics_mode_count; ++mode)
        add_item(graphics, menu_graphics_none + mode, graphics_modes[mode].menu_text, true);
    add_separator(graphics);
    add_item(graphics, menu_graphics_double_tile, "Do&uble tileモード", true);
    add_item(graphics, menu_graphics_big_tile, "&Bigtileモード", true);
    add_item(options, menu_sound, "効果音(&S)", true);
    add_separator(options);
    add_item(options, menu_low_priority, "Low Priority", true);
    add_item(options, menu_screen_saver, "スクリーンセーバーを起動", false);
    add_item(options, menu_level_map, "地図(&M)", false);
    add_separator(options);
    add_item(options, menu_wallpaper_use, "壁紙を使う(&B)", false);
    add_item(options, menu_wallpaper_choose, "壁紙を選択(&O)...", false);

    GtkWidget* help = add_submenu(menu_bar, "ヘルプ(&H)");
    add_item(help, menu_help_contents, "ヘルプ目次(&C)", false);

    gtk_widget_show_all(menu_bar);
    return menu_bar;
}

GtkWidget* find_menu_item(int identifier)
{
    if (identifier < 0 || identifier >= menu_identifier_limit) return nullptr;
    return menu_items[identifier];
}

// Dropping the reference may destroy the items, so the table is emptied too; set_enabled,
// set_checked and find_menu_item then see null instead of dead pointers. A later build_menu_bar
// starts afresh.
void forget_menu_bar()
{
    if (!menu_bar) return;
    g_object_unref(menu_bar);
    menu_bar = nullptr;
    for (GtkWidget*& item : menu_items) item = nullptr;
}

// Data flows one way, from flags to items. Nothing is read back from a check mark, so a mark that
// GTK flipped on a click is simply overwritten.
void update_menu_state()
{
    if (!menu_bar) return;
    bool ready = game_character_ready();
    bool waiting = game_waits_for_command();

    set_enabled(menu_file_new, !ready);
    set_enabled(menu_file_open, !ready);
    set_enabled(menu_file_save, game_started && ready && waiting);
    // Greyed in just one case: a game is running with its character ready, but it is not waiting
    // for a command. That matches the refusal in exit_game.
    set_enabled(menu_file_exit, !(game_started && ready && !waiting));
    set_enabled(menu_file_score, front_end_ready);

    for (int i = 0; i < terminal_window_count; ++i) {
        const term_window& window = term_windows[i];
        set_checked(menu_window_visibility + i, window.visible);
        // Stays enabled for hidden windows, as this is the item that brings them back; the other
        // window items need a visible one.
        set_enabled(menu_window_visibility + i, true);
        set_enabled(menu_window_font + i, window.visible);
        set_checked(menu_window_bizarre + i, window.bizarre);
        set_enabled(menu_window_bizarre + i, window.visible);
        set_enabled(menu_window_tile_wider + i, window.visible);
        set_enabled(menu_window_tile_narrower + i, window.visible);
        set_enabled(menu_window_tile_taller + i, window.visible);
        set_enabled(menu_window_tile_shorter + i, window.visible);
    }

    bool switchable = waiting && front_end_ready;
    for (int mode = 0; mode < graphics_mode_count; ++mode) {
        // The mark follows graphics_mode_active, not graphics_mode, which is the variable
        // switch_graphics_mode sets.
        set_checked(menu_graphics_none + mode, graphics_mode_active == mode);
        set_enabled(menu_graphics_none + mode, switchable);
    }
    set_checked(menu_graphics_double_tile, double_tile);
    set_checked(menu_graphics_big_tile, big_tile);
    set_checked(menu_sound, sound_wanted);
    set_checked(menu_low_priority, low_priority);
    set_enabled(menu_graphics_double_tile, switchable);
    set_enabled(menu_graphics_big_tile, switchable);
    set_enabled(menu_sound, switchable);
    set_enabled(menu_low_priority, true);
    set_enabled(menu_level_map, switchable && graphics_mode_active != 0);
    set_enabled(menu_screen_saver, false);
    set_enabled(menu_wallpaper_use, false);
    set_enabled(menu_wallpaper_choose, false);
}

// Single commands are handled in the switch. Identifiers that encode a window or a graphics mode
// fall through to the range tests below it, and unknown ones do nothing.
void handle_menu_command(int identifier)
{
    switch (identifier) {
    case menu_file_new:
        if (!front_end_ready) {
            warn("まだ初期化中です...");
        } else if (game_started) {
            warn("プレイ中は新しいゲームを始めることができません！");
        } else {
            begin_game(true);
        }
        return;
    case menu_file_open:
        open_savefile();
        return;
    case menu_file_save:
        if (game_started && game_character_ready() && game_waits_for_command()) {
            message_line_busy = 0;
            save_game_command();
        } else {
            warn("今、セーブすることは出来ません。");
        }
        return;
    case menu_file_score:
        show_score_list();
        return;
    case menu_file_exit:
        exit_game();
        return;
    // This is the main window's entry, base 200 plus 0. It is caught here, so the visibility range
    // below starts above it.
    case menu_window_visibility:
        warn("メインウィンドウは非表示にできません！");
        return;
    case menu_graphics_double_tile:
        if (!may_switch_settings()) return;
        double_tile = !double_tile;
        push_key_front(18);
        return;
    case menu_graphics_big_tile:
        if (!may_switch_settings()) return;
        big_tile = !big_tile;
        push_key_front(18);
        return;
    case menu_sound:
        if (!may_switch_settings()) return;
        sound_wanted = !sound_wanted;
        apply_changed_settings();
        push_key_front(18);
        return;
    case menu_low_priority:
        toggle_low_priority();
        return;
    case menu_level_map:
        show_tile_map();
        return;
    case menu_help_contents:
        open_help_file("durnhal.hlp");
        return;
    default:
        break;
    }
    if (identifier > menu_window_visibility && identifier < menu_window_visibility + 8) {
        toggle_sub_window(identifier - menu_window_visibility);
    } else if (identifier >= menu_window_font && identifier < menu_window_font + 8) {
        term_window* window = &term_windows[identifier - menu_window_font];
        if (window->window_handle) choose_window_font(window);
    } else if (identifier >= menu_window_bizarre && identifier < menu_window_bizarre + 8) {
        term_window* window = &term_windows[identifier - menu_window_bizarre];
        if (!window->window_handle) return;
        window->bizarre = !window->bizarre;
        compute_window_size(window);
        apply_window_size(window);
    } else if (identifier >= menu_window_tile_wider && identifier < menu_window_tile_shorter + 8 &&
               identifier % 10 < 8) {
        // The range runs from 240 to 277 across four groups, and the last-digit test drops the
        // gaps between them: 253 passes, 258 does not.
        change_tile_size(identifier);
    } else if (identifier >= menu_graphics_none &&
               identifier < menu_graphics_none + graphics_mode_count) {
        // For example 402 selects mode 2.
        switch_graphics_mode(identifier - menu_graphics_none);
    }
}

// The name is relative to winhelp_dir. The viewer is tried only if the file exists; if it cannot
// be started, the same two lines are logged as for a missing file.
void open_help_file(const char* name)
{
    std::string path = winhelp_dir + "/" + name;
    if (is_existing_file(path.c_str()) && open_with_desktop_viewer(path)) return;
    log_formatted("ヘルプファイル[%s]が見付かりません。", path.c_str());
    warn("代わりにオンラインヘルプを使用してください。");
}
