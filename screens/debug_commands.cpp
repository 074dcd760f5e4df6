/*
 * Reads one key and runs the matching debug tool, some of them defined here and others in their
 * own subsystems. The tools share player.command_count as their argument: a typed count is a
 * quantity, distance, record number or level depending on the command. Some replace a missing
 * count with a default, while the level jump asks for it. Most act at the player's grid or
 * straight on the player record, and a level change is requested through `leaving`.
 */
#include "screens/debug_commands.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "effects/detection.h"
#include "effects/item_enchantment.h"
#include "effects/player_effects.h"
#include "effects/stat_changes.h"
#include "effects/teleportation.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/projection_paths.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_summoning.h"
#include "monsters/monster_visibility.h"
#include "objects/floor_piles.h"
#include "objects/item_description.h"
#include "objects/item_record.h"
#include "objects/object_generation.h"
#include "objects/object_knowledge.h"
#include "game/character_rolls.h"
#include "player/experience.h"
#include "player/pending_changes.h"
#include "player/targets.h"
#include "player/timed_effects.h"
#include "screens/debug_character_editor.h"
#include "screens/debug_grid_query.h"
#include "screens/debug_item.h"
#include "screens/debug_kind_menu.h"
#include "screens/debug_prompts.h"
#include "screens/help_browser.h"
#include "screens/interface_commands.h"
#include "screens/spoiler_files.h"
#include "support/format.h"
#include "support/key_codes.h"
#include "support/message_line.h"
#include "support/prompts.h"

namespace {

// The count typed before the command, or the default when none was.
int count_or(int fallback)
{
    // The default is written back to the player record, so later readers of command_count see the
    // same number that is returned.
    if (player.command_count < 1) player.command_count = static_cast<std::int16_t>(fallback);
    return player.command_count;
}

void drop_near_player(const item& object)
{
    scatter_item_near(object, -1, player.grid_y, player.grid_x);
    show_message("Allocated.");
}

// Yields an empty string when the tables are absent or the number is out of range, so the result
// can go straight into a message.
const char* dungeon_name(int location)
{
    if (dungeon_defs == nullptr || dungeon_names == nullptr || location < 0 ||
        location >= loaded_count(&limits_def::dungeon_count)) {
        return "";
    }
    return dungeon_names + dungeon_defs[location].display_name;
}

void add_debug_experience()
{
    // Without a count the gain is the present experience plus one: 500 asks for 501 more. The sum
    // is formed in long long because 2147483647 + 1 would overflow 32 bits; it is then capped at
    // INT32_MAX.
    const long long amount =
        player.command_count > 0 ? player.command_count : player.experience + 1LL;
    add_experience(static_cast<std::int32_t>(std::min<long long>(amount, INT32_MAX)));
}

// Race 0 marks an unused monster entry. The distance is the one stored in the record, not measured
// here.
bool live_within(const monster& record, int distance)
{
    return record.race != 0 && record.distance <= distance;
}

}  // namespace

void cure_everything()
{
    lift_all_curses();
    for (int stat : {STAT_STR, STAT_INT, STAT_WIS, STAT_CON, STAT_DEX, STAT_CHR}) mend_stat(stat);
    regain_lost_experience();
    // Hit points and mana are written directly, with their fractions cleared, while the timed
    // effects below go through their setters.
    player.hit_points = player.max_hit_points;
    player.hit_point_fraction = 0;
    player.mana = player.max_mana;
    player.mana_fraction = 0;
    set_blind_timer(0);
    set_confused_timer(0);
    set_poisoned_timer(0);
    set_afraid_timer(0);
    set_paralysed_timer(0);
    set_hallucination_timer(0);
    set_stun_level(0);
    set_cut_level(0);
    set_slowness_timer(0);
    set_food_level(14999);
    redraw_everything();
}

void teleport_to_target()
{
    // Without a valid target the command does nothing and says nothing.
    if (is_target_valid()) teleport_player_near_spot(player.target_grid_y, player.target_grid_x);
}

