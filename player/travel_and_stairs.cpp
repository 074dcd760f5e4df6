/*
 * Takes the character off the current level by staircase, through the passage under a dungeon, or
 * overland. The stair functions look at the terrain under the player first, and climbing at a
 * location's top depth with no up staircase turns into overland travel. Travel tests the player's
 * condition, takes a destination from the campaign menu or from a chosen map, charges food and
 * game time, and stores the new location with its top depth. Setting `leaving` comes last on each
 * successful route, after location and depth have their final values.
 */
#include "player/travel_and_stairs.h"

#include <cctype>
#include <cstdio>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "objects/object_knowledge.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/format.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"

namespace {

constexpr int MESSAGE_TYPE_STAIRS = 28;
constexpr int TV_MAP = 72;
constexpr int ESCAPE_KEY = 0x1B;
// Room for one nearby location, one passage and a map in each of the PACK_SLOT_COUNT + 1 slots
// scanned, so a full pack of maps still fits.
constexpr int TRAVEL_LIST_SIZE = 1 + 1 + PACK_SLOT_COUNT + 1;
constexpr std::uint8_t COLOUR_WHITE = 1;
constexpr std::uint8_t COLOUR_SLATE = 2;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

int location_count()
{
    // With either table absent the count is 0, so is_location refuses every number and the lookups
    // behind it are never reached.
    return (dungeon_defs && limits_record) ? limits_record->dungeon_count : 0;
}

bool is_location(int location)
{
    return location >= 0 && location < location_count();
}

const char* location_name(int location)
{
    if (!is_location(location) || !dungeon_names) return "";
    return dungeon_names + dungeon_defs[location].display_name;
}

// Tells whether depth numbers grow while climbing in this location. It indexes the table without a
// check, so callers test is_location first.
bool goes_upward(int location)
{
    return dungeon_defs[location].zones[0].zone_map != 0;
}

int player_terrain()
{
    return grid_terrain[player.grid_y][player.grid_x];
}

// The first refusal that applies, or null.
const char* travel_refusal()
{
    // The longest trip costs 8 * 1000 food, so starting at 10000 or more leaves at least 2000 on
    // arrival.
    if (player.satiation < 10000) return "旅をするには満腹でなければ。";
    if (player.blind_timer) return "地図が読めない。";
    if (player.confusion_timer) return "混乱していて地図が読めない。";
    if (player.fear_timer) return "怖くて旅ができない。";
    if (player.hallucination_timer) return "ピンクのネズミはあなたに離れて欲しくないようだ。";
    if (player.poison_timer || player.cut_level || player.stun_level)
        return "まず毒や負傷、朦朧状態から回復しなければ。";
    return nullptr;
}

bool in_middle_of_wilderness()
{
    // Blocks are 11 grids on a side: rows 2 to 3 cover y 22 to 43, and columns 2 to 15 cover x 22
    // to 175.
    int block_row = player.grid_y / 11, block_column = player.grid_x / 11;
    if (block_row < 2 || block_row > 3 || block_column < 2 || block_column > 15) return false;
    return dungeon_defs[player.dungeon].zones[0].base_terrain != 0;
}

// Fills the list in the order the menu letters follow: nearby location, passage, then carried maps
// by slot. Entries are not compared with each other, so two maps of one place give two lines.
int build_travel_list(std::int16_t* list)
{
    int here = player.dungeon;
    const dungeon_def& location = dungeon_defs[here];
    int count = 0;
    if (is_location(location.nearby_location))
        list[count++] = static_cast<std::int16_t>(location.nearby_location);
    int passage = location.passage_location;
    // A passage that leads back to the same location counts as none.
    if (passage != here && is_location(passage)) {
        int bottom = get_dungeon_bottom_depth(here);
        int guardian = find_zone_for_depth(here, bottom).guardian;
        // Guardian 0 means nobody holds the passage. Otherwise the race's max_alive must have
        // dropped to 0; a number outside the race table, or no table at all, keeps the passage off
        // the list.
        bool slain = guardian == 0 ||
                     (monster_defs && guardian > 0 && guardian < limits_record->race_count &&
                      monster_defs[guardian].max_alive == 0);
        if (slain) list[count++] = static_cast<std::int16_t>(passage);
    }
    for (int slot = 0; slot < PACK_SLOT_COUNT + 1 && count < TRAVEL_LIST_SIZE; ++slot) {
        const item& map = carried_items[slot];
        if (map.kind == 0 || map.tval != TV_MAP || !is_location(map.sval)) continue;
        // A map can be followed from here just when the place it shows has this location as its
        // neighbour. Otherwise location 5 is stored as -6, and location 0 as -1, which keeps it
        // distinct from a reachable 0.
        if (dungeon_defs[map.sval].nearby_location == here)
            list[count++] = map.sval;
        else
            list[count++] = static_cast<std::int16_t>(-map.sval - 1);
    }
    return count;
}

// The campaign menu; -1 when the player gave up.
int choose_campaign_destination()
{
    std::int16_t list[TRAVEL_LIST_SIZE];
    int count = build_travel_list(list);
    if (count == 0) return -1;
    char prompt[80];
    format_text(prompt, 79, "(移動 %c-%c, '*'で一覧, ESCで中断) どこへ移動しますか? ", 'a',
                'a' + count - 1);
    // Tracks whether the menu's pushed screen is still up, so that each push_screen gets exactly
    // one pop_screen however often the list is toggled.
    bool shown = true;
    push_screen();
    draw_travel_menu(list, count, 1, 20);
    int chosen = -1;
    while (true) {
        int key = 0;
        if (!prompt_for_key(prompt, &key) || key == ESCAPE_KEY) break;
        if (key == ' ' || key == '*' || key == '?') {
            if (shown) {
                pop_screen();
                shown = false;
            } else {
                push_screen();
                draw_travel_menu(list, count, 1, 20);
                shown = true;
            }
            continue;
        }
        // Upper case works too: 'B' becomes 'b' and picks index 1. The mask keeps the argument
        // within the range tolower accepts.
        int letter = std::tolower(key & 0xFF);
        int index = letter - 'a';
        if (index < 0 || index >= count) {
            alert_with_bell("無効なキーです！");
            continue;
        }
        // An unreachable entry has a letter like the others but is refused here, and the prompt
        // comes back.
        if (list[index] < 0) {
            alert_with_bell("無効なキーです！");
            show_message("ここからそこへは行けない。");
            continue;
        }
        chosen = list[index];
        break;
    }
    if (shown) pop_screen();
    return chosen;
}

}  // namespace

