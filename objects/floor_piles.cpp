/*
 * Puts items on the level's floor, from generated items and gold to drops that scatter around a
 * grid, and also places terrain and released monsters nearby. A pile is a chain through item_list
 * that starts at grid_item and ends at index 0; add_to_floor_pile is where items are merged or
 * linked into it. scatter_item_near scores the grids in reach, hands the best to
 * add_to_floor_pile, and for an artifact falls back on a walk over the level. When an artifact
 * finds no place, its created mark is cleared so that it is not lost for good.
 */
#include "objects/floor_piles.h"

#include <algorithm>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/projection_paths.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "objects/item_names.h"
#include "objects/object_generation.h"
#include "objects/object_value.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int TV_BOTTLE = 2;
constexpr int TV_CONTAINER = 12;

// The reach of a drop: offsets -3..3 with a squared distance of at most 10.
constexpr int DROP_REACH = 3;
// Offset (3, 1) has squared distance 10 and is in reach; (3, 2) has 13 and is not.
constexpr int DROP_REACH_SQUARED = 10;
constexpr int HIDE_ITEM_SKIP_PERCENT = 80;

// The artifact walk: steps to a neighbour first, then jumps anywhere; the
// jumps are bounded so a level without a free grid ends the walk.
constexpr int WALK_STEPS = 1000;
constexpr int WALK_JUMPS = 20 * LEVEL_HEIGHT * LEVEL_WIDTH;

constexpr int RELEASE_TRIES = 18;
constexpr int SOUND_DROP = 4;

bool no_stacking()
{
    return player_options.options[OPT_adult_no_stacking] != 0;
}

// Rows 1..64 and columns 1..196: the grids a drop may reach.
bool inside_drop_area(int y, int x)
{
    return y >= 1 && y <= LEVEL_HEIGHT - 2 && x >= 1 && x <= LEVEL_WIDTH - 2;
}

// Terrain numbers outside the table count as having no trap, which also covers the time before the
// tables are loaded.
bool has_trap_blow(int terrain)
{
    if (terrain_defs == nullptr || limits_record == nullptr || terrain < 0 ||
        terrain >= limits_record->terrain_count)
        return false;
    return terrain_defs[terrain].trap_method != 0 || terrain_defs[terrain].trap_effect != 0;
}

// The pile's item count and whether one of them stacks with the item.
int count_pile(int y, int x, const item* object, bool* stacks)
{
    int count = 0;
    if (stacks != nullptr) *stacks = false;
    for (int index = grid_item[y][x]; index != 0; index = item_list[index].next_in_pile) {
        ++count;
        if (object != nullptr && stacks != nullptr && can_items_stack(item_list[index], *object))
            *stacks = true;
    }
    return count;
}

// Keeps the best score seen; equal scores are taken with equal chance.
struct best_grid {
    int score = -1;
    int ties = 0;
    int y = -1;
    int x = -1;

    void offer(int score_here, int grid_y, int grid_x)
    {
        if (score_here < score) return;
        if (score_here > score) ties = 0;
        ++ties;
        // The nth equal score replaces the kept grid with chance 1/n. With three ties the third
        // wins 1/3 of the time, and the first two share the remaining 2/3 equally, so each ends at
        // 1/3.
        if (ties >= 2 && random_below(static_cast<std::uint32_t>(ties)) != 0) return;
        score = score_here;
        y = grid_y;
        x = grid_x;
    }
    bool found() const { return y >= 0; }
};

void say_gone(const char* name, const char* wizard_note)
{
    show_message_format("%sは消えた。", name);
    if (player.wizard) show_message(wizard_note);
}

void make_artifact_creatable(const item& object)
{
    if (object.name1 == 0 || artifact_defs == nullptr || limits_record == nullptr ||
        object.name1 >= limits_record->artifact_count)
        return;
    artifact_defs[object.name1].created = 0;
}

// The grid must be droppable, not permanent, without a trap and without items. An empty pile also
// means the pile limit cannot refuse what is put there.
bool walk_stop(int y, int x)
{
    int terrain = grid_terrain[y][x];
    return terrain_has(terrain, TF_DROP) && !terrain_has(terrain, TF_PERMANENT) &&
           !has_trap_blow(terrain) && grid_item[y][x] == 0;
}

