/*
 * Drives a game from start-up to exit. run_game prepares the terminal, savefile, random numbers,
 * character and preferences; play_levels then plays one level after another until the player quits
 * or dies, and finish_game takes over. Within a level, run_game_turn hands out energy, lets the
 * player and monsters act, ticks the world and advances the turn counter. The parts talk through
 * shared `player` fields: `command_energy` is the cost of a command, `leaving` ends the level,
 * `playing` and `is_dead` end the game, and the `pending_` masks gather work for
 * run_pending_handlers.
 */
#include "game/game_loop.h"

#include <ctime>
#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/character_creation.h"
#include "game/character_names.h"
#include "game/command_dispatch.h"
#include "game/energy_table.h"
#include "game/game_ending.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "game/savefile_lock.h"
#include "game/savefile_reader.h"
#include "game/world_tick.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/dynamic_grids.h"
#include "level/field_of_view.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/noise_scent.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/monster_turns.h"
#include "monsters/monster_visibility.h"
#include "objects/artifact_generator.h"
#include "objects/flavors.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/book_commands.h"
#include "player/movement_commands.h"
#include "player/pending_changes.h"
#include "player/player_step.h"
#include "player/targets.h"
#include "player/timed_effects.h"
#include "screens/interface_commands.h"
#include "screens/option_table.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/runtime.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int TERRAIN_UP_STAIRCASE = 6;
constexpr int TERRAIN_DOWN_STAIRCASE = 7;
constexpr int LIST_MARGIN = 32;
// Handed to the item list as well as to the monster list.
constexpr int MONSTER_SQUEEZE = 64;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// A true result also proves that the dungeon table and the limits are loaded, so callers may use
// both without testing again.
bool is_location(int location)
{
    return dungeon_defs && limits_record && location >= 0 &&
           location < limits_record->dungeon_count;
}

void place_cursor_on_player()
{
    move_cursor_to_grid(player.grid_y, player.grid_x);
}

// Called after each phase of a game turn, so that the player sees what one phase changed before
// the next begins.
void settle_after_phase()
{
    run_pending_handlers();
    place_cursor_on_player();
    if (option_on(OPT_fresh_after)) refresh_terminal();
}

// Each list has two tests. With a limit of 1024, a count of 993 is nearly full (993 + 32 > 1024)
// and the squeeze is called with 64. A top more than 32 above the count means many holes, and the
// squeeze is called with 0.
void compact_lists()
{
    int monsters = limits_record ? limits_record->monster_list_size : monster_list_capacity;
    if (monster_list) {
        if (monster_count + LIST_MARGIN > monsters) squeeze_monster_list(MONSTER_SQUEEZE);
        if (monster_count + LIST_MARGIN < monster_list_top) squeeze_monster_list(0);
    }
    int items = limits_record ? limits_record->item_list_size : item_list_capacity;
    if (item_list) {
        if (item_count + LIST_MARGIN > items) squeeze_item_list(MONSTER_SQUEEZE);
        if (item_count + LIST_MARGIN < item_list_top) squeeze_item_list(0);
    }
}

// The terrain a trap check reads: a bridge or cover hides what it names.
int trap_terrain_under_player()
{
    int terrain = grid_terrain[player.grid_y][player.grid_x];
    if (terrain_has(terrain, TF_BRIDGED) || terrain_has(terrain, TF_COVERED))
        terrain = terrain_defs[terrain].mimic;
    return terrain;
}

// A lost or resting turn wins back stamina, except in a filled grid.
void recover_stamina(int amount)
{
    // The terrain's cost is taken off the gain: an amount of 60 with a cost of 20 adds 40, and a
    // cost above the amount lowers stamina.
    int terrain = grid_terrain[player.grid_y][player.grid_x];
    if (!terrain_has(terrain, TF_FILLED))
        set_stamina_level(player.stamina + amount - player.stamina_cost);
}

bool recovered_fully()
{
    return player.hit_points >= player.max_hit_points && player.mana >= player.max_mana;
}

// A running recall counts too, so a rest with count -2 goes on until the recall timer has run out.
bool ailments_gone()
{
    return player.blind_timer == 0 && player.confusion_timer == 0 && player.poison_timer == 0 &&
           player.fear_timer == 0 && player.stun_level == 0 && player.cut_level == 0 &&
           player.slow_timer == 0 && player.paralysis_timer == 0 &&
           player.hallucination_timer == 0 && player.recall_timer == 0;
}

