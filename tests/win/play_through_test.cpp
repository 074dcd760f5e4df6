#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "level/level_grids.h"
#include "level/map_viewport.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/equipment_slots.h"
#include "objects/item_record.h"
#include "objects/store_model.h"
#include "objects/store_screen.h"
#include "player/spell_levels.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/menus.h"
#include "win/screenshots.h"

// A whole game in the real window, played by keys typed into it: a
// character made by File > New, a purchase in the town and the character
// sheet, a fight on the first level with the drop picked up and a prayer
// said, a save by the menu and the window closed; then the program again
// on that savefile, on the same level, down to the character's death, the
// tombstone and the score list.  The random numbers start from a fixed
// seed, so the run repeats.  Each step's picture is kept in the test's home
// and checked against its reference; a failure names the step.

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t play_seed = 20270105;
const char* const hero_name = "Taro";
// Light sources: the mystic starts without one and cannot read in the dark.
constexpr int light_tval = 39;
constexpr int food_tval = 80;
constexpr int first_armour_tval = 30;
constexpr int last_armour_tval = 38;
// Every step gets this many of the game's key waits before it counts as
// stuck.
constexpr int waits_per_step = 4000;

fs::path home_directory;

// ---------------------------------------------------------------- waits

handle_request_slot game_requests = nullptr;
bool waiting_for_key = false;
bool waiting_for_command = false;

// Keys are typed only while the game blocks for one, so no flush of the
// game's can swallow them.
int watch_requests(int code, int value)
{
    bool wait = code == request_process_events && value == 1;
    if (wait) {
        waiting_for_key = true;
        waiting_for_command = key_reader_modes.command_mode;
    }
    int result = game_requests(code, value);
    if (wait) waiting_for_key = false;
    return result;
}

std::string row_text(int row)
{
    return terminal_text(0, row, terminal_windows[main_window_index]->width);
}

bool screen_shows(const char* text)
{
    for (int row = 0; row < terminal_windows[main_window_index]->height; ++row)
        if (row_text(row).find(text) != std::string::npos) return true;
    return false;
}

std::string to_utf8(const std::string& line)
{
    gchar* converted = g_convert(line.data(), static_cast<gssize>(line.size()), "UTF-8", "CP932",
                                 nullptr, nullptr, nullptr);
    std::string text = converted ? converted : line;
    g_free(converted);
    return text;
}

std::string utf8_rows()
{
    std::string text;
    for (int row = 0; row < terminal_windows[main_window_index]->height; ++row) {
        text += "  |" + to_utf8(row_text(row)) + "|\n";
    }
    return text;
}

// ---------------------------------------------------------------- steps

struct play_step {
    int number;
    const char* name;
};

play_step current_step = {0, "start"};
int waits_in_step = 0;
std::deque<unsigned> pending_keys;

void note_progress(const char* what)
{
    std::ofstream(home_directory / "progress.txt", std::ios::app)
        << current_step.number << " " << current_step.name << ": " << what << " (wait "
        << waits_in_step << ")\n";
}

GdkPixbuf* window_picture()
{
    const term_window& window = term_windows[main_window_index];
    int width = window.border_left + window.columns * window.tile_width + window.border_right;
    int height = window.border_top + window.rows * window.tile_height + window.border_bottom;
    return take_window_picture(&window, width, height);
}

[[noreturn]] void fail_step(const std::string& why)
{
    std::fprintf(stderr, "play step %d (%s) failed: %s\n", current_step.number,
                 current_step.name, why.c_str());
    std::fprintf(stderr, "%s", utf8_rows().c_str());
    std::fprintf(stderr, "depth %d at (%d, %d), hit points %d/%d, mana %d/%d, satiation %d\n",
                 player.depth, player.grid_y, player.grid_x, player.hit_points,
                 player.max_hit_points, player.mana, player.max_mana, player.satiation);
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; ++slot)
        if (carried_items[slot].kind)
            std::fprintf(stderr, "  slot %d: tval %d sval %d x%d\n", slot, carried_items[slot].tval,
                         carried_items[slot].sval, carried_items[slot].number);
    std::fprintf(stderr, "the last messages, newest first:\n");
    for (int age = 0; age < 60 && age < count_logged_messages(); ++age)
        std::fprintf(stderr, "  %s\n", to_utf8(get_logged_message_text(age)).c_str());
    if (GdkPixbuf* shot = window_picture()) {
        std::string path = (home_directory / "failed.png").string();
        gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
        std::fprintf(stderr, "the window at the failure: %s\n", path.c_str());
        g_object_unref(shot);
    }
    std::_Exit(10 + current_step.number);
}

