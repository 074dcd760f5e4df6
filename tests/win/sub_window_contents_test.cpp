#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/room_descriptions.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "player/sub_windows.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/menus.h"
#include "win/screenshots.h"

// The real program with Term-1 to Term-7 shown and the user's W lines giving
// them the nine contents: a seeded new game, its arrival, a pick-up, a look
// at a monster with its recall, a book read and a full redraw, each
// sub-window checked by its text and against a reference picture; hiding
// and showing a window and resizing another redraw them.

namespace fs = std::filesystem;

namespace {

// Female, the first race, the arcanist (who starts with a book), no style,
// the first roll, a name, and the key that starts the game.
const char* const creation_keys = "aaba\rHanako\r ";

// Which window shows each content (0: none) in one run, the user's W lines
// that say so (taking away what the shipped defaults give otherwise), and
// the names of the run's reference pictures.
struct layout {
    const char* name;
    const char* window_lines;
    int inventory, equipment, player, player_extra, messages, map, monster_recall,
        object_recall, room_text;
};

// One run with all nine, two windows showing two each; another with each
// content alone in a window of its own but the character sheets.
const layout layouts[] = {
    {"shared",
     "W:3:6:0\nW:4:8:0\nW:5:9:0\nW:7:10:0\n"
     "W:1:0:1\nW:2:1:1\nW:2:10:1\nW:3:2:1\nW:4:3:1\nW:5:6:1\nW:6:7:1\nW:7:8:1\nW:7:9:1\n",
     1, 2, 3, 4, 5, 6, 7, 7, 2},
    {"alone",
     "W:1:0:0\nW:2:1:0\nW:3:6:0\nW:4:8:0\nW:5:9:0\nW:7:10:0\n"
     "W:1:1:1\nW:2:10:1\nW:3:8:1\nW:4:9:1\nW:5:6:1\nW:6:7:1\nW:7:0:1\n",
     7, 1, 0, 0, 5, 6, 3, 4, 2},
};
const layout* run = &layouts[0];

constexpr int sub_columns = 40;
constexpr int sub_rows = 12;

handle_request_slot game_requests = nullptr;
bool waiting_for_key = false;
std::string home;

int watch_requests(int code, int value)
{
    bool wait = code == request_process_events && value == 1;
    if (wait) waiting_for_key = true;
    int result = game_requests(code, value);
    if (wait) waiting_for_key = false;
    return result;
}

// The cells of a window's terminal, rows joined by '\n', trailing blanks cut.
std::string window_text(int window)
{
    terminal_record* before = active_terminal;
    terminal_record* term = &term_windows[window].terminal;
    activate_terminal(term);
    std::string text;
    for (int row = 0; row < term->height; ++row) {
        std::string line;
        for (int column = 0; column < term->width; ++column) {
            unsigned char attribute = 0;
            char character = 0;
            read_cell(column, row, &attribute, &character);
            line += character ? character : ' ';
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    activate_terminal(before);
    return text;
}

std::string window_row(int window, int row)
{
    std::string text = window_text(window);
    std::size_t at = 0;
    for (int i = 0; i < row && at != std::string::npos; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

bool shows(int window, const std::string& text)
{
    return window_text(window).find(text) != std::string::npos;
}

// The window's cell area as the display shows it, checked against (or
// written as) its reference.
bool looks_as_referenced(int window, const char* name)
{
    const term_window& w = term_windows[window];
    GdkPixbuf* shot = take_window_picture(&w, w.columns * w.tile_width, w.rows * w.tile_height);
    if (!shot) return false;
    const std::string reference = reference_picture_path(name);
    bool same = true;
    if (writing_references()) {
        gdk_pixbuf_save(shot, reference.c_str(), "png", nullptr, nullptr);
    } else {
        gdk_pixbuf_save(shot, (home + "/" + name).c_str(), "png", nullptr, nullptr);
        same = share_of_differing_pixels(shot, reference) <= differing_share_allowed;
    }
    g_object_unref(shot);
    return same;
}

// The first run keeps the plain names of its pictures.
std::string reference_name(int window)
{
    std::string name = "sub_window_";
    if (run != &layouts[0]) name += std::string(run->name) + "_";
    return name + std::to_string(window) + ".png";
}

// The script after File > New: keys typed when the game waits for one, and
// checks and set-ups run between them.  A failing check ends the program
// with its own exit code.
struct step {
    char key = 0;                    // typed when non-zero
    std::function<char()> key_of;    // or this key, chosen when the step runs
    std::function<bool()> ready;     // polled until true, before the key
    std::function<void()> action;    // run once ready
    int failure = 0;                 // exit code when `check` fails
    std::function<bool()> check;
};
std::deque<step> script;
int ticks_waited = 0;
std::string picked_name;
int dropped_kind = 0;
char pickup_direction = 0;
int looks_taken = 0;
int met_race = 0;
std::string book_name;

void fail(int code)
{
    std::fprintf(stderr, "sub-window step %d failed (tracked race %d, met %d)\n%s", code,
                 player.recall_race, met_race, window_text(0).c_str());
    const term_window& main = term_windows[main_window_index];
    if (GdkPixbuf* shot = take_window_picture(&main, main.columns * main.tile_width,
                                              main.rows * main.tile_height)) {
        gdk_pixbuf_save(shot, (home + "/failed.png").c_str(), "png", nullptr, nullptr);
        g_object_unref(shot);
    }
    for (int age = 5; age >= 0; --age)
        std::fprintf(stderr, "message: %s\n", get_logged_message_text(age));
    for (int i = 1; i <= 7; ++i)
        std::fprintf(stderr, "--- window %d ---\n%s", i, window_text(i).c_str());
    std::_Exit(code);
}

bool in_town()
{
    return character_ready && player.playing && player.depth == 0 && waiting_for_key;
}

// Gives the display a moment to paint what the game drew.
std::function<bool()> after_ticks(int ticks)
{
    return [ticks] { return ++ticks_waited >= ticks; };
}

gboolean run_script(gpointer)
{
    if (!waiting_for_key) return G_SOURCE_CONTINUE;
    if (script.empty()) std::_Exit(0);
    step& next = script.front();
    if (next.ready && !next.ready()) return G_SOURCE_CONTINUE;
    ticks_waited = 0;
    if (next.action) next.action();
    if (next.check && !next.check()) fail(next.failure);
    if (next.key_of) next.key = next.key_of();
    if (next.key) send_key(next.key == '\r' ? GDK_KEY_Return : next.key == 0x1b ? GDK_KEY_Escape
                                                                                : static_cast<unsigned>(next.key),
                           0);
    script.pop_front();
    return G_SOURCE_CONTINUE;
}

void key(char k)
{
    step s;
    s.key = k;
    script.push_back(s);
}

void check(int code, std::function<bool()> test, int ticks = 8)
{
    step s;
    s.ready = after_ticks(ticks);
    s.failure = code;
    s.check = std::move(test);
    script.push_back(s);
}

void build_script()
{
    for (const char* k = creation_keys; *k; ++k) key(*k);

    // Past the arrival's messages, a potion beside the player, stepped on.
    step arrive;
    arrive.ready = in_town;
    arrive.key = 0x1b;
    script.push_back(arrive);
    key(0x1b);
    // The arrival's room text, drawn over the equipment list it shares a window with.
    check(26, [] {
        char name[ROOM_NAME_SIZE], text[ROOM_TEXT_SIZE], notes[ROOM_TEXT_SIZE];
        compose_room_text(room_at_grid(player.grid_y, player.grid_x), name, text, notes);
        return name[0] != '\0' && window_row(run->room_text, 0) == name;
    });
    step drop;
    drop.ready = after_ticks(2);
    drop.action = [] {
        int kind = 1;
        while (kind < limits_record->kind_count &&
               (object_defs[kind].tval != 75 || object_defs[kind].name == 0))
            ++kind;
        for (int d = 0; d < 8 && pickup_direction == 0; ++d) {
            const int digit = keypad_directions[d];
            const int y = player.grid_y + direction_dy[digit];
            const int x = player.grid_x + direction_dx[digit];
            if (grid_monster[y][x] != 0 || !terrain_has(grid_terrain[y][x], TF_DROP) ||
                !terrain_has(grid_terrain[y][x], TF_MOVE) || grid_item[y][x] != 0)
                continue;
            item potion{};
            init_item_from_kind(potion, kind);
            if (add_to_floor_pile(y, x, potion) <= 0) fail(20);
            dropped_kind = kind;
            pickup_direction = '0' + digit;
        }
        if (pickup_direction == 0) fail(20);
        // Stepping on it picks it up, without a question.
        player_options.options[OPT_always_pickup] = 1;
        player_options.options[OPT_carry_query_flag] = 0;
    };
    drop.key = ';';
    script.push_back(drop);
    step walk;
    walk.key_of = [] { return pickup_direction; };
    script.push_back(walk);
    check(21, [] {
        for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
            if (carried_items[slot].kind != dropped_kind) continue;
            char name[ITEM_NAME_SIZE];
            build_item_name(name, sizeof name, carried_items[slot], true, 3);
            picked_name = name;
            return shows(run->inventory, picked_name);
        }
        return false;
    });

    // A monster beside the player, looked at: its race in the recall window.
    step meet;
    meet.ready = after_ticks(2);
    meet.action = [] {
        for (int race = 1; race < limits_record->race_count && met_race == 0; ++race) {
            if (monster_defs[race].name == 0 || (monster_defs[race].flags1 & RF1_UNIQUE)) continue;
            for (int d = 0; d < 8 && met_race == 0; ++d) {
                const int y = player.grid_y + direction_dy[keypad_directions[d]];
                const int x = player.grid_x + direction_dx[keypad_directions[d]];
                if (grid_monster[y][x] != 0 || !create_monster(y, x, race, true)) continue;
                const int index = grid_monster[y][x];
                // One the player can see, or the look passes it by.
                if (index > 0 && monster_list[index].visible)
                    met_race = race;
                else if (index > 0)
                    remove_monster(index);
            }
        }
        if (met_race == 0) fail(31);
    };
    script.push_back(meet);
    key('l');
    // "+" on through the looked-at grids (the player's own comes first)
    // until the monster's line tracks its race.
    step next_grid;
    next_grid.ready = [] {
        if (player.recall_race == met_race || looks_taken > 6) return true;
        if (++ticks_waited % 6 == 0) {
            ++looks_taken;
            send_key('+', 0);
        }
        return false;
    };
    script.push_back(next_grid);
    check(32, [] {
        const std::string title = window_row(run->monster_recall, 0);
        return player.recall_race == met_race &&
               title.find(monster_names + monster_defs[met_race].display_name) == 0;
    });
    // "r" there shows the same recall on the main screen.
    key('r');
    check(33, [] {
        return window_row(0, 0).find(monster_names + monster_defs[met_race].display_name) == 0;
    });
    key(0x1b);

    // Reading the book puts it in the object-recall window.
    key('b');
    key('a');
    key(0x1b);
    key(0x1b);
    check(22, [] {
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, recall_object, true, 1);
        book_name = name;
        return recall_object.tval == 90 && window_row(run->object_recall, 0) == book_name;
    });

    // Ctrl-R: every content again.
    key(0x12);
    check(23, [] {
        return shows(run->inventory, picked_name) && shows(run->equipment, "(なし)");
    });
    if (run->player && run->player_extra)
        check(24, [] {
            return shows(run->player, "Hanako") && shows(run->player_extra, "Hanako");
        });
    check(25, [] {
        const std::string newest = get_logged_message_text(0);
        return !newest.empty() &&
               newest.compare(0, 20, window_row(run->messages, sub_rows - 1), 0, 20) == 0;
    });
    check(28, [] {
        bool same = true;
        for (int i = 1; i <= 7; ++i)
            same = looks_as_referenced(i, reference_name(i).c_str()) && same;
        return same;
    }, 20);

    // Hidden and shown again, the messages window comes back as it was.
    step hide;
    hide.ready = after_ticks(2);
    hide.action = [] { handle_menu_command(menu_window_visibility + run->messages); };
    script.push_back(hide);
    step show;
    show.ready = after_ticks(5);
    show.action = [] { handle_menu_command(menu_window_visibility + run->messages); };
    script.push_back(show);
    check(29, [] {
        return term_windows[run->messages].visible &&
               looks_as_referenced(run->messages, reference_name(run->messages).c_str());
    },
          20);

    // A taller messages window: resized and redrawn, the newest message on
    // its new bottom row.
    step grow;
    grow.ready = after_ticks(2);
    grow.action = [] {
        term_window& w = term_windows[run->messages];
        gtk_window_resize(GTK_WINDOW(w.window_handle),
                          w.border_left + sub_columns * w.tile_width + w.border_right,
                          w.border_top + 16 * w.tile_height + w.border_bottom);
    };
    script.push_back(grow);
    check(30, [] {
        const std::string newest = get_logged_message_text(0);
        return term_windows[run->messages].terminal.height == 16 &&
               newest.compare(0, 20, window_row(run->messages, 15), 0, 20) == 0;
    }, 30);
}

void choose_new_and_play()
{
    term_window& main = term_windows[main_window_index];
    game_requests = main.terminal.handle_request;
    main.terminal.handle_request = watch_requests;
    build_script();
    // A game of its own seed: the same town, rolls and pictures every run.
    seed_random(20261227u);
    random_state.quick_mode = 0;
    g_timeout_add(25, run_script, nullptr);
    GtkWidget* item = find_menu_item(menu_file_new);
    if (!item) std::_Exit(5);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    std::_Exit(6);  // the game never returns
}

// The program's home with a user directory of its own, so its "user.prf"
// stays out of the built tree.
std::string make_home_with_user_prefs()
{
    const std::string name = std::string("sub-window-contents-") + run->name;
    std::string program = make_program_home(name.c_str());
    fs::path lib = fs::path(program).parent_path() / "lib";
    // The death test's child comes here again and finds the home made.
    if (!fs::is_symlink(lib / "user")) return program;
    for (const char* own : {"user", "save"}) {
        fs::remove(lib / own);
        fs::create_directories(lib / own);
    }
    std::ofstream(lib / "user" / "user.prf", std::ios::binary) << run->window_lines;
    std::ofstream ini(fs::path(program).replace_extension(".INI"), std::ios::binary);
    ini << "[Durnhal]\r\nGraphics=0\r\n[Term-0]\r\nPositionX=0\r\nPositionY=0\r\n";
    const int positions[7][2] = {{700, 0},   {1060, 0},   {700, 260}, {1060, 260},
                                 {0, 520},   {360, 520},  {720, 520}};
    for (int i = 1; i <= 7; ++i)
        ini << "[Term-" << i << "]\r\nVisible=1\r\nPositionX=" << positions[i - 1][0]
            << "\r\nPositionY=" << positions[i - 1][1] << "\r\nNumCols=" << sub_columns
            << "\r\nNumRows=" << sub_rows << "\r\n";
    return program;
}

}  // namespace

class SubWindowContents : public testing::TestWithParam<int> {};

TEST_P(SubWindowContents, EveryContentShowsInItsWindowAndComesBackAfterHidingAndResizing)
{
    run = &layouts[GetParam()];
    std::string program = make_home_with_user_prefs();
    home = fs::path(program).parent_path().string();
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    ASSERT_TRUE(pump_until(
        [] { return gtk_widget_get_mapped(term_windows[main_window_index].window_handle) != 0; },
        5000));
    EXPECT_EXIT(choose_new_and_play(), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, SubWindowContents, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(layouts[info.param].name);
                         });
