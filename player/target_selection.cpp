/*
 * Lets the player move a cursor over the map to look at grids or choose a target.
 * collect_target_points fills the shared target_point arrays with the noteworthy grids of the
 * current panel, nearest first, and run_target_selection either steps through them or moves freely
 * grid by grid. At each stop describe_grid_for_look shows the contents line by line through
 * look_line and returns the key that ended it, which the selection loop then interprets. In mode,
 * bit 1 limits the points to targetable monsters and bit 2 lets the space key go through a grid's
 * contents. The point list depends on the panel, so it is collected again when the cursor scrolls
 * the map, and it is emptied at the end.
 */
#include "player/target_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_rooms.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/room_descriptions.h"
#include "level/terrain_flags.h"
#include "monsters/monster_names.h"
#include "monsters/monster_recall.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "objects/item_description.h"
#include "objects/item_lists.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "player/callback_sort.h"
#include "player/direction_prompt.h"
#include "player/pending_changes.h"
#include "player/targets.h"
#include "screens/option_table.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/screen_text.h"

// Parallel arrays: entry i of both forms one point, and only the first target_point_count entries
// are valid. Coordinates are stored as bytes, so they must stay below 256.
std::uint8_t target_point_y[TARGET_POINT_LIMIT];
std::uint8_t target_point_x[TARGET_POINT_LIMIT];
int target_point_count = 0;

namespace {

constexpr int TV_BOTTLE = 2;  // its race is hidden until the bottle is known

constexpr const char* INTERESTING_TARGET_HELP = "q止 t決 p自 o現 +次 -前 <向>";
constexpr const char* INTERESTING_HELP = "q止 p自 o現 +次 -前 <向>";
constexpr const char* FREE_HELP = "q止 t決 p自 m近 +次 -前 <向>";
constexpr int LINE_SIZE = 512;
constexpr int PILE_LIST_LIMIT = 23;  // what the pile overlay holds

bool option_set(int index)
{
    return player_options.options[index] != 0;
}

// Tested before direction_from_key in both cursor states, so '5', '0' and '.' choose a target and
// are not looked up as directions.
bool is_target_key(int key)
{
    return key == 't' || key == '5' || key == '.' || key == '0';
}

bool goes_on(int key)
{
    return key == CARRIAGE_RETURN_KEY || key == LINE_FEED_KEY || key == ' ';
}

// Twice the larger axis difference plus the smaller.
int point_distance(int y1, int x1, int y2, int x2)
{
    // For differences of 3 and 4 the result is 2 * 4 + 3 = 11. It serves for ranking points, not
    // as a count of grids.
    const int dy = std::abs(y1 - y2);
    const int dx = std::abs(x1 - x2);
    return dy > dx ? 2 * dy + dx : 2 * dx + dy;
}

const monster* visible_monster_at(int y, int x)
{
    const int index = grid_monster[y][x];
    // Index 0 means no monster. The bounds are checked before the list is read, and a slot with
    // race 0 counts as empty.
    if (index <= 0 || monster_list == nullptr || index >= monster_list_capacity) return nullptr;
    const monster& creature = monster_list[index];
    return creature.race != 0 && creature.visible ? &creature : nullptr;
}

bool valid_item_index(int index)
{
    return item_list != nullptr && index > 0 && index < item_list_capacity;
}

int count_noticed_items(int y, int x)
{
    int count = 0;
    // The step count ends the walk even if the pile's links form a loop.
    for (int index = grid_item[y][x], steps = 0;
         valid_item_index(index) && steps < item_list_capacity; index = item_list[index].next_in_pile, steps++) {
        if (item_list[index].noticed) count++;
    }
    return count;
}

// Gives the terrain the grid appears to be, not what it really is. Missing tables or an index out
// of range give 0.
int shown_terrain(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    if (terrain_defs == nullptr || limits_record == nullptr || terrain < 0 ||
        terrain >= limits_record->terrain_count)
        return 0;
    return terrain_defs[terrain].mimic;
}

const char* terrain_display_name(int terrain)
{
    if (terrain_defs == nullptr || terrain_names == nullptr || limits_record == nullptr ||
        terrain < 0 || terrain >= limits_record->terrain_count)
        return "";
    return terrain_names + terrain_defs[terrain].display_name;
}

// Wraps the item lookup so that it fits look_line::recall, which takes a single int.
void show_listed_item_info(int index)
{
    show_item_info(item_list[index]);
}

// One look line on the top row with the cursor on the grid, and the key
// that answered it.  "r" swaps to the recall and back when there is one,
// and is passed over when there is none.
struct look_line {
    int y;
    int x;
    const char* help;
    // Null means there is nothing to recall. The argument below is a race, item or room index,
    // depending on which function is set here.
    void (*recall)(int) = nullptr;
    int recall_argument = 0;
    bool hands_back_recall_key = false;  // the caller shows what "r" stands for