void begin_step(int number, const char* name)
{
    current_step = {number, name};
    waits_in_step = 0;
    note_progress("begun");
}

// The window's picture, kept in the home, against its reference.
void check_picture(const char* name)
{
    // The window paints what the game drew on the next frames; the picture
    // is read back from the display.
    pump_for(150);
    GdkPixbuf* shot = window_picture();
    if (!shot) fail_step(std::string("no picture of the window for ") + name);
    std::string file_name = std::string(name) + ".png";
    std::string kept = (home_directory / file_name).string();
    gdk_pixbuf_save(shot, kept.c_str(), "png", nullptr, nullptr);
    std::string reference = reference_picture_path(file_name.c_str());
    if (writing_references()) {
        gdk_pixbuf_save(shot, reference.c_str(), "png", nullptr, nullptr);
    } else {
        double share = share_of_differing_pixels(shot, reference);
        if (share > differing_share_allowed) {
            // A loaded machine may paint late: one more look after a while.
            pump_for(1000);
            g_object_unref(shot);
            shot = window_picture();
            if (!shot) fail_step(std::string("no picture of the window for ") + name);
            gdk_pixbuf_save(shot, kept.c_str(), "png", nullptr, nullptr);
            share = share_of_differing_pixels(shot, reference);
        }
        if (share > differing_share_allowed)
            fail_step("the picture " + kept + " differs from " + reference + " in " +
                      std::to_string(static_cast<int>(share * 1000) / 10.0) +
                      "% of its pixels (when a change of the game's own is meant to change the "
                      "run, write the references again with DURNHAL_WRITE_REFERENCES=1)");
    }
    g_object_unref(shot);
    note_progress(name);
}

void type_keys(const char* keys)
{
    for (const char* at = keys; *at; ++at) pending_keys.push_back(static_cast<unsigned char>(*at));
}

unsigned keyval_of(unsigned key)
{
    if (key == '\r') return GDK_KEY_Return;
    if (key == 27) return GDK_KEY_Escape;
    return key;
}

// ---------------------------------------------------------------- the map

int level_rows()
{
    return current_level_height() > 0 ? current_level_height() : LEVEL_HEIGHT;
}

int level_columns()
{
    return current_level_width() > 0 ? current_level_width() : LEVEL_WIDTH;
}

// Grids stepped on without moving: walked around from then on.
std::vector<grid_key> refused_grids;

bool refused(int y, int x)
{
    for (grid_key key : refused_grids)
        if (key == to_grid_key(y, x)) return true;
    return false;
}

bool walkable(int y, int x)
{
    if (!is_level_grid(y, x) || y >= level_rows() || x >= level_columns()) return false;
    if (refused(y, x)) return false;
    int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_MOVE) && !terrain_has(terrain, TF_DOOR)) return false;
    for (int harmful : {TF_LAVA, TF_DEEP, TF_CHASM, TF_ACID, TF_TRAP, TF_MUST_CLIMB})
        if (terrain_has(terrain, harmful)) return false;
    return true;
}

// The keypad digit of a step.
char direction_key(int dy, int dx)
{
    static const char keys[3][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}};
    return keys[dy + 1][dx + 1];
}

// The first step of a shortest walk to a grid the goal accepts (the goal
// grid itself may hold a monster or be a wall's door); 0 when none leads
// there, '5' when the player stands on one.
template <typename Goal>
char step_towards(Goal goal, int* goal_y = nullptr, int* goal_x = nullptr)
{
    int rows = level_rows(), columns = level_columns();
    std::vector<int> from(static_cast<std::size_t>(rows * columns), -1);
    std::deque<int> queue;
    int start = player.grid_y * columns + player.grid_x;
    from[start] = start;
    queue.push_back(start);
    while (!queue.empty()) {
        int at = queue.front();
        queue.pop_front();
        int y = at / columns, x = at % columns;
        if (goal(y, x)) {
            if (goal_y) *goal_y = y;
            if (goal_x) *goal_x = x;
            if (at == start) return '5';
            while (from[at] != start) at = from[at];
            return direction_key(at / columns - player.grid_y, at % columns - player.grid_x);
        }
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int ny = y + dy, nx = x + dx;
                if ((dy == 0 && dx == 0) || ny < 0 || nx < 0 || ny >= rows || nx >= columns) continue;
                int next = ny * columns + nx;
                if (from[next] >= 0) continue;
                if (!walkable(ny, nx) && !goal(ny, nx)) continue;
                from[next] = at;
                queue.push_back(next);
            }
    }
    return 0;
}

