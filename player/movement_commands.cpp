/*
 * Turns movement keys into changes of the player record and calls to the step, run and search
 * code. Commands that take time set command_energy, and walking, staying and searching also turn a
 * typed count into repeats. Walking and running first ask check_walk_blocked about the grid ahead,
 * so a known obstacle costs no turn. Resting and toggling the searching mode only set state and
 * raise pending bits; resting then has those bits handled at once.
 */
#include "player/movement_commands.h"

#include <cstdlib>
#include <cstring>

#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "player/direction_prompt.h"
#include "player/floor_pickup.h"
#include "player/pending_changes.h"
#include "player/player_step.h"
#include "player/searching.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Gives the terrain that the grid appears to be, so checks and messages based on it do not reveal
// a disguise. A terrain outside the table is returned unchanged.
int mimic_at(int y, int x)
{
    int terrain = grid_terrain[y][x];
    if (!terrain_defs || !limits_record || terrain < 0 || terrain >= limits_record->terrain_count)
        return terrain;
    return terrain_defs[terrain].mimic;
}

// Declared ahead because recover_stamina calls it before its definition.
int player_terrain();

// Staying, searching and resting win back stamina, except in a filled grid.
void recover_stamina(int amount)
{
    // The stamina cost is taken off the gain: an amount of 30 with a cost of 10 adds 20.
    if (!terrain_has(player_terrain(), TF_FILLED))
        set_stamina_level(player.stamina - player.stamina_cost + amount);
}

int player_terrain()
{
    return grid_terrain[player.grid_y][player.grid_x];
}

// The command now running is the first of the count, so a count of 5 leaves 4 repeats. With a
// count of 0 the repeats already under way are left alone.
void count_to_repetitions()
{
    if (player.command_count == 0) return;
    player.command_repeat = static_cast<std::int16_t>(player.command_count - 1);
    player.command_count = 0;
    player.pending_redraw |= REDRAW_STATE;
}

// The fast-moves option halves the cost, but not in searching mode.
std::int16_t quick_move_energy()
{
    return option_on(OPT_variant_fast_moves) && !player.searching_mode ? 50 : 100;
}

}  // namespace

// Despite its name, true means that the step may be tried. A grid off the level gives false
// without a message.
bool check_walk_blocked(int y, int x)
{
    if (!is_level_grid(y, x)) return false;
    int mimic = mimic_at(y, x);
    bool known = grid_info[y][x] & GRID_REMEMBERED;
    // An unremembered grid is let through, since refusing it would tell the player what lies
    // there. A grid with a monster passes too, whatever its terrain.
    if (!known || grid_monster[y][x] > 0 || terrain_has(mimic, TF_MOVE) ||
        terrain_has(mimic, TF_EASY_CLIMB))
        return true;
    // With easy_alter, moving into something that can be bashed or opened counts as a step worth
    // trying.
    if (option_on(OPT_easy_alter) && (terrain_has(mimic, TF_BASH) || terrain_has(mimic, TF_OPEN)))
        return true;
    show_message_format("行く手に%sがある！", terrain_mimic_name(mimic));
    return false;
}

void walk_or_jump(bool jumping)
{
    int direction = 0;
    if (!prompt_for_direction(&direction)) return;
    if (!check_walk_blocked(player.grid_y + direction_dy[direction],
                            player.grid_x + direction_dx[direction]))
        return;
    // Set before the confusion test, so a confused player turned toward a known obstacle still
    // spends the energy.
    player.command_energy = quick_move_energy();
    if (check_held_by_terrain(&direction)) {
        show_message_format("%sの中にいる。", terrain_mimic_name(player_terrain()));
    } else if (scramble_direction_if_confused(&direction)) {
        // The first check was for the direction typed; a scrambled one leads to another grid and
        // needs its own.
        if (!check_walk_blocked(player.grid_y + direction_dy[direction],
                                player.grid_x + direction_dx[direction]))
            return;
    }
    count_to_repetitions();
    step_player(direction, jumping);
}

void walk_one_step()
{
    walk_or_jump(false);
}

void jump_one_step()
{
    walk_or_jump(true);
}

// Confusion refuses the run at no cost, while being held by the terrain costs a full turn. Both
// are tested before the direction is asked for.
void start_running_command()
{
    if (player.confusion_timer) {
        show_message("混乱していて走れない！");
        return;
    }
    int held = 1;  // any real direction
    if (check_held_by_terrain(&held)) {
        player.command_energy = 100;
        show_message_format("%sの中にいる。", terrain_mimic_name(player_terrain()));
        return;
    }
    int direction = 0;
    if (!prompt_for_direction(&direction)) return;
    if (check_walk_blocked(player.grid_y + direction_dy[direction],
                           player.grid_x + direction_dx[direction]))
        advance_running(direction);
}

void stay_in_place(bool pickup)
{
    count_to_repetitions();
    player.command_energy = quick_move_energy();
    recover_stamina(30);
    // Above 24 the search is certain, and the test also keeps the argument of random_below at 1 or
    // more. A perception of 20 searches one time in 5.
    if (player.perception > 24 || random_below(25 - player.perception) == 0)
        search_nearby_grids();
    handle_floor_pile(pickup);
    // On terrain that can be entered, staying queues the '_' command and drops its own energy cost
    // to 0, so only the queued command can charge for the turn.
    if (terrain_has(player_terrain(), TF_ENTER)) {
        interrupt_player(false);
        player.queued_command = '_';
        player.command_energy = 0;
    }
}

void stay_default_pickup()
{
    stay_in_place(option_on(OPT_always_pickup));
}

void stay_opposite_pickup()
{
    stay_in_place(!option_on(OPT_always_pickup));
}

// Unlike staying, this searches every time and costs the full 100 whatever the fast-moves option
// says.
void search_in_place()
{
    count_to_repetitions();
    player.command_energy = 100;
    recover_stamina(30);
    search_nearby_grids();
}

void toggle_searching()
{
    // A song stops first, whichever way the mode is about to change.
    if (player.current_song) {
        player.current_song = 0;
        show_message("歌うのを止めた。");
    }
    if (player.searching_mode) {
        player.searching_mode = 0;
        player.last_disturbance_turn = game_turn;
        player.pending_redraw |= REDRAW_STATE;
    } else {
        player.searching_mode = 1;
        player.pending_redraw |= REDRAW_STATE | REDRAW_SPEED;
    }
    player.pending_update |= UPDATE_BONUSES;
}

void rest_player()
{
    int count = player.command_count;
    if (count <= 0) {
        // Room for four characters and the terminator, enough for 9999.
        char answer[5] = "&";
        if (!prompt_for_text("休憩 (0-9999, '*' で HP/MP, '&' で必要なだけ): ", answer,
                             sizeof answer))
            return;
        if (answer[0] == '&')
            count = -2;
        else if (answer[0] == '*')
            count = -1;
        else
            count = std::atoi(answer);
        // Text that is not a number reads as 0 and cancels. Typed negatives are refused too, as -1
        // and -2 stand for '*' and '&'.
        if (count == 0 || (count < 0 && answer[0] != '&' && answer[0] != '*')) return;
    }
    if (count > 9999) count = 9999;
    recover_stamina(60);
    player.command_energy = 100;
    player.rest_count = static_cast<std::int16_t>(count);
    // Cleared so that the count is spent as rest and not again as command repeats.
    player.command_count = 0;
    player.searching_mode = 0;
    player.pending_update |= UPDATE_BONUSES;
    player.pending_redraw |= REDRAW_STATE;
    handle_pending_changes();
    if (option_on(OPT_fresh_before)) refresh_terminal();
}