    // An item recalls its information; one made from a race recalls the
    // race instead, unless it is a bottle whose content is still unknown.
    void recall_item(int item_index)
    {
        // The index is used unchecked, so the caller must have passed it through valid_item_index
        // first.
        const item& object = item_list[item_index];
        if (object.race != 0 && !(object.tval == TV_BOTTLE && !item_known(object))) {
            recall = show_race_recall;
            recall_argument = object.race;
        } else {
            recall = show_listed_item_info;
            recall_argument = item_index;
        }
    }

    // Without a recall, 'r' merely draws the same line again. Any other key is returned at once,
    // even from the recall, so the player can move on without closing it first.
    int ask(const char* text) const
    {
        bool recalling = false;
        while (true) {
            int key = 0;
            if (recalling) {
                // The screen is saved and restored around each key, so the caller finds the map as
                // it was however the recall ends.
                push_screen();
                recall(recall_argument);
                char tail[LINE_SIZE];
                std::snprintf(tail, sizeof tail, "  [r思 %s]", help);
                emit_text(tail);
                key = read_key();
                pop_screen();
            } else {
                flush_message_line();
                put_line_at(text, 0, 0);
                move_cursor_to_grid(y, x);
                key = read_key();
            }
            if (key != 'r' || hands_back_recall_key) return key;
            if (recall != nullptr) recalling = !recalling;
        }
    }
};

// Ends the description unless the key goes on through the grid's contents.
bool ends_description(int key, int mode)
{
    // Return and line feed go on in every mode, but space goes on only when bit 2 is set. In mode
    // 1 a space therefore leaves the grid after its first monster or item line, and the selection
    // loop takes it as a step to the next point.
    if (!goes_on(key)) return true;
    return key == ' ' && !(mode & 2);
}

const char* postposition_for_terrain(int terrain, const char* current)
{
    const char* result = current;
    // An empty postposition means the phrase needs none, and it stays empty except at an entrance.
    if (*current != '\0') {
        const bool standing_on =
            (terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_EASY_CLIMB)) &&
            terrain_has(terrain, TF_LOS) && !terrain_has(terrain, TF_ENTER) &&
            !terrain_has(terrain, TF_SHALLOW) && !terrain_has(terrain, TF_DEEP) &&
            !terrain_has(terrain, TF_FILLED) && !terrain_has(terrain, TF_CHASM) &&
            !terrain_has(terrain, TF_HIDE_SNEAK) && !terrain_has(terrain, TF_NEED_TREE);
        result = standing_on ? "の上" : "の中";
        if (terrain_has(terrain, TF_FILLED)) result = "";
    }
    // Comes last so that an entrance overrides every earlier choice, including the empty one.
    if (terrain_has(terrain, TF_ENTER)) result = "の入口";
    return result;
}