// One walking step.  A grid without a monster that four steps in a row
// failed to reach (rubble, a locked door) is walked around from then on.
int last_y = -1, last_x = -1, still_steps = 0;

void walk(char direction)
{
    static const int dys[] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
    static const int dxs[] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    int y = player.grid_y + dys[direction - '1'], x = player.grid_x + dxs[direction - '1'];
    bool striking = is_level_grid(y, x) && grid_monster[y][x] > 0;
    if (player.grid_y == last_y && player.grid_x == last_x && !striking) {
        if (++still_steps > 3) {
            refused_grids.push_back(to_grid_key(y, x));
            still_steps = 0;
        }
    } else {
        still_steps = 0;
    }
    last_y = player.grid_y;
    last_x = player.grid_x;
    pending_keys.push_back(';');
    pending_keys.push_back(static_cast<unsigned char>(direction));
}

bool adjacent(int y, int x)
{
    return std::abs(y - player.grid_y) <= 1 && std::abs(x - player.grid_x) <= 1;
}

bool carries(int tval)
{
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; ++slot)
        if (carried_items[slot].kind && carried_items[slot].tval == tval) return true;
    return false;
}

bool wears(int tval)
{
    for (int slot = INVEN_WIELD; slot < CARRIED_ITEM_COUNT; ++slot)
        if (carried_items[slot].kind && carried_items[slot].tval == tval) return true;
    return false;
}

int pack_slot_of(int tval)
{
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot)
        if (carried_items[slot].kind && carried_items[slot].tval == tval) return slot;
    return -1;
}

int pack_items()
{
    int count = 0;
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot)
        if (carried_items[slot].kind) count += carried_items[slot].number;
    return count;
}

// ---------------------------------------------------------------- fights

int target_monster = 0;
int target_y = 0, target_x = 0;

bool may_drop(int race)
{
    std::uint32_t drops = RF1_DROP_60 | RF1_DROP_90 | RF1_DROP_1D2 | RF1_DROP_2D2 | RF1_DROP_3D2 |
                          RF1_DROP_4D2 | RF1_ONLY_ITEM;
    return (monster_defs[race].flags1 & drops) != 0;
}

int monsters_near(int y, int x, int distance)
{
    int count = 0;
    for (int i = 1; i < monster_list_top; ++i) {
        const monster& other = monster_list[i];
        if (other.race != 0 && std::abs(other.y - y) <= distance && std::abs(other.x - x) <= distance)
            ++count;
    }
    return count;
}

// The monster to go for, nearest by walking: one alone (a pack would kill a
// first-level character), that may drop something when asked; else any.
int choose_monster(bool careful)
{
    for (bool picky : {careful, false}) {
        int y = 0, x = 0;
        char step = step_towards(
            [&](int gy, int gx) {
                int index = grid_monster[gy][gx];
                if (index <= 0 || monster_list[index].race == 0) return false;
                if (!picky) return true;
                const monster& foe = monster_list[index];
                return may_drop(foe.race) && foe.hp * 2 <= player.hit_points &&
                       monsters_near(gy, gx, 4) == 1;
            },
            &y, &x);
        if (step) return grid_monster[y][x];
        if (careful) return 0;
    }
    return 0;
}

// Goes for a monster and strikes it; false when none can be reached.
bool fight_step(bool careful)
{
    // Whatever stands beside the character is fought first.
    if (target_monster == 0 || monster_list[target_monster].race == 0 ||
        !adjacent(monster_list[target_monster].y, monster_list[target_monster].x)) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int y = player.grid_y + dy, x = player.grid_x + dx;
                if (is_level_grid(y, x) && grid_monster[y][x] > 0) target_monster = grid_monster[y][x];
            }
    }
    if (target_monster == 0 || monster_list[target_monster].race == 0) {
        target_monster = choose_monster(careful);
        if (target_monster == 0) return false;
    }
    const monster& foe = monster_list[target_monster];
    target_y = foe.y;
    target_x = foe.x;
    if (adjacent(foe.y, foe.x)) {
        walk(direction_key(foe.y - player.grid_y, foe.x - player.grid_x));
        return true;
    }
    char step = step_towards([&](int y, int x) { return y == foe.y && x == foe.x; });
    if (!step) {
        target_monster = 0;
        return false;
    }
    walk(step);
    return true;
}

