/*
 * Brings the game up in its windows, keeps their settings in an INI file and takes everything down
 * again at the end. Start-up opens the display, finds the paths, creates the windows from their
 * settings, reads the game data and then hands over to the message loop. The window records are
 * shared by these steps, and a record's index also picks its INI section and its terminal. The
 * quit hooks change once the windows exist, because only then is there something to save and
 * release. Ending saves first, while the windows and the INI path are still there.
 */
#include "win/front_end.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/lib_paths.h"
#include "game/startup.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/savefile.h"
#include "game/savefile_reader.h"
#include "screens/pref_conditions.h"
#include "screens/pref_file.h"
#include "support/colours.h"
#include "support/format.h"
#include "support/game_version.h"
#include "support/japanese.h"
#include "support/key_queue.h"
#include "support/runtime.h"
#include "support/terminal.h"
#include "win/fonts.h"
#include "win/gtk_layer.h"
#include "win/ini_file.h"
#include "win/menus.h"
#include "win/palette.h"
#include "win/sound.h"
#include "win/term_slots.h"
#include "win/tiles.h"

namespace fs = std::filesystem;

term_window term_windows[terminal_window_count];
// Set only while create_windows is making a platform window, and null again before a failure there
// is reported.
term_window* window_record_being_created = nullptr;

// runtime_hooks.program_name points into this string, so the two must be changed together.
std::string program_path;
// While this is empty, save_all_settings writes nothing.
std::string ini_file_path;
std::string graphics_dir;
std::string sound_dir;
std::string winhelp_dir;

bool game_started = false;
bool front_end_ready = false;
bool paletted_display = false;
bool sixteen_colour_display = false;
bool special_key_flags[256];
colour_reference colour_references[256];
std::uint8_t palette_indexes[256];
int gamma_setting = 0;

bool low_priority = false;

const char* const default_font_name = "ＭＳ ゴシック";

namespace {

const char* const main_section = "Durnhal";
const char* const main_title = GAME_TITLE;
const char* const sub_titles[terminal_window_count] = {
    "", "Term-1", "Term-2", "Term-3", "Term-4", "Term-5", "Term-6", "Term-7",
};

// Settings read from the INI file stay within what a window can show.
constexpr int TILE_SIZE_MAX = 255;
// Limits heights of either sign, as a negative height is a valid font request.
constexpr int FONT_SIZE_MAX = 255;
constexpr int FONT_WEIGHT_MAX = 1000;
constexpr int MAIN_COLUMNS_MIN = 80;
constexpr int MAIN_ROWS_MIN = 24;

// Set once cleaning up has begun, so that a failure inside it cannot start
// it again.
bool quitting = false;

// Cuts text to at most limit bytes without splitting a double-byte character.
std::string cut_text(std::string_view text, std::size_t limit)
{
    // Stops before a character that would cross the limit. One single-byte and two double-byte
    // characters cut to 4 bytes leave 1 + 2 = 3. A lead byte with nothing after it is dropped too.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t width = is_sjis_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > limit || i + width > text.size()) break;
        i += width;
    }
    return std::string(text.substr(0, i));
}

// Loading and saving both take the section name from here, so a changed name would leave existing
// window settings unread.
std::string window_section(int index)
{
    return "Term-" + std::to_string(index);
}

// Gives a record the values that load_window_settings falls back on for keys the INI file lacks,
// such as the position and the cell counts.
void fill_window_defaults(int index)
{
    term_window& window = term_windows[index];
    // Overwrites the whole record without freeing anything, so the record must not own a font
    // name, font or window yet.
    window = term_window{};
    bool main = index == main_window_index;
    window.title = main ? main_title : sub_titles[index];
    window.wanted_key_capacity = main ? 1024 : 16;
    window.rows = 24;
    window.columns = 80;
    // Sub-windows step up and to the left as the index grows: window 1 starts at 180, 120 and
    // window 7 at 0, 0.
    window.position_x = main ? 30 : 210 - 30 * index;
    window.position_y = main ? 20 : 140 - 20 * index;
    int border = main ? 2 : 1;
    window.border_left = window.border_top = window.border_right = window.border_bottom = border;
    window.visible = main;
    window.maximized = false;
    window.bizarre = true;
    // A copy of its own, because load_window_settings frees this text before storing another.
    window.font_name = duplicate_text(default_font_name);
    window.font_description.height = 15;
    window.tile_width = 8;
    window.tile_height = 15;
    window.drawing_mode = main ? drawing_mode_restored : drawing_mode_saved;
}