// Handles the open-ended rests only; a positive count is run down by take_player_turn. Count -1
// ends when hit points and mana are full, -2 also waits for ailments_gone, and both need stamina
// above 500.
void check_resting()
{
    if (player.rest_count >= 0) return;
    int terrain = trap_terrain_under_player();
    // Terrain with a trap method or a spell breaks the rest at once, however little has been
    // recovered, unless it carries TF_HIT_TRAP. So does a stamina cost above 20.
    bool trap = terrain_defs && terrain >= 0 && terrain < limits_record->terrain_count &&
                !terrain_has(terrain, TF_HIT_TRAP) &&
                (terrain_defs[terrain].trap_method != 0 || terrain_defs[terrain].spell != 0);
    if (trap || player.stamina_cost > 20) {
        interrupt_player(false);
        return;
    }
    if (player.rest_count == -1 && recovered_fully() && player.stamina > 500)
        interrupt_player(false);
    else if (player.rest_count == -2 && recovered_fully() && ailments_gone() &&
             player.stamina > 500)
        interrupt_player(false);
}

// The game turn of the last look for a key while resting.
std::int32_t last_rest_key_look = 0;

// A key pressed during a run, a repeated command or a rest stops that action. The key is thrown
// away with everything else waiting, so it does not run as a command of its own.
void check_keyboard_interruption()
{
    if (option_on(OPT_avoid_abort)) return;
    // A rest looks once in 128 game turns.  The player's turns fall on one
    // residue of the game turn, which may never be a multiple of 128, so the
    // look is due by the turns passed since the last one.
    bool rest_look = player.rest_count != 0 &&
                     (game_turn - last_rest_key_look >= 128 || game_turn < last_rest_key_look);
    // A game turn below the remembered one also makes a look due, so a counter that starts over
    // cannot block the looks.
    if (rest_look) last_rest_key_look = game_turn;
    bool busy = player.run_steps != 0 || player.command_repeat != 0 || rest_look;
    if (!busy) return;
    char key = 0;
    take_key(&key, 0, 0);
    if (key == 0) return;
    flush_terminal_keys();
    request_input_flush();
    interrupt_player(false);
    show_message("中断しました。");
}

void after_command_spent_energy()
{
    // Singing raises the charge to a full turn: a command that cost 50 is charged as 100.
    if (player.current_song) {
        sustain_current_song();
        player.command_energy = 100;
    }
    player.energy = static_cast<std::int16_t>(player.energy - player.command_energy);
    if (player.hallucination_timer) player.pending_redraw |= REDRAW_MAP;
    // The flag is lowered first and raised again only when a shimmering monster turns up. A level
    // without one therefore skips the pass until something else sets the flag.
    if (!option_on(OPT_avoid_other) && shimmer_pass_pending && monster_list) {
        shimmer_pass_pending = 0;
        for (int i = 1; i < monster_list_top; ++i) {
            const monster& creature = monster_list[i];
            if (creature.race == 0 || !monster_defs) continue;
            if (monster_defs[creature.race].flags1 &
                (race_flag1_attr_multi | race_flag1_attr_metal)) {
                shimmer_pass_pending = 1;
                redraw_grid(creature.y, creature.x);
            }
        }
    }
    // Detection fades in two steps. A monster whose mark is still fresh stays detected and keeps
    // the recheck pending; clear_fresh_detections then removes the freshness, so the next command
    // that spends energy drops the detection and works out visibility again.
    if (detection_recheck_pending && monster_list) {
        detection_recheck_pending = 0;
        for (int i = 1; i < monster_list_top; ++i) {
            monster& creature = monster_list[i];
            if (creature.race == 0 || !(creature.marks & MARK_DETECTED)) continue;
            if (creature.marks & MARK_FRESH_DETECTION)
                detection_recheck_pending = 1;
            else {
                creature.marks &= static_cast<std::uint16_t>(~MARK_DETECTED);
                refresh_monster_visibility(i, false);
            }
        }
    }
}

// Runs after after_command_spent_energy in each pass of the command loop, so a detection survives
// the check made for the very command that caused it.
void clear_fresh_detections()
{
    if (!detection_marks_pending) return;
    detection_marks_pending = 0;
    if (!monster_list) return;
    for (int i = 1; i < monster_list_top; ++i)
        monster_list[i].marks &= static_cast<std::uint16_t>(~MARK_FRESH_DETECTION);
}