// The monsters of the level left behind are no targets.
void take_stairs_here()
{
    target_monster = 0;
    type_keys(terrain_has(grid_terrain[player.grid_y][player.grid_x], TF_LESS) ? "<" : ">");
}

// Walks to the nearest stairs down and takes them; false when none can be
// reached.
bool go_down()
{
    char step = step_towards([](int y, int x) { return terrain_has(grid_terrain[y][x], TF_MORE); });
    if (!step) return false;
    if (step == '5')
        take_stairs_here();
    else
        walk(step);
    return true;
}

int monsters_beside()
{
    return monsters_near(player.grid_y, player.grid_x, 1);
}

bool rest_if_hurt()
{
    bool hurt = player.hit_points * 10 < player.max_hit_points * 7;
    if (!hurt || monsters_beside() > 0) return false;
    type_keys("R&\r");
    return true;
}

// Food before the character grows weak with hunger.
bool eat_if_hungry()
{
    int food = pack_slot_of(food_tval);
    if (player.satiation >= 3000 || food < 0) return false;
    pending_keys.push_back('E');
    pending_keys.push_back(static_cast<unsigned char>(get_slot_label(food)));
    return true;
}

bool on_stairs()
{
    int terrain = grid_terrain[player.grid_y][player.grid_x];
    return terrain_has(terrain, TF_LESS) || terrain_has(terrain, TF_MORE);
}

// Items lying on the floor of the level, by list index.
std::vector<int> floor_items()
{
    std::vector<int> found;
    for (int i = 1; i < item_list_top; ++i)
        if (item_list[i].kind != 0 && item_list[i].holder == 0) found.push_back(i);
    return found;
}

// ---------------------------------------------------------------- script

int gold_before = 0;
int pack_before = 0;
int phase = 0;
std::vector<int> floor_before;
int dropped_item = 0;
int drop_y = 0, drop_x = 0;
int prayer = 0;
int purchases = 0;
int rolls = 0;
char book_letter = 0, prayer_letter = 0;

// The map and the status row, without the side panel (its monster health
// bar follows a tracked monster that a savefile does not keep).
std::string map_rows_text()
{
    const int side_panel_width = 13;
    std::string text;
    for (int row = 1; row < terminal_windows[main_window_index]->height; ++row)
        text += row_text(row).substr(side_panel_width) + "\n";
    return text;
}

// A direction asked for (a prayer's) points at a monster beside the
// character; a more prompt goes on; anything else the script did not ask
// for is left.
void answer_prompt()
{
    std::string top = row_text(0);
    if (top.find("-続く-") != std::string::npos) {
        pending_keys.push_back('\r');
    } else if (top.find("方向") != std::string::npos) {
        char direction = '8';
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int y = player.grid_y + dy, x = player.grid_x + dx;
                if ((dy || dx) && is_level_grid(y, x) && grid_monster[y][x] > 0)
                    direction = direction_key(dy, dx);
            }
        pending_keys.push_back(static_cast<unsigned char>(direction));
    } else {
        pending_keys.push_back(27);
    }
}

// The learned prayer's book and letter, from the pack.
bool find_prayer()
{
    prayer = player.spell_order[0];
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
        const item& object = carried_items[slot];
        if (object.kind == 0) continue;
        std::int16_t list[26] = {};
        int count = 0;
        list_book_spells(object, list, &count);
        for (int i = 0; i < count; ++i)
            if (list[i] == prayer) {
                book_letter = get_slot_label(slot);
                prayer_letter = static_cast<char>('a' + i);
                return true;
            }
    }
    return false;
}

// The learned-spell words are kept by place in the learning order; the
// prayer is the first learned.
bool prayer_worked()
{
    return (player.spells_worked[0] & 1u) != 0;
}

// The store screen's loop runs from the entrance until it is left.
bool in_store()
{
    return terrain_has(grid_terrain[player.grid_y][player.grid_x], TF_ENTER) &&
           current_store.record != nullptr && !leave_store_requested;
}

void pray()
{
    pending_keys.push_back('m');
    pending_keys.push_back(static_cast<unsigned char>(book_letter));
    pending_keys.push_back(static_cast<unsigned char>(prayer_letter));
}