// The artifact's last resort: false when even the bounded jumps found no grid.
bool walk_for_artifact(int* y, int* x)
{
    int wy = *y, wx = *x;
    for (int step = 0; step < WALK_STEPS + WALK_JUMPS; ++step) {
        if (step < WALK_STEPS) {
            // A step off the level is held at its edge.
            wy = std::clamp(wy + static_cast<int>(random_below(3)) - 1, 0, LEVEL_HEIGHT - 1);
            wx = std::clamp(wx + static_cast<int>(random_below(3)) - 1, 0, LEVEL_WIDTH - 1);
        } else {
            wy = static_cast<int>(random_below(LEVEL_HEIGHT));
            wx = static_cast<int>(random_below(LEVEL_WIDTH));
        }
        if (walk_stop(wy, wx)) {
            *y = wy;
            *x = wx;
            return true;
        }
    }
    return false;
}

// The generator places straight into a pile only on plain droppable ground.
bool takes_placed_item(int y, int x)
{
    if (!is_level_grid(y, x)) return false;
    return walk_stop(y, x);
}

}  // namespace

std::int16_t add_to_floor_pile(int y, int x, const item& object)
{
    if (!is_level_grid(y, x) || item_list == nullptr) return 0;
    // Merging is tried before the limits, so a full pile, or any pile under the no-stacking
    // option, still takes an item that stacks. The result is then the index of the existing stack.
    for (int index = grid_item[y][x]; index != 0; index = item_list[index].next_in_pile) {
        if (can_items_stack(item_list[index], object)) {
            merge_item_stacks(item_list[index], object);
            return static_cast<std::int16_t>(index);
        }
    }
    int count = count_pile(y, x, nullptr, nullptr);
    if (count > FLOOR_PILE_LIMIT - 1 || (no_stacking() && count > 0)) return 0;

    std::int16_t index = claim_item_slot();
    if (index == 0) return 0;
    item& placed = item_list[index];
    copy_item(placed, object);
    // Position, holder and link are set after the copy so that they describe this grid and not
    // wherever the item came from.
    placed.y = static_cast<std::uint8_t>(y);
    placed.x = static_cast<std::uint8_t>(x);
    placed.holder = 0;
    // The new item becomes the head of the pile; the old head must be saved in the link before
    // grid_item is overwritten.
    placed.next_in_pile = grid_item[y][x];
    grid_item[y][x] = index;
    remember_seen_grid(y, x);
    redraw_grid(y, x);
    return index;
}

// Drops a copy of the item near the grid. The chance is the percentage at which an ordinary item
// breaks instead; artifacts skip that roll.
void scatter_item_near(const item& object, int chance, int y, int x)
{
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, false, 0);
    bool artifact = object.name1 != 0;

    if (!artifact && static_cast<int>(random_below(100)) < chance) {
        if ((object.tval == TV_BOTTLE || object.tval == TV_CONTAINER) && object.race != 0) {
            // A broken stack frees one monster for each bottle or container in it.
            for (int n = object.number; n > 0; --n) release_bottled_monster(object.race, y, x);
        }
        say_gone(name, "破損(破損)");
        return;
    }

    best_grid best;
    if (is_level_grid(y, x)) {
        for (int dy = -DROP_REACH; dy <= DROP_REACH; ++dy) {
            for (int dx = -DROP_REACH; dx <= DROP_REACH; ++dx) {
                int d2 = dy * dy + dx * dx;
                int ty = y + dy, tx = x + dx;
                if (d2 > DROP_REACH_SQUARED || !inside_drop_area(ty, tx)) continue;
                if (!has_line_of_sight(y, x, ty, tx)) continue;
                int terrain = grid_terrain[ty][tx];
                if (!terrain_has(terrain, TF_DROP)) continue;
                // Rolled separately for each such grid, so terrain that hides items is considered
                // only about one time in five.
                if (terrain_has(terrain, TF_HIDE_ITEM) &&
                    static_cast<int>(random_below(100)) < HIDE_ITEM_SKIP_PERCENT)
                    continue;
                bool stacks = false;
                int k = count_pile(ty, tx, &object, &stacks);
                if (!stacks) ++k;
                // k is the pile size after the drop, since a stacking item adds no entry. It must
                // stay below FLOOR_PILE_LIMIT.
                if (k > FLOOR_PILE_LIMIT - 1 || (no_stacking() && k > 1)) continue;
                // An empty starting grid scores 1000 - 5 - 0 = 995 and an empty neighbour 994. If
                // the starting grid holds one item that does not stack, it falls to 990 and the
                // neighbour wins.
                best.offer(1000 - 5 * k - d2, ty, tx);
            }
        }
    }

    int by = best.y, bx = best.x;
    if (!best.found()) {
        if (!artifact) {
            say_gone(name, "破損(床上に隙間がない)");
            return;
        }
        by = std::clamp(y, 0, LEVEL_HEIGHT - 1);
        bx = std::clamp(x, 0, LEVEL_WIDTH - 1);
        if (!walk_for_artifact(&by, &bx)) {
            say_gone(name, "破損(床上に隙間がない)");
            make_artifact_creatable(object);
            return;
        }
    }

    if (add_to_floor_pile(by, bx, object) == 0) {
        say_gone(name, "破損(アイテムが多すぎ)");
        make_artifact_creatable(object);
        return;
    }
    if (terrain_has(grid_terrain[by][bx], TF_HIDE_ITEM))
        show_message_format("%sは視界から消えた。", name);
    request_sound(SOUND_DROP);
    // A chance of 0 drops silently at the player's feet, while -1 also rules out breakage but
    // keeps the message.
    if (chance != 0 && player.grid_y == by && player.grid_x == bx) {
        show_message("何かが足下に転がってきた。");
        player.pending_update |= UPDATE_BOOKS;
    }
}