// Requests are cancelled where stairs make no sense: none down at a quest depth or the bottom, and
// none at all at the top depth or with the option off. If both remain, the down staircase wins.
// Both requests are cleared at the end, so they cannot act on a later level.
void place_arrival_staircase()
{
    int here = player.dungeon;
    if (!is_location(here)) {
        player.create_up_stair = player.create_down_stair = 0;
        return;
    }
    if (is_quest_depth(player.depth) || player.depth == get_dungeon_bottom_depth(here))
        player.create_down_stair = 0;
    if (player.depth == get_dungeon_top_depth(here) || !option_on(OPT_dungeon_stair))
        player.create_up_stair = player.create_down_stair = 0;
    if ((player.create_up_stair || player.create_down_stair) &&
        can_alter_grid(player.grid_y, player.grid_x)) {
        remove_items_at(player.grid_y, player.grid_x);
        change_grid_terrain(
            player.grid_y, player.grid_x,
            player.create_down_stair ? TERRAIN_DOWN_STAIRCASE : TERRAIN_UP_STAIRCASE);
    }
    player.create_up_stair = player.create_down_stair = 0;
}

// Answering no to the question whether to die revives the character and returns true; yes leaves
// him dead and returns false. After a revival `leaving` is set, and play_levels goes on to create
// a new level at the dungeon's top depth.
bool cheat_death()
{
    if (!ask_yes_no("死にますか? ")) {
        // The age becomes a count of cheated deaths. The first time social class is not 0, so both
        // are zeroed and the age rises to 1; the next time social class is already 0 and the age
        // goes on to 2.
        if (player.social_class) player.age = player.social_class = 0;
        player.age++;
        player.noscore |= NOSCORE_CHEATED_DEATH;
        show_message("ウィザードモードに念を送り、死を欺いた。");
        flush_message_line();
        player.is_dead = 0;
        player.hit_points = player.max_hit_points;
        player.mana = player.max_mana;
        player.hit_point_fraction = player.mana_fraction = 0;
        set_blind_timer(0);
        set_confused_timer(0);
        set_poisoned_timer(0);
        set_afraid_timer(0);
        set_paralysed_timer(0);
        set_hallucination_timer(0);
        set_stun_level(0);
        set_cut_level(0);
        set_food_level(14999);
        player.pending_update |= UPDATE_BONUSES;
        if (player.recall_timer) {
            show_message("張りつめた大気が流れ去った...");
            flush_message_line();
            player.recall_timer = 0;
        }
        std::strncpy(player.death_cause, "死の欺き", DEATH_CAUSE_SIZE - 1);
        player.death_cause[DEATH_CAUSE_SIZE - 1] = '\0';
        if (is_location(player.dungeon))
            player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(player.dungeon));
        player.leaving = 1;
        return true;
    }
    return false;
}

}  // namespace

// The order lets a stage raise work for the stages after it within the same call. Bits raised for
// an earlier stage wait for the next call.
void run_pending_handlers()
{
    if (player.pending_notice) handle_notice_flags();
    if (player.pending_update) handle_update_flags();
    if (player.pending_redraw) handle_redraw_flags();
    if (player.pending_window) handle_window_flags();
}

// Repeats until a command has spent energy or the level is being left, so free commands all fall
// within one turn. The grid, noise and scent updates after the loop therefore happen once a turn,
// not once a command.
void take_player_turn()
{
    check_resting();
    check_keyboard_interruption();
    // Searching comes back by itself once more than 20 game turns have passed since the last
    // disturbance.
    if (option_on(OPT_easy_search) && !player.searching_mode &&
        player.last_disturbance_turn < game_turn - 20) {
        player.searching_mode = 1;
        player.pending_update |= UPDATE_BONUSES;
        player.pending_redraw |= REDRAW_STATE;
    }

    player.command_energy = 0;
    while (player.command_energy == 0 && !player.leaving) {
        run_pending_handlers();
        place_cursor_on_player();
        if (option_on(OPT_fresh_before)) refresh_terminal();

        // The overflow slot is emptied before the next command, and the handlers run again to take
        // in what the drop changed.
        if (carried_items[OVERFLOW_SLOT].kind) {
            drop_overflow_item();
            run_pending_handlers();
        }

        if (player.queued_command == 0) player.item_list_open = 0;
        player.command_energy = 0;

        // The branches are in order of precedence: a player who cannot act loses the turn before
        // resting, running or repeating is considered, and a key is read only when none of them
        // applies.
        if (player.paralysis_timer || player.stun_level >= 100) {
            player.command_energy = 100;
            recover_stamina(30);
        } else if (player.rest_count != 0) {
            // Only a positive count runs down here. A negative one stays as it is until
            // check_resting or an interruption ends the rest.
            if (player.rest_count > 0) {
                player.rest_count--;
                player.pending_redraw |= REDRAW_STATE;
            }
            recover_stamina(60);
            player.command_energy = 100;
        } else if (player.run_steps != 0) {
            advance_running(0);
        } else if (player.command_repeat != 0) {
            message_line_busy = 0;
            put_line_at("", 0, 0);
            dispatch_command();
            // The command may have cleared the count itself. Without this second test it would
            // drop to -1, which is not 0, and the command would go on repeating.
            if (player.command_repeat != 0) {
                player.command_repeat--;
                player.pending_redraw |= REDRAW_STATE;
            }
        } else {
            refresh_tracked_lore();
            place_cursor_on_player();
            read_command(false);
            dispatch_command();
        }

        if (player.command_energy != 0) after_command_spent_energy();
        clear_fresh_detections();
    }

    process_dynamic_grids();
    update_noise_map();
    lay_scent();
    player.pack_exposure = 0;
}