void create_debug_item()
{
    push_screen();
    const int kind = choose_object_kind();
    pop_screen();
    // Kind 0 means that nothing was chosen. The menu's screen has already been popped, so this
    // return leaves the display as it was.
    if (kind == 0) return;
    item object{};
    init_item_from_kind(object, kind);
    // Magic is rolled for the player's current depth, on an item already set up from its kind.
    roll_item_magic(object, player.depth, false, false, false);
    drop_near_player(object);
}

void create_debug_artifact()
{
    // The count reaches 9999; only a real record is made.
    item object{};
    if (make_artifact_item(object, player.command_count)) drop_near_player(object);
}

void reroll_hit_dice()
{
    const int die = player.hit_die;
    // Without a hit die no table lies within the bounds: nothing to roll.
    if (die < 1) return;
    roll_hit_point_table();
    // The flags must be raised before handle_pending_changes, which works them off at once, so the
    // new hit points do not wait for a later update.
    player.pending_update |= UPDATE_HIT_POINTS;
    player.pending_redraw |= REDRAW_HIT_POINTS;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    handle_pending_changes();
    // The last table entry is set against the die: with a die of 10 and an entry of 300, 300 * 200
    // / 500 gives 120. The division drops any remainder.
    show_message_format("Current Life Rating is %d/100.",
                        player.hit_point_table[PLAYER_LEVEL_MAX - 1] * 200 / (50 * die));
}

// Picks a dungeon first in the campaign, then a level counted from that dungeon's top, and leaves
// for it. A typed count answers the first of these questions and saves its prompt.
void jump_to_level()
{
    if (player_options.options[OPT_adult_campaign]) {
        // At least 1, so that the upper bound dungeons - 1 is never below 0 and the clamp keeps
        // valid limits.
        const int dungeons = std::max(loaded_count(&limits_def::dungeon_count), 1);
        if (player.command_count < 1) {
            char prompt[48];
            format_text(prompt, sizeof prompt, "Jump to dungeon (0-%d): ", dungeons - 1);
            long value = 0;
            if (!prompt_debug_number(prompt, player.dungeon, 10, 0, dungeons - 1, &value)) return;
            player.command_count = static_cast<std::int16_t>(value);
        }
        const int chosen = std::clamp<int>(player.command_count, 0, dungeons - 1);
        show_message_format("You jump to %s.", dungeon_name(chosen));
        player.dungeon = static_cast<std::uint16_t>(chosen);
        // Cleared because the count was used up by the dungeon: left at 3, it would also be taken
        // as level 3 below.
        player.command_count = 0;
    }
    const int top = get_dungeon_top_depth(player.dungeon);
    // Read after the dungeon may have changed, so the range belongs to the new one. A bottom above
    // the top gives 0 levels rather than a negative range.
    const int levels = std::max(get_dungeon_bottom_depth(player.dungeon) - top, 0);
    if (player.command_count < 1) {
        char prompt[48];
        format_text(prompt, sizeof prompt, "Jump to level (0-%d): ", levels);
        long value = 0;
        // The answer counts from the top, and so does the proposed level.
        if (!prompt_debug_number(prompt, player.depth - top, 10, 0, levels, &value)) return;
        player.command_count = static_cast<std::int16_t>(value);
    }
    const int level = std::clamp<int>(player.command_count, 0, levels);
    player.command_count = static_cast<std::int16_t>(level);
    show_message_format("You jump to dungeon level %d.", level);
    // Turns the count from the top back into a depth: top 5 and level 3 give depth 8.
    player.depth = static_cast<std::int16_t>(top + level);
    player.leaving = 1;
}

void learn_kinds_to_level()
{
    if (object_defs == nullptr) return;
    for (int k = 1; k < loaded_count(&limits_def::kind_count); ++k) {
        // The count is a highest level, so with no count just the kinds of level 0 or below are
        // learned.
        if (object_defs[k].level > player.command_count) continue;
        // make_kind_aware takes an item, so a temporary one is set up for each kind and thrown
        // away.
        item scratch{};
        init_item_from_kind(scratch, k);
        make_kind_aware(scratch);
    }
}