// The room the look line names at the grid, 0 for none.
int named_room_at(int y, int x)
{
    if (!option_set(OPT_room_names) || !(grid_info[y][x] & GRID_REMEMBERED) ||
        !(grid_info[y][x] & GRID_IN_ROOM))
        return 0;
    const int room = room_at_grid(y, x);
    if (room == 0 || !(level_rooms[room].flags & ROOM_SEEN)) return 0;
    // The player's own grid is named even though it lies in the player's room. Other grids of that
    // room are passed over, while a player outside any room gets every seen room named.
    const bool own_grid = y == player.grid_y && x == player.grid_x;
    const int player_room = (grid_info[player.grid_y][player.grid_x] & GRID_IN_ROOM)
                                ? room_at_grid(player.grid_y, player.grid_x)
                                : 0;
    if (!own_grid && player_room != 0 && player_room == room) return 0;
    return room;
}

// True when at least one of the eight neighbours is off the level or not part of a room. The level
// check must come first, as it guards the read of grid_info.
bool at_room_edge(int y, int x)
{
    for (int d = 0; d < 8; d++) {
        const int ny = y + neighbour_dy[d];
        const int nx = x + neighbour_dx[d];
        if (!is_level_grid(ny, nx) || !(grid_info[ny][nx] & GRID_IN_ROOM)) return true;
    }
    return false;
}

}  // namespace

bool is_grid_interesting(int y, int x)
{
    // Comes before the hallucination test, so the player's own grid still counts when every other
    // grid is rejected.
    if (y == player.grid_y && x == player.grid_x) return true;
    if (player.hallucination_timer) return false;
    if (visible_monster_at(y, x) != nullptr) return true;
    if (count_noticed_items(y, x) > 0) return true;
    // What the grid looks like: a hidden trap is not worth a point.
    return (grid_info[y][x] & GRID_REMEMBERED) && terrain_has(shown_terrain(y, x), TF_NOTICE);
}

bool compare_by_distance(void* rows, void* columns, int i, int j)
{
    const auto* ys = static_cast<const std::uint8_t*>(rows);
    const auto* xs = static_cast<const std::uint8_t*>(columns);
    // Distances are measured from the player's current position. Equal distances also return true,
    // so neither of two tied points has to move.
    return point_distance(ys[i], xs[i], player.grid_y, player.grid_x) <=
           point_distance(ys[j], xs[j], player.grid_y, player.grid_x);
}

// Both columns must be swapped together, or a row would end up paired with another point's column.
void swap_points(void* rows, void* columns, int i, int j)
{
    auto* ys = static_cast<std::uint8_t*>(rows);
    auto* xs = static_cast<std::uint8_t*>(columns);
    std::swap(ys[i], ys[j]);
    std::swap(xs[i], xs[j]);
}

void collect_target_points(int mode)
{
    // The old points are dropped first, so any index held from an earlier collection may now name
    // another point or none.
    target_point_count = 0;
    // A panel larger than the level scans only the level.
    const int top = std::max<int>(player.panel_row, 0);
    const int left = std::max<int>(player.panel_col, 0);
    // The bottom and right bounds are exclusive. With a panel at row 40 showing 22 rows on a level
    // 50 high, the scan covers rows 40 to 49.
    const int bottom = std::min(player.panel_row + visible_rows(), current_level_height());
    const int right = std::min(player.panel_col + visible_cols(), current_level_width());
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right && target_point_count < TARGET_POINT_LIMIT; x++) {
            // Normally only grids in view qualify; OPT_expand_look admits the rest of the panel.
            if (!(grid_info[y][x] & GRID_IN_VIEW) && !option_set(OPT_expand_look)) continue;
            if (!is_grid_interesting(y, x)) continue;
            // In targeting mode this also drops the player's own grid and item grids, unless a
            // targetable monster is there.
            if ((mode & 1) && !is_monster_targetable(grid_monster[y][x])) continue;
            target_point_y[target_point_count] = static_cast<std::uint8_t>(y);
            target_point_x[target_point_count] = static_cast<std::uint8_t>(x);
            target_point_count++;
        }
    }
    sort_compare_hook = compare_by_distance;
    sort_swap_hook = swap_points;
    // If the player's own grid was collected it has distance 0 and becomes the first point.
    sort_with_callbacks(target_point_y, target_point_x, target_point_count);
}