void arrive_on_level()
{
    // A panel that starts beyond the last row and column cannot contain the player, so
    // keep_player_in_panel has to choose a new one.
    player.panel_row = LEVEL_HEIGHT;
    player.panel_col = LEVEL_WIDTH;
    // Commands and repeats left over from the previous level are dropped, so none of them runs on
    // in the new one.
    player.leaving = 0;
    player.command_key = 0;
    player.queued_command = 0;
    player.command_repeat = 0;
    player.command_count = 0;
    player.command_direction = 0;
    set_target_monster(0);
    track_monster_health(0);
    // Raising these flags makes each of the three passes run at least once on the new level.
    shimmer_pass_pending = 1;
    detection_marks_pending = 1;
    detection_recheck_pending = 1;
    interrupt_player(true);
    if (player.max_level < player.level) player.max_level = player.level;
    if (player.max_depth < player.depth) player.max_depth = player.depth;
    place_arrival_staircase();

    keep_player_in_panel();
    flush_message_line();
    quiet_recalc_depth++;
    clear_terminal();
    // Bonuses and light are settled by a first call, so that the view worked out by the second can
    // build on them.
    player.pending_update |= UPDATE_BONUSES | UPDATE_LIGHT | UPDATE_HIT_POINTS | UPDATE_MANA |
                             UPDATE_SPELLS | UPDATE_BOOKS;
    handle_update_flags();
    player.pending_update |= UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_DISTANCE;
    player.pending_redraw |= REDRAW_STATUS_LINE | REDRAW_STATUS_PANEL | REDRAW_MAP;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA | WINDOW_MONSTER_RECALL | WINDOW_OVERVIEW_MAP;
    handle_update_flags();
    handle_redraw_flags();
    handle_window_flags();
    quiet_recalc_depth--;

    // The character's values are requested once more, now that the quiet counter is back at its
    // old value.
    player.pending_update |= UPDATE_BONUSES | UPDATE_HIT_POINTS | UPDATE_MANA | UPDATE_SPELLS |
                             UPDATE_BOOKS | UPDATE_ROOM;
    run_pending_handlers();
    refresh_terminal();
    if (player.is_dead) return;
    if (is_location(player.dungeon) && player.depth > get_dungeon_top_depth(player.dungeon))
        show_level_feeling();
    object_generation_depth = player.depth;
    monster_generation_depth = player.depth;
}

// At speed 110 the gain is 10 a game turn, so reaching 100 from nothing takes ten of them. The
// player can act more than once in a turn while 100 or more remains. Any phase may end the level,
// which is why `leaving` is tested after each; the turn counter then stays where it is.
void run_game_turn()
{
    compact_lists();
    player.energy = static_cast<std::int16_t>(player.energy + energy_for_speed(player.speed));

    // Monsters with more energy than the player act before him.
    while (player.energy >= 100 && !player.leaving) {
        run_monsters_with_energy(static_cast<std::uint8_t>(player.energy + 1));
        if (!player.leaving) take_player_turn();
    }
    settle_after_phase();
    if (player.leaving) return;

    // The other monsters' pass; their turn marks are cleared for the next
    // game turn.
    run_monsters_with_energy(0);
    clear_monster_turn_marks();
    settle_after_phase();
    if (player.leaving) return;

    tick_world();
    settle_after_phase();
    if (player.leaving) return;

    game_turn++;
}

void play_level()
{
    arrive_on_level();
    if (player.is_dead) return;
    while (!player.leaving) run_game_turn();
}