void climb_up_stairs()
{
    int terrain = player_terrain();
    if (terrain_has(terrain, TF_STAIRS) && terrain_has(terrain, TF_LESS)) {
        // Outside the campaign an ironman character cannot climb, and the refusal comes before any
        // energy is spent.
        if (option_on(OPT_adult_ironman) && !option_on(OPT_adult_campaign)) {
            show_message("何も起こらなかった。");
            return;
        }
        player.command_energy = 100;
        show_message_with_sound(MESSAGE_TYPE_STAIRS,
                                "階段を上って新たなる迷宮へと足を踏み入れた。");
        player.create_down_stair = 1;
        // In a location that goes upward, climbing from depth 5 leads to 6; elsewhere it leads to
        // 4.
        player.depth += is_location(player.dungeon) && goes_upward(player.dungeon) ? 1 : -1;
        player.leaving = 1;
        return;
    }
    // At the top depth there is nothing above to climb to, so the command becomes overland travel.
    if (is_location(player.dungeon) && player.depth == get_dungeon_top_depth(player.dungeon)) {
        travel_to_location();
        return;
    }
    show_message("ここには上り階段が見当たらない。");
}

void climb_down_stairs()
{
    int terrain = player_terrain();
    if (!terrain_has(terrain, TF_STAIRS) || !terrain_has(terrain, TF_MORE)) {
        show_message("ここには下り階段が見当たらない。");
        return;
    }
    player.command_energy = 100;
    int here = player.dungeon;
    if (!is_location(here)) return;
    int passage = dungeon_defs[here].passage_location;
    // In the campaign, the stairs at the bottom depth lead to the top of the passage location
    // instead of one level further. The guardian is not consulted here, unlike in the travel list.
    if (option_on(OPT_adult_campaign) && player.depth == get_dungeon_bottom_depth(here) &&
        is_location(passage)) {
        show_message_format_typed(MESSAGE_TYPE_STAIRS, "%sを通り抜ける道を発見した。",
                                  location_name(here));
        player.dungeon = static_cast<std::uint16_t>(passage);
        player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(passage));
        player.leaving = 1;
        return;
    }
    show_message_with_sound(MESSAGE_TYPE_STAIRS, "階段を下りて新たなる迷宮へと足を踏み入れた。");
    player.create_up_stair = 1;
    // Mirror image of climbing: from depth 5 to 4 where the location goes upward, otherwise to 6.
    player.depth += goes_upward(here) ? -1 : 1;
    player.leaving = 1;
}