// The INI file's path: the program's with its extension replaced, or with
// ".INI" added when it has none.
std::string ini_path_for(const std::string& path)
{
    // Only the last extension is replaced: "game.exe" gives "game.INI" and "game.1.2" gives
    // "game.1.INI".
    fs::path ini = path;
    if (!ini.has_extension()) return path + ".INI";
    return ini.replace_extension(".INI").string();
}

// The directory part of a path with its final "/" ("./" for a bare name).
std::string directory_of(const std::string& path)
{
    const fs::path directory = fs::path(path).parent_path();
    if (directory.empty()) return "./";
    std::string text = directory.string();
    // A program in the root directory already has "/" here and must not get a second one.
    if (text.back() != '/') text += '/';
    return text;
}

// Follows Linux's link to the running program. On failure the caller's string is left untouched.
bool read_own_path(std::string* path)
{
    std::error_code error;
    const fs::path own = fs::read_symlink("/proc/self/exe", error);
    if (error || own.empty()) return false;
    *path = own.string();
    return true;
}

void require_lib_directory(const std::string& path)
{
    require_directory(path.c_str());
}

// Everything the windows made, for both ways of ending.
void release_front_end()
{
    for (int i = terminal_window_count - 1; i >= 0; --i) {
        term_window& window = term_windows[i];
        release_window_font(&window);
        window.font_name = static_cast<char*>(free_memory(window.font_name));
        destroy_platform_window(&window);
        // Destroys only a terminal that create_windows has registered for this record.
        if (terminal_windows[i] == &window.terminal) destroy_terminal(&window.terminal);
    }
    release_tile_graphics();
    release_sound_files();
    free_drawing_brushes();
    free_tile_palette();
    forget_menu_bar();
}

// Must follow save_all_settings, which needs the INI path. The program name hook is reset because
// it points into a string cleared here.
void release_paths()
{
    program_path.clear();
    ini_file_path.clear();
    graphics_dir.clear();
    sound_dir.clear();
    winhelp_dir.clear();
    runtime_hooks.program_name = nullptr;
}

// Supplies the first colours, before the windows are created. start_front_end rebuilds them once
// the game data has been read.
void take_colours_from_table()
{
    for (int i = 0; i < 256; ++i) {
        colour_references[i] =
            colour_reference{colour_table[i].red, colour_table[i].green, colour_table[i].blue};
        palette_indexes[i] = colour_table[i].palette_index;
    }
}

void show_startup_prompt()
{
    const char* prompt = "[ファイル] メニューの [新規] または [開く] を選択してください。";
    put_text(8, 23, -1, 1, prompt);
    refresh_terminal();
}

}  // namespace

void mark_special_keys()
{
    // Clearing the table first makes the result the same however often this is called.
    for (bool& flag : special_key_flags) flag = false;
    special_key_flags[0x0C] = true;  // clear (keypad 5 without NumLock)
    special_key_flags[0x13] = true;  // pause
    for (int key = 0x21; key <= 0x2F; ++key) special_key_flags[key] = true;
    // In Windows key codes this range is F1 to F24.
    for (int key = 0x70; key <= 0x87; ++key) special_key_flags[key] = true;
}

// Gives -1 for a pointer outside the array, null included, so such a window never passes for the
// main one.
int window_index(const term_window* window)
{
    if (window < &term_windows[0] || window >= &term_windows[terminal_window_count]) return -1;
    return static_cast<int>(window - &term_windows[0]);
}