void play_levels()
{
    while (true) {
        play_level();
        run_pending_handlers();
        // Target and health display refer to entries of the monster list, so they are reset before
        // that list is cleared.
        set_target_monster(0);
        track_monster_health(0);
        clear_view();
        // Ctrl-X: the level stays for the savefile.
        if (!player.playing && !player.is_dead) break;
        clear_item_list();
        clear_monster_list();
        flush_message_line();
        // Only a wizard, or a player with the cheating option, gets the question. If cheat_death
        // revives him, `is_dead` is 0 again and the test below lets the loop go on.
        if (player.playing && player.is_dead && (player.wizard || option_on(OPT_cheat_live)))
            cheat_death();
        if (player.is_dead) break;
        create_level();
    }
}

void run_game(bool new_game)
{
    screen_busy_count++;
    terminal_record* main_terminal = terminal_windows[0];
    // These checks rely on quit_program not returning, since the pointer is used right after them.
    if (!main_terminal) quit_program("メイン・ウィンドウが存在しません");
    activate_terminal(main_terminal);
    if (main_terminal->height < 24 || main_terminal->width < 80)
        quit_program("メイン・ウィンドウが小さすぎます");
    main_terminal->fixed_size = 1;
    set_cursor_visible(0);

    if (!lock_savefile()) quit_program(SAVEFILE_IN_USE_TEXT);
    if (!load_saved_character()) quit_program("セーブファイルが壊れています");
    // Without a saved character the game starts anew, even if the caller asked to continue.
    if (!has_saved_character) {
        new_game = true;
        level_ready = false;
    }
    if (player_options.base_name[0] == '\0')
        std::strncpy(player_options.base_name, "PLAYER", PLAYER_NAME_SIZE - 1);
    // Must come before the seeds below are drawn, or they would not depend on the clock.
    if (random_state.quick_mode) {
        seed_random(static_cast<std::uint32_t>(std::time(nullptr)));
        random_state.quick_mode = 0;
    }
    if (new_game) {
        level_ready = false;
        player.depth = 0;
        flavor_seed = random_below(268435456u);
        town_seed = random_below(268435456u);
        // Fresh artifacts are unknown ones; otherwise what an earlier
        // character of this savefile learned of them stays.
        if (option_on(OPT_reseed_artifacts)) {
            artifact_seed = random_below(268435456u);
            clear_knowledge_records();
        }
        create_character();
        // After creation, whose birth options say which slots are random.
        run_artifact_randomizer(artifact_seed);
        game_turn = 1;
    }
    derive_base_name(savefile_path[0] == '\0');
    // Locked a second time, because after creation and derive_base_name the savefile path may
    // differ from the one locked above.
    if (!lock_savefile()) quit_program(SAVEFILE_IN_USE_TEXT);

    put_line_at("お待ち下さい...", 0, 0);
    refresh_terminal();
    if (wizard_start_flag && confirm_wizard_mode()) player.wizard = 1;
    assign_all_flavors();

    // Marks the race of each zone's guardian. is_location(0) serves as the test that the dungeon
    // table is loaded and not empty; race numbers of 0 or beyond the table are passed over.
    if (option_on(OPT_adult_campaign) && is_location(0) && monster_defs) {
        for (int d = 0; d < limits_record->dungeon_count; ++d) {
            for (const level_zone& zone : dungeon_defs[d].zones) {
                if (zone.guardian > 0 && zone.guardian < limits_record->race_count)
                    monster_defs[zone.guardian].flags1 |= RF1_GUARDIAN;
            }
        }
    }

    restore_default_glyphs();
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA | WINDOW_MESSAGES | WINDOW_MONSTER_RECALL;
    handle_window_flags();
    load_startup_prefs();
    // The forced key sets come after the preference files, so those cannot undo them. With both
    // flags set, the roguelike keys win.
    if (force_original_flag) player_options.options[OPT_rogue_like_commands] = 0;
    if (force_roguelike_flag) player_options.options[OPT_rogue_like_commands] = 1;
    send_terminal_request(request_apply_settings, 0);
    // A level restored from the savefile is kept; a new game has cleared the flag and gets a fresh
    // one.
    if (!level_ready) create_level();

    character_ready = 1;
    if (screen_busy_count > 0) screen_busy_count--;
    player.playing = 1;
    // A savefile can hold a character with negative hit points. Marked dead here, he leaves
    // play_level before any game turn runs.
    if (player.hit_points < 0) player.is_dead = 1;

    play_levels();
    finish_game();
    quit_program(nullptr);
}