// Tries up to 18 random grids within distance 1. The first suitable one ends the search even if
// creating the monster fails there, and with none suitable nothing appears.
void release_bottled_monster(int race, int y, int x)
{
    for (int attempt = 0; attempt < RELEASE_TRIES; ++attempt) {
        int ty = y, tx = x;
        if (!pick_scatter_grid(&ty, &tx, y, x, 1)) continue;
        if (!terrain_has(grid_terrain[ty][tx], TF_PLACE) || grid_monster[ty][tx] != 0) continue;
        if (classify_monster_passage(ty, tx, race) <= PASSAGE_NONE) continue;
        if (create_monster_with_company(ty, tx, race, false, false)) {
            // Creation reports only success, so the new monster's index is read back from the
            // grid.
            int index = grid_monster[ty][tx];
            if (index > 0) monster_list[index].marks |= MARK_SPAWNED;
        }
        return;
    }
}

void place_terrain_near(int terrain, int y, int x)
{
    if (!is_level_grid(y, x)) return;
    best_grid best;
    for (int dy = -DROP_REACH; dy <= DROP_REACH; ++dy) {
        for (int dx = -DROP_REACH; dx <= DROP_REACH; ++dx) {
            int d2 = dy * dy + dx * dx;
            int ty = y + dy, tx = x + dx;
            if (d2 > DROP_REACH_SQUARED || !inside_drop_area(ty, tx)) continue;
            if (!has_line_of_sight(y, x, ty, tx)) continue;
            int here = grid_terrain[ty][tx];
            if (!terrain_has(here, TF_FLOOR) || terrain_has(here, TF_PERMANENT) ||
                grid_item[ty][tx] != 0)
                continue;
            // The terrain number counts towards the score: number 12 at squared distance 10 gives
            // 1002 and beats number 1 on the starting grid with 1001.
            best.offer(1000 - d2 + here, ty, tx);
        }
    }
    if (best.found()) change_grid_terrain(best.y, best.x, terrain);
}

void acquire_items(int y, int x, int count, bool great)
{
    for (int i = 0; i < count; ++i) {
        item made{};
        // A failed creation uses up its turn, so fewer than count items may drop.
        if (!create_random_item(made, true, great)) continue;
        scatter_item_near(made, -1, y, x);
    }
}

void place_random_item(int y, int x, bool good, bool great)
{
    if (!takes_placed_item(y, x)) return;
    item made{};
    if (!create_random_item(made, good, great)) return;
    // The mark has to be cleared here because the item is discarded when the pile refuses it, for
    // example with no item slot left.
    if (add_to_floor_pile(y, x, made) == 0) make_artifact_creatable(made);
}

void place_random_gold(int y, int x)
{
    if (!takes_placed_item(y, x)) return;
    item made{};
    if (!create_gold_item(made)) return;
    // The result can be ignored: gold that finds no slot is dropped, and there is no artifact mark
    // to undo.
    add_to_floor_pile(y, x, made);
}