// A first-level character's turn: flee by the stairs from a crowd or when
// hurt, pray when hurt, rest after a fight, go for a lone monster, else
// find another level near the top.
void careful_turn()
{
    bool hurt = player.hit_points * 10 < player.max_hit_points * 5;
    int beside = monsters_beside();
    if (beside > 0 && on_stairs() && (hurt || beside > 1)) return take_stairs_here();
    if (hurt && beside > 0 && player.mana >= 1) return pray();
    if (beside > 0 && fight_step(false)) return;
    if (eat_if_hungry()) return;
    if (rest_if_hurt()) return;
    if (fight_step(true)) return;
    if (on_stairs()) return take_stairs_here();
    char step = step_towards([](int y, int x) {
        int terrain = grid_terrain[y][x];
        return terrain_has(terrain, TF_LESS) || (player.depth < 2 && terrain_has(terrain, TF_MORE));
    });
    if (!step) fail_step("no monster and no stairs can be reached");
    walk(step);
}

void close_the_window()
{
    gtk_window_close(GTK_WINDOW(term_windows[main_window_index].window_handle));
}

// The first session, steps 1 to 4; called at each key wait with no key
// pending.
void first_session_wait()
{
    if (player.is_dead) fail_step("the character died before the save");
    switch (phase) {
    case 0:  // the creation screens, in order
        begin_step(1, "File > New makes a character");
        // Male, Clayborn (the most hit points), Mystic, no style.
        type_keys("bkia");
        phase = 100;
        return;
    case 100:  // rolls until the mystic has the wisdom to pray
        if (!screen_shows("'r'")) return answer_prompt();
        if (player.max_mana < 2 && ++rolls < 100) {
            type_keys("r");
            return;
        }
        // The roll, the name, and the key that starts the game.
        type_keys("\r");
        type_keys(hero_name);
        type_keys("\r ");
        phase = 1;
        return;
    case 1:
        if (!waiting_for_command || !character_ready) return answer_prompt();
        if (std::strcmp(player_options.full_name, hero_name) != 0)
            fail_step(std::string("the character is named ") + player_options.full_name);
        if (player.depth != 0) fail_step("the character does not start in the town");
        check_picture("play_1_town");
        begin_step(2, "walks in the town, buys in a store, reads the character sheet");
        gold_before = player.gold;
        pack_before = pack_items();
        phase = 2;
        [[fallthrough]];
    case 2: {  // to the general store's door
        if (!waiting_for_command) return answer_prompt();
        if (in_store()) {
            phase = 3;
            return first_session_wait();
        }
        char step = step_towards([](int y, int x) {
            int terrain = grid_terrain[y][x];
            return terrain_has(terrain, TF_ENTER) && terrain_defs[terrain].default_symbol == '1';
        });
        if (!step) fail_step("no walk leads to the general store");
        if (step == '5')
            type_keys("_");
        else
            walk(step);
        return;
    }
    case 3: {  // a light to read by and food, the cheapest of each
        if (!waiting_for_command) return answer_prompt();
        const store_record& store = *current_store.record;
        // A light unless one is carried, then food; anything at all when
        // neither is for sale.
        int wanted_tval = !carries(light_tval) ? light_tval
                          : !carries(food_tval)  ? food_tval
                          : purchases == 0       ? -2
                                                 : -1;
        int cheapest = -1;
        std::int32_t lowest = 0;
        for (int i = 0; i < store.stock_count && i < 12; ++i) {
            if (store.stock[i].tval != wanted_tval && !(purchases == 0 && wanted_tval == -2))
                continue;
            std::int32_t price = quote_store_price(store.stock[i], 100, false);
            if (price <= player.gold && (cheapest < 0 || price < lowest)) {
                cheapest = i;
                lowest = price;
            }
        }
        if (cheapest < 0 && purchases == 0 && wanted_tval != -1) {
            wanted_tval = -2;
            for (int i = 0; i < store.stock_count && i < 12; ++i) {
                std::int32_t price = quote_store_price(store.stock[i], 100, false);
                if (price <= player.gold && (cheapest < 0 || price < lowest)) {
                    cheapest = i;
                    lowest = price;
                }
            }
        }
        if (cheapest < 0) {
            if (pack_items() <= pack_before || player.gold >= gold_before)
                fail_step("nothing was bought");
            check_picture("play_2_store");
            pending_keys.push_back(27);
            phase = 5;
            return;
        }
        pending_keys.push_back('g');
        pending_keys.push_back(static_cast<unsigned>('a' + cheapest));
        ++purchases;
        phase = 4;
        return;
    }
    case 4:  // the quantity and the price are taken as offered
        if (!waiting_for_command) {
            pending_keys.push_back('\r');
            return;
        }
        phase = 3;
        return first_session_wait();
    case 5:
        if (!waiting_for_command) return answer_prompt();
        if (in_store()) fail_step("the store screen stays");
        type_keys("C");
        phase = 6;
        return;
    case 6:
        if (waiting_for_command) fail_step("the character sheet did not open");
        if (!screen_shows(hero_name)) fail_step("the character sheet does not name the character");
        check_picture("play_2_sheet");
        pending_keys.push_back(27);
        phase = 7;
        return;
    case 7: {  // the light taken in hand, a prayer learned by it
        if (!waiting_for_command) return answer_prompt();
        int light = -1;
        for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot)
            if (carried_items[slot].kind && carried_items[slot].tval == light_tval) light = slot;
        if (light >= 0 && carried_items[INVEN_LITE].kind == 0) {
            pending_keys.push_back('w');
            pending_keys.push_back(static_cast<unsigned char>(get_slot_label(light)));
            return;
        }
        // The outfit's armour is carried, not worn.
        for (int tval = first_armour_tval; tval <= last_armour_tval; ++tval) {
            int slot = pack_slot_of(tval);
            if (slot >= 0 && !wears(tval)) {
                pending_keys.push_back('w');
                pending_keys.push_back(static_cast<unsigned char>(get_slot_label(slot)));
                return;
            }
        }
        int book = -1;
        for (int slot = 0; slot < PACK_SLOT_COUNT && book < 0; ++slot)
            if (carried_items[slot].kind && test_book_for_class(carried_items[slot])) book = slot;
        if (book < 0) fail_step("the character has no book to learn from");
        type_keys("G");
        pending_keys.push_back(static_cast<unsigned char>(get_slot_label(book)));
        phase = 8;
        return;
    }
    case 8:
        if (!waiting_for_command) return answer_prompt();
        if (player.spell_order[0] == 0 || !find_prayer()) fail_step("no prayer was learned");
        begin_step(3, "takes the stairs down, kills a monster, picks up its drop, prays");
        phase = 9;
        [[fallthrough]];
    case 9:
        if (!waiting_for_command) return answer_prompt();
        if (player.depth > 0) {
            check_picture("play_3_first_level");
            phase = 10;
            return first_session_wait();
        }
        if (!go_down()) fail_step("no walk leads to the stairs down");
        return;
    case 10:  // fight until a kill leaves something on the floor
        if (!waiting_for_command) return answer_prompt();
        if (target_monster != 0 && monster_list[target_monster].race == 0) {
            // The target died: what lies now where it fell and did not lie
            // there before is its drop.
            for (int index : floor_items()) {
                const item& object = item_list[index];
                bool old = std::find(floor_before.begin(), floor_before.end(), index) !=
                           floor_before.end();
                if (!old && std::abs(object.y - target_y) <= 2 && std::abs(object.x - target_x) <= 2) {
                    dropped_item = index;
                    drop_y = object.y;
                    drop_x = object.x;
                }
            }
            note_progress(dropped_item ? "a kill with a drop" : "a kill without a drop");
            target_monster = 0;
            if (dropped_item) {
                check_picture("play_3_kill");
                gold_before = player.gold;
                pack_before = pack_items();
                phase = 11;
                return first_session_wait();
            }
        }
        floor_before = floor_items();
        if (player.depth == 0) {
            if (!go_down()) fail_step("no walk leads to the stairs down");
            return;
        }
        careful_turn();
        return;
    case 11: {  // to the drop, and pick it up
        if (!waiting_for_command) return answer_prompt();
        bool taken = item_list[dropped_item].kind == 0 || item_list[dropped_item].holder != 0 ||
                     item_list[dropped_item].y != drop_y || item_list[dropped_item].x != drop_x;
        if (taken) {
            if (pack_items() <= pack_before && player.gold <= gold_before)
                fail_step("the drop went away but the character did not get it");
            note_progress("the drop picked up");
            phase = 12;
            return first_session_wait();
        }
        char step = step_towards([](int y, int x) { return y == drop_y && x == drop_x; });
        if (!step) fail_step("no walk leads to the drop");
        if (step == '5')
            type_keys("g");
        else
            walk(step);
        return;
    }
    case 12:  // pray until the prayer works
        if (!waiting_for_command) return answer_prompt();
        if (prayer_worked()) {
            check_picture("play_3_prayed");
            begin_step(4, "saves by the menu and closes the window");
            phase = 13;
            return first_session_wait();
        }
        if (monsters_beside() > 0) return careful_turn();
        if (player.mana < 1) {
            if (eat_if_hungry()) return;
            type_keys("R&\r");
            return;
        }
        pray();
        return;
    case 13: {
        if (!waiting_for_command) return answer_prompt();
        GtkWidget* item = find_menu_item(menu_file_save);
        if (!item) fail_step("the File menu has no Save");
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        if (row_text(0).find("ゲームをセーブしています... 終了") == std::string::npos)
            fail_step("the save did not report success");
        if (!fs::exists(savefile_path)) fail_step("no savefile was written");
        std::ofstream(home_directory / "savefile.txt") << savefile_path;
        std::ofstream(home_directory / "place.txt")
            << player.depth << " " << player.grid_y << " " << player.grid_x << "\n";

        std::ofstream(home_directory / "map.txt", std::ios::binary) << map_rows_text();
        check_picture("play_4_saved");
        phase = 14;
        close_the_window();
        return;
    }
    case 14:
        if (waits_in_step > 200) fail_step("the window stayed open");
        return;
    default:
        return;
    }
}

