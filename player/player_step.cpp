/*
 * Moves the player by one grid per call and chains such steps into a run. step_player is a ladder
 * of numbered cases: a fight, a hold, a door or a wall ends the step early, and what is left moves
 * the player and then settles searching, pick-up and the terrain entered. A run keeps its state in
 * the player record's run fields: advance_running fills them through begin_running, and on later
 * calls test_run_stop picks the next direction before step_player is called. Running judges
 * terrain by remembered grids and their mimics, while the step itself acts on the real terrain.
 */
#include "player/player_step.h"

#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "player/floor_pickup.h"
#include "player/melee.h"
#include "player/searching.h"
#include "player/terrain_actions.h"
#include "player/timed_effects.h"
#include "player/trap_springing.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/random.h"

// One index up turns 45 degrees to the left, one down to the right: around direction 6, at home
// 11, lie 9 at index 12 and 3 at index 10. The homes of the eight directions are 4 to 11, so the
// offsets used below, at most 3 either way, stay inside the 17 entries.
const int run_cycle[17] = {1, 2, 3, 6, 9, 8, 7, 4, 1, 2, 3, 6, 9, 8, 7, 4, 1};
const int run_cycle_home[10] = {0, 8, 9, 10, 7, 0, 11, 6, 5, 4};

namespace {

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Directions 0 and 5 have the home 0, from which run_cycle[i - 1] would read before the table, so
// the run code turns them away with this test first.
bool is_running_direction(int direction)
{
    return direction >= 1 && direction <= 9 && direction != 5;
}

int terrain_at(int y, int x)
{
    return grid_terrain[y][x];
}

// Running looks at the mimic so that a run does not stop for, and so betray, terrain that still
// shows as something else. A number outside the table comes back unchanged.
int mimic_of(int terrain)
{
    if (!terrain_defs || !limits_record || terrain < 0 || terrain >= limits_record->terrain_count)
        return terrain;
    return terrain_defs[terrain].mimic;
}

bool remembered(int y, int x)
{
    return grid_info[y][x] & GRID_REMEMBERED;
}

// Terrain without TF_HIT_TRAP still counts when its record has a spell or a trap method.
bool holds_trap(int terrain)
{
    if (terrain_has(terrain, TF_HIT_TRAP)) return true;
    if (!terrain_defs || !limits_record || terrain < 0 || terrain >= limits_record->terrain_count)
        return false;
    return terrain_defs[terrain].spell != 0 || terrain_defs[terrain].trap_method != 0;
}

void learn_grid(int y, int x)
{
    grid_info[y][x] |= GRID_REMEMBERED;
    redraw_grid(y, x);
}

// An unremembered or off-level grid is not a wall here, so false can mean open or unknown.
bool test_run_wall(int direction, int y, int x)
{
    y += direction_dy[direction];
    x += direction_dx[direction];
    return is_level_grid(y, x) && remembered(y, x) &&
           terrain_has(mimic_of(terrain_at(y, x)), TF_WALL);
}

// True for a remembered grid whose mimic lacks TF_RUN, which is where test_run_stop ends the run.
// Unknown grids give false, so a run can go on into unexplored ground.
bool test_run_open(int direction, int y, int x)
{
    y += direction_dy[direction];
    x += direction_dx[direction];
    return is_level_grid(y, x) && remembered(y, x) &&
           !terrain_has(mimic_of(terrain_at(y, x)), TF_RUN);
}

bool test_run_unknown(int direction, int y, int x)
{
    y += direction_dy[direction];
    x += direction_dx[direction];
    return !is_level_grid(y, x) || !remembered(y, x);
}

bool pile_has_noticed_item(int y, int x)
{
    if (!item_list) return false;
    int guard = item_list_capacity;
    // The guard allows at most as many steps as the list has entries, so even a chain that loops
    // back on itself ends.
    for (int i = grid_item[y][x]; i > 0 && i < item_list_capacity && guard-- > 0;
         i = item_list[i].next_in_pile) {
        if (item_list[i].noticed) return true;
    }
    return false;
}

bool visible_monster_at(int y, int x)
{
    int index = grid_monster[y][x];
    return index > 0 && monster_list && index < monster_list_capacity &&
           monster_list[index].race != 0 && monster_list[index].visible;
}

// Only terrain with TF_NOTICE can stop a run. The two ignore options apply just to terrain that
// can be walked on, so a door that blocks the way still counts.
bool interesting_terrain(int terrain)
{
    if (!terrain_has(terrain, TF_NOTICE)) return false;
    if (terrain_has(terrain, TF_MOVE)) {
        if (option_on(OPT_run_ignore_doors) && terrain_has(terrain, TF_DOOR) &&
            terrain_has(terrain, TF_CLOSE))
            return false;
        if (option_on(OPT_run_ignore_stairs) && terrain_has(terrain, TF_STAIRS)) return false;
    }
    return true;
}

}  // namespace

