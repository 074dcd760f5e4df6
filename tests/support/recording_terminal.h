#pragma once

// A headless terminal for tests.  It fills all nine slots of a
// terminal_record, records every slot call with its arguments, keeps a
// picture of the window's cells as the slots drew them, and types scripted
// keys when the key queue asks for window events.
//
//   #include "support/recording_terminal.h"
//
//   recording_terminal screen;               // 80x24, terminal_windows[0], active
//   recording_terminal side(40, 10, 3);      // a sub-window in slot 3, not active
//
//   screen.script_keys("y\x1b");             // typed one key per request 1
//   screen.push_keys("abc");                 // already in the ring, right now
//   ... run the code under test (it reads keys through take_key) ...
//
//   EXPECT_EQ(screen.grid_row_text(0), "Hello");  // what was drawn (no refresh needed)
//   refresh_terminal();
//   EXPECT_EQ(screen.row_text(0), "Hello");       // what the window shows
//   EXPECT_EQ(screen.colour_at(0, 0), 1);
//   EXPECT_EQ(screen.count_requests(request_bell), 1);
//   EXPECT_TRUE(screen.calls_of(recorded_slot::draw_text_run).empty());
//   screen.clear_calls();                    // forget the calls so far
//   screen.reset();                          // fresh terminal, picture, keys and calls
//
// Texts are Shift-JIS bytes (narrow literals are compiled to Shift-JIS), so
// row_text(0) == "ようこそ" compares bytes.  Row texts drop trailing blanks;
// text_at / grid_text_at give exact cells (a grid cell never drawn, which
// holds 0, reads as a space).
//
// Keys: each request 1 (either value) types the next scripted key into the
// ring of the active terminal, as the front end's window procedure would.
// Requests 2 and 9 type nothing: scripted keys stand for keys typed later,
// so a key flush does not swallow them.  When the script is empty a waiting
// request 1 types the out-of-keys key if one is set (set_out_of_keys_key);
// otherwise, after a long run of fruitless waits, the process aborts with a
// message, so a test that waits for a key it never scripted fails instead of
// hanging.
//
// The destructor takes the terminal out of terminal_windows, deactivates it
// when active and destroys it.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "support/terminal.h"

enum class recorded_slot {
    start_window,
    stop_window,
    user_action,
    handle_request,
    draw_cursor,
    draw_wide_cursor,
    wipe_run,
    draw_text_run,
    draw_tile_run,
};

struct recorded_call {
    recorded_slot slot = recorded_slot::start_window;
    int column = 0;  // drawing slots
    int row = 0;
    int count = 0;     // wipe_run, draw_text_run, draw_tile_run
    int colour = 0;    // draw_text_run
    int code = 0;      // handle_request; user_action: the number
    int value = 0;     // handle_request
    std::string text;  // draw_text_run: the count bytes; draw_tile_run: the characters
    std::vector<unsigned char> attributes;       // draw_tile_run
    std::vector<unsigned char> tile_attributes;  // draw_tile_run
    std::vector<unsigned char> tile_characters;  // draw_tile_run
};

// One cell of the window picture.  Never-drawn and wiped cells are a space
// of colour 0.
struct picture_cell {
    unsigned char attribute = 0;  // the colour, or the tile attribute for a tile
    unsigned char character = ' ';
    unsigned char tile_attribute = 0;
    unsigned char tile_character = 0;
    bool tile = false;
};

class recording_terminal {
public:
    // window: the terminal_windows index it takes (0 = the main window, made
    // active); key_capacity 0 means 1024 for the main window and 16 else.
    explicit recording_terminal(int width = 80, int height = 24, int window = 0,
                                int key_capacity = 0);
    ~recording_terminal();
    recording_terminal(const recording_terminal&) = delete;
    recording_terminal& operator=(const recording_terminal&) = delete;

    terminal_record term{};

    terminal_record* record() { return &term; }
    void activate() { activate_terminal(&term); }
    int width() const { return term.width; }
    int height() const { return term.height; }
    // resize_terminal on this terminal (activating it) and resize the picture.
    int resize(int width, int height);

    // Keys.
    void script_keys(const std::string& keys);
    void script_key(char key) { script_keys(std::string(1, key)); }
    void push_keys(const std::string& keys);  // into the ring now (push_key)
    std::size_t scripted_keys_left() const { return key_script.size(); }
    std::string queued_keys() const;  // what the ring holds, oldest first
    void set_out_of_keys_key(char key) { out_of_keys_key = key; }
    // Whether a request 1 that only looks for a key (value 0) types the next
    // scripted key (the default); off, only a waiting request types one, so a
    // loop that polls between its steps runs on undisturbed.
    void set_polls_type_keys(bool type) { polls_type_keys = type; }

    // Result handle_request gives for a code (0 unless set).
    void set_request_result(int code, int result);

    // The window picture (what the slots drew).
    std::string row_text(int row) const;
    std::string text_at(int column, int row, int count) const;
    std::string screen_text() const;  // every row_text, '\n' after each
    int colour_at(int column, int row) const;
    const picture_cell& cell_at(int column, int row) const;
    int cursor_column() const { return cursor_x; }  // where the cursor was last drawn,
    int cursor_row() const { return cursor_y; }     // -1 when never
    bool cursor_was_wide() const { return cursor_wide; }

    // The current grid (what the game drew, refreshed or not).
    std::string grid_row_text(int row) const;
    std::string grid_text_at(int column, int row, int count) const;
    int grid_attribute_at(int column, int row) const;
    std::string grid_screen_text() const;  // every grid_row_text, '\n' after each
    // The grid as it stood each time a scripted key was typed, so a test can
    // look at every screen of an interaction.
    std::vector<std::string> grid_screens_at_keys;

    // Recorded calls.
    std::vector<recorded_call> calls;
    std::vector<recorded_call> calls_of(recorded_slot slot) const;
    std::vector<recorded_call> drawing_calls() const;   // every call but requests
    std::vector<std::pair<int, int>> requests() const;  // (code, value)
    int count_requests(int code) const;
    std::string describe_calls() const;  // one line per call
    void clear_calls() { calls.clear(); }

    // Clears the calls, the key script and ring and the picture, and
    // rebuilds the terminal as new (same size, still active if it was).
    void reset();

private:
    int window_index;
    int capacity;
    std::deque<char> key_script;
    char out_of_keys_key = 0;
    bool polls_type_keys = true;
    int fruitless_waits = 0;
    std::vector<int> request_results;
    std::vector<picture_cell> picture;
    int cursor_x = -1;
    int cursor_y = -1;
    bool cursor_wide = false;

    void build();
    void blank_picture();
    picture_cell& cell(int column, int row);

    static recording_terminal* owner_of_active();
    static void on_start(terminal_record* terminal);
    static void on_stop(terminal_record* terminal);
    static int on_user_action(int number);
    static int on_request(int code, int value);
    static int on_cursor(int column, int row);
    static int on_wide_cursor(int column, int row);
    static int on_wipe(int column, int row, int count);
    static int on_text(int column, int row, int count, int colour, const char* characters);
    static int on_tiles(int column, int row, int count, const unsigned char* attributes,
                        const unsigned char* characters, const unsigned char* tile_attributes,
                        const unsigned char* tile_characters);
};