// The second session, steps 5 and 6.
void second_session_wait()
{
    switch (phase) {
    case 0: {
        if (!waiting_for_command) return answer_prompt();
        begin_step(5, "starts again with the savefile and continues on the same level");
        int depth = -1, y = -1, x = -1;
        std::ifstream(home_directory / "place.txt") >> depth >> y >> x;
        if (player.depth != depth || player.grid_y != y || player.grid_x != x)
            fail_step("the character is at depth " + std::to_string(player.depth) + " (" +
                      std::to_string(player.grid_y) + ", " + std::to_string(player.grid_x) +
                      "), saved at depth " + std::to_string(depth) + " (" + std::to_string(y) +
                      ", " + std::to_string(x) + ")");
        std::ifstream saved_map(home_directory / "map.txt", std::ios::binary);
        std::stringstream map;
        map << saved_map.rdbuf();
        if (map.str() != map_rows_text()) {
            std::ofstream(home_directory / "map_loaded.txt", std::ios::binary) << map_rows_text();

            fail_step("the level does not look as it was saved (map.txt, map_loaded.txt)");
        }
        check_picture("play_5_continued");
        begin_step(6, "dies, sees the tombstone, finds the character in the score list");
        phase = 1;
        [[fallthrough]];
    }
    case 1:  // down as far as the stairs go, fighting what bars the way
        if (player.is_dead) {
            if (waiting_for_command) fail_step("a dead character is asked for a command");
            if (row_text(23).find("['i'") == std::string::npos) return answer_prompt();
            if (!screen_shows(hero_name)) fail_step("the tombstone does not name the character");
            check_picture("play_6_tombstone");
            type_keys("v");
            phase = 2;
            return;
        }
        if (!waiting_for_command) return answer_prompt();
        if (monsters_beside() > 0 && fight_step(false)) return;
        if (go_down()) return;
        if (fight_step(false)) return;
        type_keys("s");
        return;
    case 2:
        if (!screen_shows(hero_name)) fail_step("the score list does not show the character");
        check_picture("play_6_scores");
        pending_keys.push_back(27);
        phase = 3;
        return;
    case 3:
        if (row_text(23).find("['i'") == std::string::npos) fail_step("the death menu is gone");
        pending_keys.push_back(27);
        type_keys("y");
        phase = 4;
        return;
    default:
        return;
    }
}

