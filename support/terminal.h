#pragma once

#include <cstdint>

// The virtual terminal: every drawing operation writes cells into the active
// terminal's current grid; refresh_terminal sends only what differs from the
// shown grid to the owner's slots.  Operations take (column, row).

// Attribute bits of a cell.  Bits 0-3 are the colour.
inline constexpr unsigned char SJIS_FIRST_HALF = 0x10;
inline constexpr unsigned char SJIS_SECOND_HALF = 0x20;
// A cell whose attribute and character both carry this bit is a tile cell.
inline constexpr unsigned char TILE_CELL_BIT = 0x80;
// Attribute and character of the further cells covered by a wide tile.
inline constexpr unsigned char WIDE_FILLER = 0xFF;

// Requests sent through the handle_request slot (the value in brackets).
inline constexpr int request_process_events = 1;  // (1 wait for one event, 0 poll)
inline constexpr int request_handle_pending_events = 2;
inline constexpr int request_clear_window = 3;
inline constexpr int request_row_drawn = 5;  // (the row)
inline constexpr int request_frame_done = 6;
inline constexpr int request_bell = 7;
inline constexpr int request_play_sound = 8;  // (sound event 0-29)
inline constexpr int request_idle = 9;
inline constexpr int request_apply_settings = 10;
inline constexpr int request_focus = 12;         // (0 left, 1 entered)
inline constexpr int request_sleep = 13;         // (milliseconds)
inline constexpr int request_drawing_mode = 14;  // (0 saved, 1 restored, 2 reduced map)

// One image of the window.  Each plane is one block of width x height bytes
// (plane[0]) plus the row pointers into it.
struct screen_grid {
    unsigned char past_row_end;
    unsigned char cursor_visible;
    unsigned char cursor_x;
    unsigned char cursor_y;
    unsigned char** attribute_plane;
    unsigned char** character_plane;
    unsigned char** tile_attribute_plane;
    unsigned char** tile_character_plane;
};

struct terminal_record;

using start_window_slot = void (*)(terminal_record* terminal);
using stop_window_slot = void (*)(terminal_record* terminal);
using user_action_slot = int (*)(int number);
using handle_request_slot = int (*)(int code, int value);
using draw_cursor_slot = int (*)(int column, int row);
using wipe_run_slot = int (*)(int column, int row, int count);
using draw_text_run_slot = int (*)(int column, int row, int count, int colour,
                                   const char* characters);
using draw_tile_run_slot = int (*)(int column, int row, int count, const unsigned char* attributes,
                                   const unsigned char* characters,
                                   const unsigned char* tile_attributes,
                                   const unsigned char* tile_characters);

struct terminal_record {
    void* owner_window;
    unsigned char started;
    unsigned char mapped;
    unsigned char full_erase_pending;
    unsigned char fixed_size;
    unsigned char notify_screen_saves;
    unsigned char blank_attribute;
    unsigned char blank_character;

    // The key ring (support/key_queue.h).
    char* key_buffer;
    std::uint16_t key_write;
    std::uint16_t key_read;
    std::uint16_t key_capacity;

    unsigned char width;
    unsigned char height;
    unsigned char first_dirty_row;
    unsigned char last_dirty_row;
    unsigned char* dirty_first_column;
    unsigned char* dirty_last_column;

    screen_grid shown_grid;
    screen_grid current_grid;
    screen_grid* saved_grid;

    start_window_slot start_window;
    stop_window_slot stop_window;
    user_action_slot user_action;
    handle_request_slot handle_request;
    draw_cursor_slot draw_cursor;
    draw_cursor_slot draw_wide_cursor;
    wipe_run_slot wipe_run;
    draw_text_run_slot draw_text_run;
    draw_tile_run_slot draw_tile_run;
};

inline constexpr int terminal_window_count = 8;

// The front end's terminals, index 0 the main window; null where no window.
extern terminal_record* terminal_windows[terminal_window_count];
// Every operation below (and the key queue) acts on this terminal.
extern terminal_record* active_terminal;

int init_screen_grid(screen_grid* grid, int width, int height);
int free_screen_grid(screen_grid* grid);
int copy_screen_grid(screen_grid* target, const screen_grid* source, int width, int height);

int init_terminal(terminal_record* terminal, int width, int height, int key_capacity);
int activate_terminal(terminal_record* terminal);
int destroy_terminal(terminal_record* terminal);
int resize_terminal(int width, int height);

int queue_cell(int column, int row, int attribute, int character, int tile_attribute,
               int tile_character);
int queue_text(int column, int row, int count, int attribute, const char* text);
int draw_cell(int column, int row, int attribute, int character);
int move_terminal_cursor(int column, int row);
int set_cursor_visible(int flag);
int get_cursor_visible(int* flag);
int add_char(int attribute, int character);
int add_text(int count, int attribute, const char* text);
int put_char(int column, int row, int attribute, int character);
int put_text(int column, int row, int count, int attribute, const char* text);
int erase_terminal_cells(int column, int row, int count);
int clear_terminal();
int redraw_terminal();
int redraw_terminal_area(int left, int top, int right, int bottom);
int refresh_terminal();
int get_terminal_size(int* width, int* height);
int get_cursor_position(int* column, int* row);
int read_cell(int column, int row, unsigned char* attribute, char* character);
int save_terminal_screen();
int load_terminal_screen();
int call_user_action(int number);
int send_terminal_request(int code, int value);

// The do-nothing drawing slots a refresh puts into empty slots.
int default_cursor_hook(int column, int row);
int default_wipe_hook(int column, int row, int count);
int default_text_hook(int column, int row, int count, int colour, const char* characters);
int default_tile_hook(int column, int row, int count, const unsigned char* attributes,
                      const unsigned char* characters, const unsigned char* tile_attributes,
                      const unsigned char* tile_characters);