const char* terrain_mimic_name(int terrain)
{
    int mimic = mimic_of(terrain);
    if (!terrain_names || !terrain_defs || !limits_record || mimic < 0 ||
        mimic >= limits_record->terrain_count)
        return "";
    // The player reads the display name; the record name is the file's key.
    const terrain_def& def = terrain_defs[mimic];
    return terrain_names + (def.display_name ? def.display_name : def.name);
}

// Terrain with neither TF_MOVE nor TF_EASY_CLIMB holds the player. Finding this out on a grid not
// yet remembered springs its trap, if it has one, and puts it on the map. Directions 0 and 5 do
// not leave the grid and so are never held.
bool check_held_by_terrain(int* direction)
{
    if (*direction == 0 || *direction == 5) return false;
    int y = player.grid_y, x = player.grid_x;
    int terrain = terrain_at(y, x);
    if (terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_EASY_CLIMB)) return false;
    interrupt_player(false);
    if (!remembered(y, x)) {
        if (holds_trap(terrain)) spring_trap_at(y, x);
        learn_grid(y, x);
    }
    *direction = 0;
    return true;
}

// The order of the cases matters: a held player can still strike, because the monster test comes
// before the hold test. terrain is read once at the start, so the cases after the move judge the
// grid as it was before the player entered. jumping skips case 4 and flips the pick-up choice
// given to handle_floor_pile: true with always_pickup off, false with it on.
void step_player(int direction, bool jumping)
{
    if (direction < 0 || direction > 9) return;
    int y = player.grid_y + direction_dy[direction];
    int x = player.grid_x + direction_dx[direction];
    if (!is_level_grid(y, x)) return;
    int terrain = terrain_at(y, x);
    int here = terrain_at(player.grid_y, player.grid_x);

    // 1.
    bool climb = (!terrain_has(terrain, TF_MOVE) && terrain_has(terrain, TF_EASY_CLIMB)) ||
                 (!terrain_has(terrain, TF_MUST_CLIMB) && terrain_has(here, TF_MUST_CLIMB));

    // 2. A monster in the way is attacked.
    int occupant = grid_monster[y][x];
    if (occupant > 0 && monster_list && occupant < monster_list_capacity &&
        !(monster_list[occupant].marks & MARK_HIDDEN)) {
        strike_monster_at(y, x);
        return;
    }

    // 3.
    if (check_held_by_terrain(&direction)) return;

    // 4. A door or a known trap in the way is worked instead.
    if (option_on(OPT_easy_alter) && !jumping && remembered(y, x) &&
        (terrain_has(terrain, TF_DISARM) ||
         (!terrain_has(terrain, TF_MOVE) && !terrain_has(terrain, TF_EASY_CLIMB) &&
          (terrain_has(terrain, TF_BASH) || terrain_has(terrain, TF_OPEN))))) {
        // The 99 repeats are filled in only when no repeat or count is set, so a number already
        // given is kept.
        if (player.command_repeat == 0 && option_on(OPT_always_repeat) && player.command_count <= 0) {
            player.command_repeat = 99;
            player.command_count = 0;
        }
        alter_adjacent();
        return;
    }

    // 5. Blocked.
    if (!terrain_has(terrain, TF_MOVE) &&
        (!terrain_has(terrain, TF_EASY_CLIMB) || !remembered(y, x))) {
        // Climbable terrain that is not remembered also lands here: the first try only learns the
        // grid, and a later one can climb it.
        interrupt_player(false);
        if (!remembered(y, x)) {
            if (holds_trap(terrain)) spring_trap_at(y, x);
            show_message_format("%sが行く手をはばんでいるようだ。", terrain_mimic_name(terrain));
            learn_grid(y, x);
        } else {
            show_message_format("%sが行く手をはばんでいる。", terrain_mimic_name(terrain));
        }
        return;
    }

    // 6. The first turn of a climb only starts it.
    if (climb && player.climbing_direction != direction) {
        // A climb takes two calls. A first step towards 8 stores 8, sets up one repeat of ';' in
        // that direction and returns; the second finds the same 8 and moves. Climbing another way
        // instead starts over. The message names the terrain ahead if it is the climbable one,
        // else the one being left.
        int named = terrain_has(terrain, TF_EASY_CLIMB) ? terrain : here;
        show_message_format("%sに登っている。", terrain_mimic_name(named));
        player.climbing_direction = static_cast<std::uint8_t>(direction);
        player.command_key = ';';
        player.command_repeat = 1;
        player.command_direction = static_cast<std::int16_t>(direction);
        return;
    }

    // 7.
    exchange_grid_occupants(player.grid_y, player.grid_x, y, x);
    player.climbing_direction = 0;

    // 8.
    if (player.perception >= 50 || random_below(50 - player.perception) == 0)
        search_nearby_grids();

    // 9. Outside searching mode the next turn is a stay on the new grid.
    if (!player.searching_mode) {
        player.command_key = option_on(OPT_always_pickup) ? 'g' : ',';
        player.command_repeat = 1;
        player.command_direction = 5;
    } else {
        if (!terrain_has(terrain, TF_FILLED))
            set_stamina_level(player.stamina + 30 - player.stamina_cost);
        // Searching mode adds this search to the roll of case 8, whose chance is 1 in (50 -
        // perception): 1 in 20 at 30. From 50 up it is certain, and random_below is not called
        // with 0 or less.
        search_nearby_grids();
    }

    // 10.
    handle_floor_pile(option_on(OPT_always_pickup) != jumping);

    // 11. A shop entrance.
    if (terrain_has(terrain, TF_ENTER)) {
        // Zeroing the energy also overrides the 100 that advance_running sets before its step.
        interrupt_player(false);
        player.queued_command = '_';
        player.command_energy = 0;
    }

    // 12.
    if (holds_trap(terrain)) {
        // At most one of these three acts: a trap goes before a secret, and a secret before
        // TF_KILL_MOVE, even if the terrain has several of them.
        interrupt_player(false);
        spring_trap_at(y, x);
    } else if (terrain_has(terrain, TF_SECRET)) {
        reveal_secret_terrain(y, x);
    } else if (terrain_has(terrain, TF_KILL_MOVE)) {
        const char* text = terrain_texts ? terrain_texts + terrain_defs[terrain].text : "";
        if (terrain_defs[terrain].text != 0 && *text) show_message(text);
        apply_grid_action(y, x, TF_KILL_MOVE);
    }

    // 13.
    if (!remembered(y, x) && (terrain_has(terrain, TF_SHALLOW) || terrain_has(terrain, TF_DEEP) ||
                              terrain_has(terrain, TF_FILLED))) {
        show_message_format("%sの中にいるようだ。", terrain_mimic_name(terrain));
        learn_grid(y, x);
    }
}