// The third start, after the death: File > Score list without a game.
void score_menu_wait()
{
    switch (phase) {
    case 0: {
        begin_step(7, "finds the character in the score list of the File menu");
        GtkWidget* item = find_menu_item(menu_file_score);
        if (!item) fail_step("the File menu has no score list");
        phase = 1;
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        // The list has been left: the front end is ready again.
        if (!front_end_ready) fail_step("the front end stays busy after the score list");
        note_progress("the score list left");
        close_the_window();
        return;
    }
    case 1:  // inside the list's key wait
        if (!screen_shows(hero_name)) fail_step("the score list does not show the character");
        check_picture("play_7_score_menu");
        pending_keys.push_back(27);
        phase = 2;
        return;
    default:
        pending_keys.push_back(27);
        return;
    }
}

enum class session { first, second, score_menu };
session current_session = session::first;

gboolean drive(gpointer)
{
    if (!waiting_for_key) return G_SOURCE_CONTINUE;
    if (!pending_keys.empty()) {
        unsigned key = pending_keys.front();
        pending_keys.pop_front();
        send_key(keyval_of(key), 0);
        return G_SOURCE_CONTINUE;
    }
    if (++waits_in_step > waits_per_step) fail_step("the step is stuck");
    switch (current_session) {
    case session::first:
        first_session_wait();
        break;
    case session::second:
        second_session_wait();
        break;
    case session::score_menu:
        score_menu_wait();
        break;
    }
    return G_SOURCE_CONTINUE;
}

