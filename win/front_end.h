#pragma once

#include <cstdint>
#include <string>

#include <gtk/gtk.h>

#include "level/display_modes.h"
#include "support/terminal.h"

// The windowed front end: the eight windows, the paths of the library tree
// it checks at start-up, the INI settings and the hooks through which the
// game warns and ends.

// Frame styles of a window (the values a style word combines).
inline constexpr std::uint32_t window_style_visible = 0x10000000;
inline constexpr std::uint32_t window_style_maximized = 0x01000000;
inline constexpr std::uint32_t window_style_caption = 0x00C00000;
inline constexpr std::uint32_t window_style_system_menu = 0x00080000;
inline constexpr std::uint32_t window_style_sizing_frame = 0x00040000;
inline constexpr std::uint32_t window_style_minimize_box = 0x00020000;
inline constexpr std::uint32_t window_style_maximize_box = 0x00010000;
inline constexpr std::uint32_t window_style_overlapped =
    window_style_caption | window_style_system_menu | window_style_sizing_frame |
    window_style_minimize_box | window_style_maximize_box;
// Extended style: a small utility window that stays out of the task list.
inline constexpr std::uint32_t window_ex_style_tool = 0x00000080;

// Character set and pitch of a font request.
inline constexpr std::uint8_t shift_jis_character_set = 128;
inline constexpr std::uint8_t fixed_pitch = 1;
inline constexpr int font_face_size = 32;
inline constexpr int font_name_max = 127;

struct font_request {
    int height;
    int width;
    int weight;
    std::uint8_t character_set;
    std::uint8_t pitch;
    char face_name[font_face_size];  // Shift-JIS, always terminated
};

// Drawing modes of a window.
inline constexpr int drawing_mode_saved = 0;
inline constexpr int drawing_mode_restored = 1;
inline constexpr int drawing_mode_reduced_map = 2;
inline constexpr int drawing_mode_tile_map = 3;

// One window.  The terminal comes first: its owner_window points back here.
struct term_window {
    terminal_record terminal;

    const char* title;         // Shift-JIS caption
    GtkWidget* window_handle;  // the top-level window, null before creation
    GtkWidget* drawing_area;   // the cell area inside it
    cairo_surface_t* surface;  // what the window shows; the slots draw here
    std::uint32_t window_style;
    std::uint32_t window_ex_style;
    std::uint32_t wanted_key_capacity;

    std::uint8_t rows;
    std::uint8_t columns;
    int position_x;
    int position_y;
    int outer_width;
    int outer_height;
    int border_left;
    int border_top;
    int border_right;
    int border_bottom;

    bool resizing;  // the front end itself is showing or sizing windows
    bool visible;
    bool maximized;
    bool bizarre;  // cells drawn one by one, each glyph centred

    char* font_name;                    // Shift-JIS face name
    PangoFontDescription* font_handle;  // the created font
    int font_cell_width;
    int font_cell_height;
    int tile_width;
    int tile_height;
    int map_tile_width;
    int map_tile_height;
    int drawing_mode;
    font_request font_description;
};

inline constexpr int main_window_index = 0;

extern term_window term_windows[terminal_window_count];
// The record of the window being created, until its first event stores it.
extern term_window* window_record_being_created;

// A colour as the windows draw it.
struct colour_reference {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Paths set at start-up.  The directories end without a separator.
extern std::string program_path;
extern std::string ini_file_path;
extern std::string graphics_dir;
extern std::string sound_dir;
extern std::string winhelp_dir;

extern bool game_started;     // New, Open or the command line started a game
extern bool front_end_ready;  // start-up done, no score list or tile map showing
extern bool paletted_display;
extern bool sixteen_colour_display;
extern bool special_key_flags[256];  // by virtual-key code
extern colour_reference colour_references[256];
extern std::uint8_t palette_indexes[256];
extern int gamma_setting;

// Tile doubling (INI "Dbltile" and "Bigtile", menu 408 and 409):
// `double_tile` and `big_tile` of level/display_modes.h.
// The process runs at idle priority (menu 420).
extern bool low_priority;

// The default face of every window, written back for an empty request.
extern const char* const default_font_name;

// Entry point: start-up, then the message loop until the game ends the
// program.  own_path null means the running program's path.
int WinMain(const char* own_path, const char* command_line);
// Steps of WinMain up to the prompt; returns 0, or the status to end with.
int start_front_end(const char* own_path, const char* command_line);
void run_message_loop();

int set_up_paths(const char* own_path);
void load_all_settings();
void load_window_settings(term_window* window, const char* section);
void save_all_settings();
void save_window_settings(term_window* window, const char* section);
void create_windows();
void start_from_command_line(const char* command_line);

// Outer size from the cells, tile size, borders and frame; records the
// window's screen position when it exists.
void compute_window_size(term_window* window);

// Marks in special_key_flags the virtual keys that travel as special-key
// sequences: clear, pause, 0x21 to 0x2F and F1 to F24.
void mark_special_keys();

bool is_existing_file(const char* path);
bool is_existing_directory(const char* path);
void require_file(const char* path);
void require_directory(const char* path);
void show_system_error();

// The game loop's character_ready: a character and its first level exist.
// Always false until the game loop runs games from here.
bool game_character_ready();

// Starts the game (new character or the one of the chosen savefile) and ends
// the program when it returns.
[[noreturn]] void begin_game(bool new_character);

// The runtime hooks.
int warn_before_init(const char* text);
int warn_in_game(const char* text);
[[noreturn]] void quit_before_init(const char* text);
[[noreturn]] void quit_and_clean_up(const char* text);

// Index 0 to 7 of a record of term_windows, -1 for anything else.
int window_index(const term_window* window);