// Looks for walls diagonally ahead on both sides, from the player's grid (near) and, failing that,
// from the next one (deep). Walls on both sides mean a corridor and clear run_in_open.
// run_previous_direction may then be tilted so that the next scan is centred on a bend: running
// towards 6 with a wall two grids ahead, a near wall at 9 and only a deep one at 3, it becomes
// run_cycle[9], which is 2.
void begin_running(int direction)
{
    if (!is_running_direction(direction)) return;
    int i = run_cycle_home[direction];
    int y = player.grid_y, x = player.grid_x;
    int ry = y + direction_dy[direction], rx = x + direction_dx[direction];

    player.run_direction = player.run_previous_direction = static_cast<std::int16_t>(direction);
    player.run_in_open = 1;
    player.run_gap_left = player.run_gap_right = 0;

    bool deep_left = false, near_left = false, deep_right = false, near_right = false;
    if (test_run_wall(run_cycle[i + 1], y, x)) {
        player.run_gap_left = 1;
        near_left = true;
    } else if (test_run_wall(run_cycle[i + 1], ry, rx)) {
        player.run_gap_left = 1;
        deep_left = true;
    }
    if (test_run_wall(run_cycle[i - 1], y, x)) {
        player.run_gap_right = 1;
        near_right = true;
    } else if (test_run_wall(run_cycle[i - 1], ry, rx)) {
        player.run_gap_right = 1;
        deep_right = true;
    }

    if (!(player.run_gap_left && player.run_gap_right)) return;
    player.run_in_open = 0;
    if (direction & 1) {
        // A diagonal run leans one index away from the side whose wall is only deep: towards 9,
        // with a deep wall at 8 and a near one at 6, the scan is centred on 6.
        if (deep_left && !deep_right)
            player.run_previous_direction = static_cast<std::int16_t>(run_cycle[i - 1]);
        else if (deep_right && !deep_left)
            player.run_previous_direction = static_cast<std::int16_t>(run_cycle[i + 1]);
    } else if (test_run_wall(direction, ry, rx)) {
        if (near_left && !near_right)
            player.run_previous_direction = static_cast<std::int16_t>(run_cycle[i - 2]);
        else if (near_right && !near_left)
            player.run_previous_direction = static_cast<std::int16_t>(run_cycle[i + 2]);
    }
}