void watch_the_game()
{
    term_window& main = term_windows[main_window_index];
    game_requests = main.terminal.handle_request;
    main.terminal.handle_request = watch_requests;
    g_timeout_add(2, drive, nullptr);
}

void start_program(const std::string& program)
{
    home_directory = fs::path(program).parent_path();
    answer_message_boxes();
    if (start_front_end(program.c_str(), "") != 0) fail_step("the program did not start");
    if (!pump_until(
            [] { return gtk_widget_get_mapped(term_windows[main_window_index].window_handle) != 0; },
            10000))
        fail_step("the window did not show");
    // The game seeds itself from the clock only when nothing seeded it.
    seed_random(play_seed);
    random_state.quick_mode = 0;
    watch_the_game();
}

void play_second_session(const std::string& program)
{
    current_session = session::second;
    start_program(program);
    std::ifstream saved(home_directory / "savefile.txt");
    std::string path;
    std::getline(saved, path);
    start_from_command_line(path.c_str());
    fail_step("the game returned to the test");
}

void look_at_the_score_list(const std::string& program)
{
    current_session = session::score_menu;
    start_program(program);
    // No game waits for keys here: the step begins at once.
    score_menu_wait();
    if (!pump_until([] { return false; }, 5000)) fail_step("the window stayed open");
    std::_Exit(1);
}

void play_first_session(const std::string& program)
{
    start_program(program);
    GtkWidget* item = find_menu_item(menu_file_new);
    if (!item) fail_step("the File menu has no New");
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    fail_step("the game returned to the test");
}

std::string write_home(const char* name)
{
    std::string program = make_program_home_owning(name, {"apex", "save", "user"});
    fs::path home = fs::path(program).parent_path();
    std::ofstream(fs::path(program).replace_extension(".INI"), std::ios::binary)
        << "[Durnhal]\r\nGraphics=0\r\n";
    // No more prompts, no haggling, doors opened by walking into them, and
    // items picked up only when asked.
    std::ofstream(home / "lib" / "user" / "user.prf")
        << "Y:auto_more\nY:quick_messages\nY:auto_haggle\nY:easy_alter\nY:easy_open\n"
           "X:always_pickup\nX:carry_query_flag\n";
    return program;
}

}  // namespace

TEST(PlayThrough, AGameFromTheFirstKeyToTheScoreList)
{
    std::string program = write_home("play-through");
    fs::path home = fs::path(program).parent_path();
    auto progress = [&] {
        std::ifstream file(home / "progress.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_EXIT(play_first_session(program), testing::ExitedWithCode(0), "");
    ASSERT_NE(progress().find("play_4_saved"), std::string::npos) << progress();
    EXPECT_EXIT(play_second_session(program), testing::ExitedWithCode(0), "");
    ASSERT_NE(progress().find("play_6_scores"), std::string::npos) << progress();
    EXPECT_EXIT(look_at_the_score_list(program), testing::ExitedWithCode(0), "");
    EXPECT_NE(progress().find("the score list left"), std::string::npos) << progress();

    // The score file holds the dead character.
    std::ifstream scores(home / "lib" / "apex" / "scores.raw", std::ios::binary);
    score_entry entry{};
    bool found = false;
    while (scores.read(reinterpret_cast<char*>(&entry), sizeof entry))
        found = found || std::strncmp(entry.name, hero_name, sizeof entry.name) == 0;
    EXPECT_TRUE(found);
}