void travel_to_location()
{
    int here = player.dungeon;
    // Travel starts from the top depth of a known location; anywhere else the call returns without
    // a message.
    if (!is_location(here) || player.depth != get_dungeon_top_depth(here)) return;
    if (const char* refusal = travel_refusal()) {
        show_message(refusal);
        return;
    }
    if (in_middle_of_wilderness()) {
        show_message_format("まず%sから離れなければ。", location_name(here));
        return;
    }

    // Stays -1 when the campaign menu is left without a choice, which the is_location test below
    // turns into a return before any cost.
    int destination = -1;
    // Campaign trips keep length 0, so they cost no food or game time and get the calm message.
    int length = 0;
    if (option_on(OPT_adult_campaign)) {
        destination = choose_campaign_destination();
    } else {
        int slot = 0;
        item_filter_tval = TV_MAP;
        if (!choose_item(&slot, "どの地図の道を辿りますか? ", "地図を持っていない。",
                         USE_INVEN | USE_FLOOR)) {
            return;
        }
        destination = item_at_slot(slot)->sval;
        if (destination == 0) return;
        // The map of where he stands leads back to the first location.
        if (destination == here) destination = 0;
        // Two four-sided dice give 2 to 8. A roll of 5 costs 5000 food and 20000 game turns and
        // falls in the middle message band, 4 to 6.
        length = roll_dice(2, 4);
    }
    if (!is_location(destination)) return;

    if (length < 4)
        show_message("旅は穏やかで快適だった。");
    else if (length < 7)
        show_message("旅は無事に終わった。");
    else
        show_message("旅は長くつらいものだった。");
    set_food_level(player.satiation - 1000 * length);
    game_turn += 4000 * length;

    player.dungeon = static_cast<std::uint16_t>(destination);
    player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(destination));
    // Reaching the highest-numbered location wins the campaign: with 20 locations, that is number
    // 19.
    if (option_on(OPT_adult_campaign) && destination == location_count() - 1) {
        player.total_winner = 1;
        player.pending_redraw |= REDRAW_TITLE;
        show_message("*** おめでとう ***");
        show_message("あなたはゲームをコンプリートしました。");
        show_message("準備が整ったら引退(自殺コマンド)しても結構です。");
    }
    player.leaving = 1;
}

// The heading takes the given row, entry i goes to row + i + 1, and a blank line closes the list.
// The caller pushes the screen beforehand, since these rows are overwritten.
void draw_travel_menu(const std::int16_t* list, int count, int row, int column)
{
    put_line_at("", row, column);
    put_text_at("場所", row, column + 5);
    put_text_at(" 距離", row, column + 35);
    int here = player.dungeon;
    char line[160];
    for (int i = 0; i < count; ++i) {
        int entry = list[i];
        if (entry >= 0) {
            bool near = is_location(here) && dungeon_defs[here].nearby_location == entry;
            format_text(line, sizeof line, "  %c) %-30s %-16s", 'a' + i, location_name(entry),
                        near ? "近い" : "遠い");
            put_coloured_line_at(COLOUR_WHITE, line, row + i + 1, column);
        } else {
            // Undoes the complement: -6 gives location 5.
            int location = -entry - 1;
            // If there is no valid neighbour, location_name returns an empty string for it, so the
            // line is still drawn.
            int nearby = is_location(location) ? dungeon_defs[location].nearby_location : -1;
            format_text(line, sizeof line, "  %c) %-30s (%-16sの近く)", 'a' + i,
                        location_name(location), location_name(nearby));
            put_coloured_line_at(COLOUR_SLATE, line, row + i + 1, column);
        }
    }
    put_line_at("", row + count + 1, column);
}