// More than a test: it also sets the directions and wall flags for the coming step, so call it
// once per step, after begin_running has filled the state.
bool test_run_stop()
{
    int previous = player.run_previous_direction;
    if (!is_running_direction(previous)) return true;
    int h = run_cycle_home[previous];
    // A diagonal step brings five new neighbours, a straight one three: for 9 the scan covers 3,
    // 6, 9, 8 and 7, for 6 only 3, 6 and 9.
    int most = (previous & 1) ? 2 : 1;
    int option = 0, option2 = 0, check = 0;
    int py = player.grid_y, px = player.grid_x;

    // 1. The grids ahead and beside.
    for (int k = -most; k <= most; ++k) {
        int d = run_cycle[h + k];
        int y = py + direction_dy[d], x = px + direction_dx[d];
        if (!is_level_grid(y, x)) continue;
        if (visible_monster_at(y, x) || pile_has_noticed_item(y, x)) return true;
        bool known = remembered(y, x);
        if (known && interesting_terrain(mimic_of(terrain_at(y, x)))) return true;
        // Unknown grids count as open. A corridor run copes with one opening or with two that
        // touch; a third, or two apart, is a fork and ends it.
        if (!known || !(grid_info[y][x] & GRID_BLOCKS_SIGHT)) {
            if (player.run_in_open) {
            } else if (option == 0) {
                option = d;
            } else if (option2 != 0) {
                return true;
            } else if (option != run_cycle[h + k - 1]) {
                return true;
            } else if (d & 1) {
                // Whichever is met first, option ends as the straight way, option2 as the diagonal
                // beside it, and check as the diagonal on option's other side. With 6 and 9 open
                // around 6, check is run_cycle[10], which is 3.
                check = run_cycle[h + k - 2];
                option2 = d;
            } else {
                check = run_cycle[h + k + 1];
                option2 = option;
                option = d;
            }
        } else if (player.run_in_open) {
            if (k < 0) player.run_gap_right = 1;
            if (k > 0) player.run_gap_left = 1;
        }
    }

    if (player.run_in_open) {
        // 2. An open area: stop where a wall beside the path opens or closes.
        for (int k = -most; k < 0; ++k) {
            // A gap flag records that its side has shown a wall. The right side ends the run when
            // that wall gives way to an open or unknown grid, or when it shows a wall while the
            // left has one too. The second loop mirrors this.
            int d = run_cycle[h + k];
            if (test_run_unknown(d, py, px) || !test_run_wall(d, py, px)) {
                if (player.run_gap_right) return true;
            } else if (player.run_gap_left) {
                return true;
            }
        }
        for (int k = most; k > 0; --k) {
            int d = run_cycle[h + k];
            if (test_run_unknown(d, py, px) || !test_run_wall(d, py, px)) {
                if (player.run_gap_left) return true;
            } else if (player.run_gap_right) {
                return true;
            }
        }
    } else {
        // 3. A corridor.
        if (option == 0) return true;
        if (option2 == 0) {
            player.run_direction = player.run_previous_direction =
                static_cast<std::int16_t>(option);
        } else if (option_on(OPT_run_use_corners) && !option_on(OPT_run_cut_corners)) {
            player.run_direction = static_cast<std::int16_t>(option);
            player.run_previous_direction = static_cast<std::int16_t>(option2);
        } else {
            int oy = py + direction_dy[option], ox = px + direction_dx[option];
            // Known walls beyond the straight grid, towards both option and check, prove a plain
            // corner. Otherwise it may be a fork, and the run goes on only with run_use_corners
            // set and the grids beyond, towards option and option2, still unknown.
            if (!test_run_wall(option, oy, ox) || !test_run_wall(check, oy, ox)) {
                if (option_on(OPT_run_use_corners) && test_run_unknown(option, oy, ox) &&
                    test_run_unknown(option2, oy, ox)) {
                    player.run_direction = static_cast<std::int16_t>(option);
                    player.run_previous_direction = static_cast<std::int16_t>(option2);
                } else {
                    return true;
                }
            } else if (option_on(OPT_run_cut_corners)) {
                player.run_direction = player.run_previous_direction =
                    static_cast<std::int16_t>(option2);
            } else {
                // The corner is walked in two steps: straight now, with the diagonal kept as the
                // centre of the next scan, which then finds the turn.
                player.run_direction = static_cast<std::int16_t>(option);
                player.run_previous_direction = static_cast<std::int16_t>(option2);
            }
        }
    }

    // 4.
    return test_run_open(player.run_direction, py, px);
}

void advance_running(int direction)
{
    if (direction != 0) {
        if (!is_running_direction(direction)) return;
        // The first step is taken without test_run_stop, so a run can start beside something that
        // would otherwise stop it.
        begin_running(direction);
        player.run_steps = player.command_count ? player.command_count : 1000;
        player.pending_update |= UPDATE_LIGHT;
    } else if (test_run_stop()) {
        interrupt_player(false);
        return;
    }
    player.run_steps--;
    player.command_energy = 100;
    // The step uses run_direction, not the argument, because test_run_stop may just have turned
    // the run.
    step_player(player.run_direction, false);
}