void summon_named_monster()
{
    const int race = player.command_count;
    // The count is the race number. Race 0 and the last record of the table are refused: with 550
    // records, 1 to 548 are accepted.
    if (race < 1 || race >= loaded_count(&limits_def::race_count) - 1) return;
    // Ten tries in all; a grid that cannot be picked, is unsuitable or is occupied uses one up. If
    // all fail, the command ends silently.
    for (int tries = 0; tries < 10; ++tries) {
        int y = 0, x = 0;
        if (!pick_scatter_grid(&y, &x, player.grid_y, player.grid_x, 1)) continue;
        if (!terrain_has(grid_terrain[y][x], TF_PLACE) || grid_monster[y][x] != 0) continue;
        if (create_monster_with_company(y, x, race, true, true)) break;
    }
}

void summon_debug_monsters()
{
    // Each summon is a separate call at the current depth, so a count of 5 makes five attempts.
    const int count = count_or(1);
    for (int i = 0; i < count; ++i) summon_monster_type(player.grid_y, player.grid_x, player.depth, 0);
}

void wipe_debug_monsters()
{
    const int distance = count_or(20);
    // Walks down from the last used entry to 1; entry 0 is left alone.
    for (int i = monster_list_top - 1; i >= 1; --i) {
        if (live_within(monster_list[i], distance)) remove_monster(i);
    }
}

void unhide_debug_monsters()
{
    // The default reaches much further than the 20 used for wiping.
    const int distance = count_or(255);
    for (int i = 1; i < monster_list_top; ++i) {
        monster& record = monster_list[i];
        if (!live_within(record, distance)) continue;
        detection_marks_pending = 1;
        detection_recheck_pending = 1;
        // The marks are added to those already there, and set before the refresh so that it finds
        // them in place.
        record.marks |= MARK_FRESH_DETECTION | MARK_DETECTED;
        refresh_monster_visibility(i, false);
    }
}

// Upper and lower case are different commands: 'C' makes an artifact, 'c' an ordinary item.
// Cancelling the prompt returns before any command runs.
void run_debug_command()
{
    int key = 0;
    if (!prompt_for_key("Debug Command: ", &key)) return;
    switch (key) {
    // Enter and space leave quietly instead of reaching the invalid command message.
    case LINE_FEED_KEY:
    case CARRIAGE_RETURN_KEY:
    case ' ':
        break;
    case '"':
        run_spoiler_menu();
        break;
    case '?':
        show_help();
        break;
    case 'C':
        create_debug_artifact();
        break;
    case 'a':
        cure_everything();
        break;
    case 'b':
        teleport_to_target();
        break;
    case 'c':
        create_debug_item();
        break;
    case 'd':
        sense_everything();
        break;
    case 'e':
        run_character_editor();
        break;
    case 'f':
        identify_chosen_fully();
        break;
    case 'g':
        // 'g' and 'v' make the same call with the same default count and differ just in the last
        // flag.
        acquire_items(player.grid_y, player.grid_x, count_or(1), false);
        break;
    case 'h':
        reroll_hit_dice();
        break;
    case 'i':
        identify_chosen_item();
        break;
    case 'j':
        jump_to_level();
        break;
    case 'k':
        show_self_knowledge();
        break;
    case 'l':
        learn_kinds_to_level();
        break;
    case 'm':
        reveal_nearby_area();
        break;
    case 'n':
        summon_named_monster();
        break;
    case 'o':
        play_with_item();
        break;
    case 'p':
        teleport_player_within(10);
        break;
    case 'q':
        query_grid_flags();
        break;
    case 's':
        summon_debug_monsters();
        break;
    case 't':
        teleport_player_within(100);
        break;
    case 'u':
        unhide_debug_monsters();
        break;
    case 'v':
        acquire_items(player.grid_y, player.grid_x, count_or(1), true);
        break;
    case 'w':
        light_whole_level();
        break;
    case 'x':
        add_debug_experience();
        break;
    case 'z':
        wipe_debug_monsters();
        break;
    default:
        show_message("That is not a valid debug command.");
        break;
    }
}