// Links are followed, and anything that exists and is not a directory counts as a file. A path
// that cannot be examined gives false instead of an exception.
bool is_existing_file(const char* path)
{
    if (!path || !*path) return false;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool is_existing_directory(const char* path)
{
    if (!path || !*path) return false;
    std::error_code error;
    return fs::is_directory(path, error);
}

void require_file(const char* path)
{
    if (!is_existing_file(path)) quit_formatted("必要なファイル[%s]が見あたりません。", path);
}

void require_directory(const char* path)
{
    if (!is_existing_directory(path))
        quit_formatted("必要なディレクトリ[%s]が見あたりません。", path);
}

void show_system_error()
{
    const char* text = std::strerror(errno);
    show_message_box("Error", text, message_icon::error);
}

bool game_character_ready()
{
    return character_ready != 0;
}

// Derives every path from the program's own. For "/opt/game/prog" the INI file is
// "/opt/game/prog.INI" and the data lies under "/opt/game/lib/". Returns -1 only when the
// program's path cannot be found; missing files and directories are reported through the require
// functions instead.
int set_up_paths(const char* own_path)
{
    std::string path;
    if (own_path) {
        path = own_path;
    } else if (!read_own_path(&path)) {
        show_system_error();
        return -1;
    }
    program_path = path;
    runtime_hooks.program_name = program_path.c_str();
    ini_file_path = ini_path_for(program_path);

    std::string root = directory_of(program_path) + "lib/";
    require_directory(root.c_str());
    set_lib_directories(root.c_str());

    // These strings are read in the loop below, so set_lib_directories has to run first.
    const std::string* required[] = {&apex_dir, &bone_dir, &data_dir, &edit_dir,
                                     &file_dir, &help_dir, &info_dir, &pref_dir,
                                     &save_dir, &user_dir, &xtra_dir};
    for (const std::string* directory : required) require_lib_directory(*directory);
    require_file(lib_file_path(file_dir, "news.txt").c_str());

    graphics_dir = xtra_dir + "/graf";
    sound_dir = xtra_dir + "/sound";
    winhelp_dir = xtra_dir + "/help";
    // The help directory is recorded above but not required, so a program without it still starts.
    require_lib_directory(graphics_dir);
    require_lib_directory(sound_dir);
    return 0;
}

namespace {

// The profile being read or written by load_all_settings or
// save_all_settings, so that the window sections share one reading and one
// writing of the file; null when a window's section is handled alone.
ini_file* settings_in_use = nullptr;

// Set when the INI file was there but could not be read (too large, not a
// regular file, unreadable): writing it back would lose what it holds.
bool settings_unreadable = false;
bool unsaved_settings_reported = false;

// Writes the profile unless it must be left alone, saying once why the
// settings are not kept.
void store_settings(const ini_file& ini)
{
    // A file that load_all_settings could not read is never written, whichever window's settings
    // are being stored.
    int result = settings_unreadable ? ini_not_writable : save_ini_file(ini);
    // The failure is reported once in a run, although each later save may meet it again.
    if (result == 0 || unsaved_settings_reported) return;
    unsaved_settings_reported = true;
    std::fprintf(stderr, "%s\n",
                 sjis_to_utf8(("設定ファイル'" + ini_file_path +
                               "'に書き込めないため、設定を保存できません。")
                                  .c_str())
                     .c_str());
}

}  // namespace

// Reads one window's section. Visibility, position and cell counts fall back on what the record
// already holds, so fill_window_defaults must have run; the font and tile keys have fixed
// fallbacks. During load_all_settings the shared profile is used, otherwise the file is read just
// for this call.
void load_window_settings(term_window* window, const char* section)
{
    ini_file own;
    if (!settings_in_use) load_ini_file(&own, ini_file_path);
    const ini_file& ini = settings_in_use ? *settings_in_use : own;
    window->visible = read_ini_number(ini, section, "Visible", window->visible) != 0;
    window->maximized = read_ini_number(ini, section, "Maximized", window->maximized) != 0;

    std::string font =
        cut_text(read_ini_text(ini, section, "Font", default_font_name), font_name_max);
    free_text(window->font_name);
    window->font_name = duplicate_text(font.c_str());

    window->bizarre = read_ini_number(ini, section, "Bizarre", 1) != 0;
    font_request& request = window->font_description;
    request.width = std::clamp(read_ini_number(ini, section, "FontWid", 0), 0, FONT_SIZE_MAX);
    // The sign is kept because create_window_font reads a positive height as the whole cell and a
    // negative one as the face's size. It turns zero into 15.
    request.height =
        std::clamp(read_ini_number(ini, section, "FontHgt", 15), -FONT_SIZE_MAX, FONT_SIZE_MAX);
    request.weight = std::clamp(read_ini_number(ini, section, "FontWgt", 0), 0, FONT_WEIGHT_MAX);
    // At least 1, since fit_window_to_display divides by the tile size.
    window->tile_width = std::clamp(read_ini_number(ini, section, "TileWid", 8), 1, TILE_SIZE_MAX);
    window->tile_height =
        std::clamp(read_ini_number(ini, section, "TileHgt", 15), 1, TILE_SIZE_MAX);
    // Limited before it is narrowed to a byte: 300 becomes 255, where the bare cast would give 44.
    window->columns = static_cast<std::uint8_t>(
        std::clamp(read_ini_number(ini, section, "NumCols", window->columns), 1, 255));
    window->rows = static_cast<std::uint8_t>(
        std::clamp(read_ini_number(ini, section, "NumRows", window->rows), 1, 255));
    window->position_x = read_ini_number(ini, section, "PositionX", window->position_x);
    window->position_y = read_ini_number(ini, section, "PositionY", window->position_y);
}

void load_all_settings()
{
    ini_file ini;
    // The result is remembered for the rest of the run, so that store_settings knows whether the
    // file may be written.
    settings_unreadable = load_ini_file(&ini, ini_file_path) != 0;
    // Points at a local object, so it must be null again before this function returns.
    settings_in_use = &ini;
    graphics_mode =
        std::clamp(read_ini_number(ini, main_section, "Graphics", 2), 0, graphics_mode_count - 1);
    double_tile = read_ini_number(ini, main_section, "Dbltile", 0) != 0;
    big_tile = read_ini_number(ini, main_section, "Bigtile", 0) != 0;
    sound_wanted = read_ini_number(ini, main_section, "Sound", 0) != 0;
    gamma_setting = read_ini_number(ini, main_section, "Gamma", 0);
    wizard_start_flag = read_ini_number(ini, main_section, "Wizard", 0) != 0;
    fiddle_flag = read_ini_number(ini, main_section, "Fiddle", 0) != 0;
    force_roguelike_flag = read_ini_number(ini, main_section, "force_roguelike", 0) != 0;
    force_original_flag = read_ini_number(ini, main_section, "force_original", 0) != 0;

    for (int i = 0; i < terminal_window_count; ++i)
        load_window_settings(&term_windows[i], window_section(i).c_str());
    settings_in_use = nullptr;

    term_window& main = term_windows[main_window_index];
    // The window sections accept as little as one cell for any window, so the main window's
    // minimum is applied after they are read.
    if (main.columns < MAIN_COLUMNS_MIN) main.columns = MAIN_COLUMNS_MIN;
    if (main.rows < MAIN_ROWS_MIN) main.rows = MAIN_ROWS_MIN;
}

void save_window_settings(term_window* window, const char* section)
{
    ini_file own;
    // The file is read again before a single section is changed, so the other sections survive the
    // rewrite.
    if (!settings_in_use) load_ini_file(&own, ini_file_path);
    ini_file& ini = settings_in_use ? *settings_in_use : own;
    // The position written is the restored one, so a maximised window comes
    // back maximised over the place it had before.
    int x = window->position_x;
    // The recorded position stands if the platform call leaves x and y unchanged.
    int y = window->position_y;
    get_platform_normal_position(window, &x, &y);
    const font_request& request = window->font_description;
    write_ini_text(&ini, section, "Visible", window->visible ? "1" : "0");
    // Taken from the font request and not from font_name, because choose_window_font changes only
    // the request.
    write_ini_text(&ini, section, "Font",
                   request.face_name[0] ? request.face_name : default_font_name);
    // The request is saved, not the measured cell, so a width of 0 stays 0 and the font is
    // measured again at the next start.
    write_ini_number(&ini, section, "FontWid", request.width);
    write_ini_number(&ini, section, "FontHgt", request.height);
    write_ini_number(&ini, section, "FontWgt", request.weight);
    write_ini_text(&ini, section, "Bizarre", window->bizarre ? "1" : "0");
    write_ini_number(&ini, section, "TileWid", window->tile_width);
    write_ini_number(&ini, section, "TileHgt", window->tile_height);
    // The cell counts and tile sizes are the ones in use, including any reduction made by
    // fit_window_to_display.
    write_ini_number(&ini, section, "NumCols", window->columns);
    write_ini_number(&ini, section, "NumRows", window->rows);
    write_ini_number(&ini, section, "PositionX", x);
    write_ini_number(&ini, section, "PositionY", y);
    // Asks the platform window, since the record's own flag holds what was loaded and may no
    // longer be true.
    write_ini_text(&ini, section, "Maximized", platform_window_is_maximized(window) ? "1" : "0");
    // With a shared profile, save_all_settings writes the file once after the last window.
    if (!settings_in_use) store_settings(own);
}

void save_all_settings()
{
    if (ini_file_path.empty()) return;
    ini_file ini;
    // Starts from the file's present contents so that keys not written here, such as "Gamma" and
    // "Wizard", are kept.
    load_ini_file(&ini, ini_file_path);
    write_ini_number(&ini, main_section, "Graphics", graphics_mode);
    write_ini_text(&ini, main_section, "Dbltile", double_tile ? "1" : "0");
    write_ini_text(&ini, main_section, "Bigtile", big_tile ? "1" : "0");
    write_ini_text(&ini, main_section, "Sound", sound_wanted ? "1" : "0");
    settings_in_use = &ini;
    for (int i = 0; i < terminal_window_count; ++i) {
        // A window that does not exist is passed over, and its section stays as it was read.
        if (term_windows[i].window_handle)
            save_window_settings(&term_windows[i], window_section(i).c_str());
    }
    settings_in_use = nullptr;
    store_settings(ini);
}

namespace {

// Shrinks a window that the display could not show (an INI may ask for 255
// cells of 255 pixels, which the X server refuses): first fewer cells, down
// to the window's least (80 by 24 for the main window), then smaller tiles.
void fit_window_to_display(term_window* window, int least_columns, int least_rows)
{
    // The cell counts must be at least 1 on entry because they are divisors here;
    // compute_window_size sees to that. When the display's size is not known, the window is left
    // as it is.
    int display_width = 0;
    int display_height = 0;
    if (!get_display_area(&display_width, &display_height)) return;
    int frame_width = window->border_left + window->border_right;
    int frame_height = window->border_top + window->border_bottom + menu_bar_height(window);
    int room_width = std::max(1, display_width - frame_width);
    int room_height = std::max(1, display_height - frame_height);
    // For the main window with 255 columns of 255 pixels and room for 1916, 1916 / 255 = 7 is
    // raised to 80 columns. These still need 20400 pixels, so the tile width drops to 1916 / 80 =
    // 23 and the cells take 1840.
    if (window->columns * window->tile_width > room_width) {
        int columns = std::max(least_columns, room_width / window->tile_width);
        window->columns = static_cast<std::uint8_t>(std::min<int>(window->columns, columns));
        if (window->columns * window->tile_width > room_width)
            window->tile_width = std::max(1, room_width / window->columns);
    }
    if (window->rows * window->tile_height > room_height) {
        int rows = std::max(least_rows, room_height / window->tile_height);
        // The smaller of the two counts is kept, so fitting never adds rows to a window.
        window->rows = static_cast<std::uint8_t>(std::min<int>(window->rows, rows));
        if (window->rows * window->tile_height > room_height)
            window->tile_height = std::max(1, room_height / window->rows);
    }
}

}  // namespace

// Works out the outer size from cells, tiles, borders and menu bar, after fitting the window to
// the display. It may therefore change the cell counts and tile sizes. It does not resize the
// window itself: callers do that afterwards with the computed size.
void compute_window_size(term_window* window)
{
    if (window->columns < 1) window->columns = 1;
    if (window->rows < 1) window->rows = 1;
    bool main = window_index(window) == main_window_index;
    fit_window_to_display(window, main ? MAIN_COLUMNS_MIN : 1, main ? MAIN_ROWS_MIN : 1);
    window->outer_width =
        window->columns * window->tile_width + window->border_left + window->border_right;
    window->outer_height = window->rows * window->tile_height + window->border_top +
                           window->border_bottom + menu_bar_height(window);
    // Before the platform window exists there is no position to read and no minimum to set.
    if (!window->window_handle) return;
    int x = 0;
    int y = 0;
    // Recorded only in the normal state, so that position_x and position_y keep the place a
    // maximised or minimised window returns to.
    if (!platform_window_is_maximized(window) && !platform_window_is_minimized(window) &&
        get_platform_window_position(window, &x, &y)) {
        window->position_x = x;
        window->position_y = y;
    }
    // The minimum depends on the tile size, so this function has to run again when the tiles
    // change. Tiles of 8 by 15 with borders of 2 ask for 645 by 365.
    if (window_index(window) == main_window_index) {
        // The main window never gets smaller than 80 by 24 cells.
        set_platform_minimum_size(
            window,
            MAIN_COLUMNS_MIN * window->tile_width + window->border_left + window->border_right + 1,
            MAIN_ROWS_MIN * window->tile_height + window->border_top + window->border_bottom + 1);
    }
}

// Prepares every record before the first platform window is made, then creates the sub-windows and
// the main window last, which leaves it active and on top. Failing to create a window ends the
// program.
void create_windows()
{
    // The defaults come first because loading uses them for missing keys.
    for (int i = 0; i < terminal_window_count; ++i) fill_window_defaults(i);
    load_all_settings();

    for (int i = 0; i < terminal_window_count; ++i) {
        term_window& window = term_windows[i];
        if (i == main_window_index) {
            // The main window is shown whatever its "Visible" setting says.
            window.visible = true;
            window.window_style = window_style_overlapped | window_style_visible;
            if (window.maximized) window.window_style |= window_style_maximized;
        } else {
            window.window_style = window_style_caption | window_style_sizing_frame;
            window.window_ex_style = window_ex_style_tool;
        }
        font_request& request = window.font_description;
        // Cut one byte short of the field, so the copy below always has room for the closing null.
        std::string face = cut_text(window.font_name ? window.font_name : "", font_face_size - 1);
        std::memcpy(request.face_name, face.c_str(), face.size() + 1);
        request.character_set = shift_jis_character_set;
        request.pitch = fixed_pitch;
        create_window_font(&window);
        // Gives the window its outer size before it is created.
        compute_window_size(&window);
    }

    for (int i = terminal_window_count - 1; i >= 1; --i) {
        term_window& window = term_windows[i];
        window_record_being_created = &window;
        if (create_platform_window(&window, nullptr) != 0) {
            window_record_being_created = nullptr;
            quit_program("サブウィンドウに作成に失敗しました");
        }
        window_record_being_created = nullptr;
        if (window.visible) {
            window.resizing = true;
            show_platform_window(&window);
            window.resizing = false;
        }
        // The hooks are in place before the terminal is entered in terminal_windows, where other
        // code can reach it.
        attach_terminal_hooks(&window);
        terminal_windows[i] = &window.terminal;
        if (window.visible) raise_platform_window(&window);
    }

    term_window& main = term_windows[main_window_index];
    window_record_being_created = &main;
    GtkWidget* menu_bar = build_menu_bar();
    // With the menu bar in place its height joins the outer size.
    if (create_platform_window(&main, menu_bar) != 0) {
        window_record_being_created = nullptr;
        quit_program("メインウィンドウの作成に失敗しました");
    }
    window_record_being_created = nullptr;
    // The size computed earlier was for a window without its menu bar, so it is worked out again
    // and applied before the window is shown.
    compute_window_size(&main);
    set_platform_window_size(&main, main.outer_width, main.outer_height);
    show_platform_window(&main);
    attach_terminal_hooks(&main);
    terminal_windows[main_window_index] = &main.terminal;
    activate_terminal(&main.terminal);
    activate_platform_window(&main);
    raise_platform_window(&main);

    // A "Gamma" setting of zero or less leaves the ramp uncomputed.
    if (gamma_setting > 0) compute_gamma_ramp(gamma_setting);
    create_tile_palette();
    create_drawing_brushes();
    drain_messages();
}

// Starts a saved game named on the command line. Only the text before the first space counts:
// "hero.sav extra" opens "hero.sav", and a line that begins with a space starts nothing.
void start_from_command_line(const char* command_line)
{
    if (!command_line || !*command_line) return;
    std::string path = command_line;
    std::size_t space = path.find(' ');
    if (space != std::string::npos) path.resize(space);
    if (path.empty()) return;
    // Cut by whole characters first, so that snprintf has nothing left to shorten in the middle of
    // one.
    path = cut_text(path, SAVEFILE_PATH_SIZE - 1);
    std::snprintf(savefile_path, SAVEFILE_PATH_SIZE, "%s", path.c_str());
    // Checked before game_started is set, so a missing file does not mark a game as running.
    require_file(savefile_path);
    game_started = true;
    refresh_terminal();
    run_game(false);
}

void begin_game(bool new_character)
{
    game_started = true;
    flush_terminal_keys();
    run_game(new_character);
}

int warn_before_init(const char* text)
{
    if (!text) return 0;
    show_message_box("警告！", text, message_icon::warning);
    return 0;
}

int warn_in_game(const char* text)
{
    if (!text) return 0;
    show_message_box("警告！", text, message_icon::warning);
    return 0;
}

// Ends the program without saving or releasing anything, since the windows and settings may be
// only half made. The exit status is 0 without a text and 1 with one; quit_and_clean_up follows
// the same rule.
void quit_before_init(const char* text)
{
    if (text) show_message_box("エラー！", text, message_icon::warning);
    std::fflush(stdout);
    std::exit(text ? 1 : 0);
}

void quit_and_clean_up(const char* text)
{
    // Saving or releasing may itself fail and come back here through the quit hook, which would
    // otherwise repeat the clean-up without end.
    if (quitting) {
        // A failure while cleaning up: what is left goes with the process.
        if (text) std::fprintf(stderr, "%s\n", sjis_to_utf8(text).c_str());
        std::exit(1);
    }
    quitting = true;
    if (text) show_message_box("エラー！", text, message_icon::warning);
    // Saving reads the windows' state and the INI path, so it has to come before both are
    // released.
    save_all_settings();
    release_front_end();
    release_paths();
    release_game_data();
    std::fflush(stdout);
    std::exit(text ? 1 : 0);
}

// Returns 1 when there is no display or the program's path cannot be found, and 0 once the front
// end is up. A game named on the command line runs inside this call.
int start_front_end(const char* own_path, const char* command_line)
{
    if (!open_display(nullptr, nullptr)) {
        // Without a display no message box can appear, so this error goes to the standard error
        // stream.
        std::fprintf(stderr, "%s\n", sjis_to_utf8("ディスプレイに接続できません。").c_str());
        return 1;
    }
    normal_process_priority = getpriority(PRIO_PROCESS, 0);

    // Installed before the paths are set up, because a missing file or directory there already
    // ends the program through these hooks.
    runtime_hooks.log_function = warn_before_init;
    runtime_hooks.quit_function = quit_before_init;
    runtime_hooks.abort_function = quit_before_init;

    if (set_up_paths(own_path) != 0) return 1;
    mark_special_keys();
    // Cairo draws in true colour on any display: no palette to realise.
    sixteen_colour_display = false;
    paletted_display = false;
    take_colours_from_table();

    create_windows();

    // Changed only now that create_windows has finished, and before the game data is read, so a
    // failure in that step still saves the settings and releases the windows.
    runtime_hooks.log_function = warn_in_game;
    runtime_hooks.quit_function = quit_and_clean_up;
    runtime_hooks.abort_function = quit_and_clean_up;

    system_name = "win";
    initialize_game_data();
    // The colours come from "pref.prf", which the game data's start-up reads
    // last; what it showed before then is drawn again in them.
    if (rebuild_colour_references()) redraw_terminal();
    // Set before the command line is handled, since a game started from it runs before that call
    // returns.
    front_end_ready = true;
    start_from_command_line(command_line);
    show_startup_prompt();
    return 0;
}

// Handles messages one at a time until the main window's handle is gone, then quits without an
// error text.
void run_message_loop()
{
    while (term_windows[main_window_index].window_handle) process_one_message(1);
    quit_program(nullptr);
}

// A null own_path makes set_up_paths look up the running program itself. When start-up fails, the
// message loop is not entered.
int WinMain(const char* own_path, const char* command_line)
{
    int status = start_front_end(own_path, command_line);
    if (status != 0) return status;
    run_message_loop();
    return 0;
}