// Returns an index into the point arrays, or -1 when nothing lies that way. A diagonal direction
// accepts the whole quadrant, and a straight one accepts a wedge reaching 45 degrees to each side.
int pick_nearest_in_direction(int y, int x, int dy, int dx)
{
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < target_point_count; i++) {
        const int ry = target_point_y[i] - y;
        const int rx = target_point_x[i] - x;
        if (dy != 0 && (ry == 0 || (ry > 0) != (dy > 0))) continue;
        if (dx != 0 && (rx == 0 || (rx > 0) != (dx > 0))) continue;
        // Moving right from (10,10), the point (12,15) differs by 2 and 5 and is kept with
        // distance 12. The point (16,13) differs by 6 and 3 and is skipped as lying more below
        // than to the right.
        if (dy == 0 && std::abs(ry) > std::abs(rx)) continue;
        if (dx == 0 && std::abs(rx) > std::abs(ry)) continue;
        const int distance = point_distance(target_point_y[i], target_point_x[i], y, x);
        // The strict comparison keeps the earlier point on a tie, which is the one nearer the
        // player in the sorted list.
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Shows the monster, what it carries, the items on the floor, the terrain and the room, in that
// order, and returns the key that ended the description. Subject, postposition and verb are
// rewritten after each step so that the next line reads on from the one before. Return after the
// last line starts the whole description again.
int describe_grid_for_look(int y, int x, int mode, const char* help)
{
    char line[LINE_SIZE];
    while (true) {
        const bool own_grid = y == player.grid_y && x == player.grid_x;
        const char* subject = own_grid ? "あなたは" : "";
        const char* postposition = own_grid ? "の上" : "";
        const char* verb = own_grid ? "にいる" : "が見える";
        // Stays true until a monster or a noticed item is described, which forces the terrain line
        // on a grid with nothing else to show.
        bool boring = true;
        int key = ' ';
        bool shown = false;
        look_line asker{y, x, help};

        // Hides the real contents entirely: no monster, item or terrain is named, and 'r' has
        // nothing to recall. Return asks again, and any other key goes back to the caller.
        if (player.hallucination_timer) {
            std::snprintf(line, sizeof line, "%s%s%s%s [%s]", subject, "何か奇妙な物", postposition,
                          verb, help);
            key = asker.ask(line);
            if (key == CARRIAGE_RETURN_KEY || key == LINE_FEED_KEY) continue;
            return key;
        }

        if (const monster* creature = visible_monster_at(y, x)) {
            boring = false;
            const int index = grid_monster[y][x];
            char name[MONSTER_NAME_SIZE];
            name_monster(name, sizeof name, *creature, NAME_INDEFINITE_SEEN);
            track_monster_race(creature->race);
            track_monster_health(index);
            handle_pending_changes();
            std::snprintf(line, sizeof line, "%s%s(%s)%s%s[r思 %s]", subject, name,
                          describe_monster_state_for_look(index), postposition, verb, help);
            asker.recall = show_race_recall;
            asker.recall_argument = creature->race;
            key = asker.ask(line);
            shown = true;
            if (ends_description(key, mode)) return key;

            // Stays 0 when the race cannot be looked up, which selects the neutral pronoun below.
            std::uint32_t flags1 = 0;
            if (monster_defs != nullptr && limits_record != nullptr &&
                creature->race < limits_record->race_count)
                flags1 = monster_defs[creature->race].flags1;
            subject = (flags1 & RF1_FEMALE) ? "彼女は" : (flags1 & RF1_MALE) ? "彼は" : "それは";
            postposition = "を";
            verb = "持っている";
            for (int item_index = creature->first_carried, steps = 0;
                 valid_item_index(item_index) && steps < item_list_capacity;
                 item_index = item_list[item_index].next_in_pile, steps++) {
                char item_name[ITEM_NAME_SIZE];
                build_item_name(item_name, sizeof item_name, item_list[item_index], true, 3);
                std::snprintf(line, sizeof line, "%s%s%s%s[r思 %s]", subject, item_name,
                              postposition, verb, help);
                look_line item_asker{y, x, help};
                item_asker.recall_item(item_index);
                key = item_asker.ask(line);
                if (ends_description(key, mode)) return key;
                // From the second carried item on, the line says that the monster also has it.
                postposition = "をまた";
            }
            // The monster remains the subject, so the next line says that it is standing on the
            // items or the terrain.
            postposition = "の上";
            verb = "にいる";
        }

        const int noticed = count_noticed_items(y, x);
        // With OPT_easy_floor, two or more noticed items share one summary line; a single item is
        // still described by name below.
        if (option_set(OPT_easy_floor) && noticed > 1) {
            boring = false;
            // The counter word changes at ten: 9 items read "9つ" and 10 read "10個".
            std::snprintf(line, sizeof line, "%s%d%sのアイテムの山%s%s[r思 %s]", subject, noticed,
                          noticed < 10 ? "つ" : "個", postposition, verb, help);
            look_line pile_asker{y, x, help};
            // The pile's list needs several indexes while look_line::recall takes one, so 'r' is
            // handled by the loop below.
            pile_asker.hands_back_recall_key = true;
            key = pile_asker.ask(line);
            // "r" lays the pile's list over the map and takes the next key there.
            while (key == 'r') {
                std::int16_t found[PILE_LIST_LIMIT];
                int indexes[PILE_LIST_LIMIT];
                const int count = collect_floor_items(found, PILE_LIST_LIMIT, y, x, FLOOR_NOTICED);
                for (int i = 0; i < count; i++) indexes[i] = found[i];
                push_screen();
                list_floor_menu(indexes, count);
                key = read_key();
                pop_screen();
                // A second 'r' closes the list and asks the summary line again. Any other key
                // typed over the list counts as the answer to the pile line.
                if (key == 'r') key = pile_asker.ask(line);
            }
            shown = true;
            if (ends_description(key, mode)) return key;
            subject = "それは";
            postposition = "の上";
            verb = "にある";
        } else if (noticed > 0) {
            for (int item_index = grid_item[y][x], steps = 0;
                 valid_item_index(item_index) && steps < item_list_capacity;
                 item_index = item_list[item_index].next_in_pile, steps++) {
                const item& object = item_list[item_index];
                // Items that were not noticed are passed over in silence, in keeping with the
                // count that led here.
                if (!object.noticed) continue;
                boring = false;
                char item_name[ITEM_NAME_SIZE];
                build_item_name(item_name, sizeof item_name, object, true, 3);
                std::snprintf(line, sizeof line, "%s%s%s%s[r思 %s]", subject, item_name,
                              postposition, verb, help);
                look_line item_asker{y, x, help};
                item_asker.recall_item(item_index);
                key = item_asker.ask(line);
                shown = true;
                if (ends_description(key, mode)) return key;
            }
            subject = noticed == 1 ? "それは" : "それらは";
            postposition = "の上";
            verb = "に見える";
        }

        const bool known = grid_info[y][x] & (GRID_REMEMBERED | GRID_SEEN);
        // A grid neither remembered nor seen is described as terrain 0, so its real terrain is not
        // given away.
        const int terrain = known ? shown_terrain(y, x) : 0;
        // Terrains 0 to 2 get a line only when nothing else was described; higher numbers are also
        // named beneath monsters and items.
        if (boring || terrain > 2) {
            postposition = postposition_for_terrain(terrain, postposition);
            std::snprintf(line, sizeof line, "%s%s%s%s[%s]", subject, terrain_display_name(terrain),
                          postposition, verb, help);
            key = asker.ask(line);
            shown = true;
            // Space goes on here in every mode, unlike after monsters and items, so a room line
            // can still follow.
            if (!goes_on(key)) return key;
            subject = "それは";
            verb = "にある";
        }

        if (const int room = named_room_at(y, x)) {
            char name[ROOM_NAME_SIZE];
            char text[ROOM_TEXT_SIZE];
            char notes[ROOM_TEXT_SIZE];
            compose_room_text(room, name, text, notes);
            postposition = at_room_edge(y, x) ? "の外側" : "の中";
            std::snprintf(line, sizeof line, "%s%s%s%s [r思 %s]", subject, name, postposition, verb,
                          help);
            look_line room_asker{y, x, help, show_room_description, room};
            key = room_asker.ask(line);
            shown = true;
        }

        // The loop reads the grid afresh on each round, so a repeated description shows its
        // current state.
        if (key == CARRIAGE_RETURN_KEY || key == LINE_FEED_KEY) continue;
        return shown ? key : ' ';
    }
}

namespace {

// Brings the panel back around the player when the cursor may scroll it.
void settle_scrolled_panel()
{
    // Without OPT_scroll_target the cursor never moves the panel, so there is nothing to bring
    // back.
    if (!option_set(OPT_scroll_target)) return;
    keep_player_in_panel();
    handle_pending_changes();
}

// Ranks points by grid_distance from the cursor, unlike the list order, which uses point_distance
// from the player. Returns -1 when there are no points.
int nearest_point_by_grid_distance(int y, int x)
{
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < target_point_count; i++) {
        const int distance = grid_distance(y, x, target_point_y[i], target_point_x[i]);
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

// Runs until a target is chosen or the player leaves, and returns whether a target is active. The
// cursor has two states: stepping through the collected points, or moving freely. It switches to
// free movement by itself when there are no points.
bool run_target_selection(int mode)
{
    int y = player.grid_y;
    int x = player.grid_x;
    // Starts from monster 0, that is no monster, so that the result reflects a choice made during
    // this run.
    set_target_monster(0);
    collect_target_points(mode);
    int point = 0;
    bool interesting = true;
    bool done = false;

    while (!done) {
        if (interesting && target_point_count > 0) {
            // The list may have shrunk since the index was set: index 5 with only 3 points left
            // starts again at 0.
            if (point >= target_point_count) point = 0;
            y = target_point_y[point];
            x = target_point_x[point];
            const bool targetable = is_monster_targetable(grid_monster[y][x]);
            const int key = describe_grid_for_look(
                y, x, mode, targetable ? INTERESTING_TARGET_HELP : INTERESTING_HELP);
            if (key == ESCAPE_KEY || key == 'q') {
                done = true;
            } else if (key == ' ' || key == '*' || key == '+') {
                if (++point >= target_point_count) {
                    point = 0;
                    // Without OPT_expand_list, stepping past either end closes the selection
                    // instead of wrapping around.
                    if (!option_set(OPT_expand_list)) done = true;
                }
            } else if (key == '-') {
                if (--point < 0) {
                    point = target_point_count - 1;
                    if (!option_set(OPT_expand_list)) done = true;
                }
            } else if (is_target_key(key)) {
                const int index = grid_monster[y][x];
                // Looking also stops at items and terrain, so the monster has to be checked here.
                // An unsuitable grid rings the bell and stays the current point.
                if (index > 0 && is_monster_targetable(index)) {
                    track_monster_health(index);
                    set_target_monster(index);
                    done = true;
                } else {
                    alert_with_bell("無効なターゲットです！");
                }
            } else if (key == 'p') {
                settle_scrolled_panel();
                y = player.grid_y;
                x = player.grid_x;
                interesting = false;
            } else if (key == 'o') {
                // The cursor stays on this point's grid and moves freely from there.
                interesting = false;
            } else if (key == 'm') {
                // Already among the points.
            } else {
                const int direction = direction_from_key(key);
                if (direction == 0) {
                    alert_with_bell("無効なキーです！");
                    continue;
                }
                const int dy = direction_dy[direction];
                const int dx = direction_dx[direction];
                int found = pick_nearest_in_direction(y, x, dy, dx);
                // Nothing lies that way on this panel, so the map is shifted and searched again. y
                // and x are level coordinates and remain the right starting place after the shift.
                if (found < 0 && option_set(OPT_scroll_target)) {
                    const int old_row = player.panel_row;
                    const int old_column = player.panel_col;
                    if (shift_map_panel(direction)) {
                        collect_target_points(mode);
                        found = pick_nearest_in_direction(y, x, dy, dx);
                    }
                    // If the shift brought no match, the old panel is put back, and the points are
                    // collected again because they belonged to the shifted one.
                    if (found < 0 && set_map_panel(old_row, old_column)) collect_target_points(mode);
                    handle_pending_changes();
                }
                // When nothing was found the index is left alone and the cursor stays on its
                // current point.
                if (found >= 0) point = found;
            }
            continue;
        }

        // Needed when the loop arrives here for lack of points: scrolling may collect some, and
        // with the flag still set the cursor would jump to one of them.
        interesting = false;
        // Bit 2 is added because there are no points to step through here, so space goes on
        // through the grid's contents instead.
        const int key = describe_grid_for_look(y, x, mode | 2, FREE_HELP);
        if (key == ESCAPE_KEY || key == 'q') {
            done = true;
        } else if (key == ' ' || key == '*' || key == '+' || key == '-' || key == 'o') {
            // Nothing to step through here.
        } else if (is_target_key(key)) {
            // Free movement can target any grid, with or without a monster.
            choose_target_grid(y, x);
            done = true;
        } else if (key == 'm') {
            const int nearest = nearest_point_by_grid_distance(y, x);
            if (nearest >= 0) {
                point = nearest;
                interesting = true;
            }
        } else if (key == 'p') {
            settle_scrolled_panel();
            y = player.grid_y;
            x = player.grid_x;
        } else {
            const int direction = direction_from_key(key);
            if (direction == 0) {
                alert_with_bell("無効なキーです！");
                continue;
            }
            int ny = y + direction_dy[direction];
            int nx = x + direction_dx[direction];
            if (option_set(OPT_scroll_target)) {
                // Keeps the cursor off the outermost rows and columns. Each axis is held back
                // separately, so a diagonal step against the border slides along it.
                if (ny < 1 || ny > LEVEL_HEIGHT - 2) ny = y;
                if (nx < 1 || nx > LEVEL_WIDTH - 2) nx = x;
                y = ny;
                x = nx;
                if (set_map_panel_containing(y, x)) {
                    handle_pending_changes();
                    // The points cover only the visible panel, so 'm' would otherwise search those
                    // of the panel just left.
                    collect_target_points(mode);
                }
            } else {
                // Without scrolling, the cursor must stay inside both the panel and the level, as
                // a panel can reach beyond a small level.
                if (ny < player.panel_row || ny >= player.panel_row + visible_rows()) ny = y;
                if (nx < player.panel_col || nx >= player.panel_col + visible_cols()) nx = x;
                if (ny >= current_level_height()) ny = y;
                if (nx >= current_level_width()) nx = x;
                y = ny;
                x = nx;
            }
        }
    }

    // Empties the shared list, so no points outlast the selection.
    target_point_count = 0;
    put_line_at("", 0, 0);
    settle_scrolled_panel();
    return player.target_active != 0;
}

void set_target_command()
{
    // Mode 1 stops only at targetable monsters, though free movement can still pick a bare grid.
    if (run_target_selection(1)) {
        show_message("ターゲット決定。");
    } else {
        show_message("ターゲット解除。");
    }
}

void look_command()
{
    // Mode 2 stops at everything interesting. A target can be chosen while looking, and leaving
    // without one gives no message.
    if (run_target_selection(2)) show_message("ターゲット決定。");
}
