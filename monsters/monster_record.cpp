/*
 * Keeps the array of live monsters and the grid map that points into it in step while monsters are
 * placed, deleted, renumbered or swapped. A slot whose race is 0 is free. Placing a monster claims
 * a slot, then writes the grid, the record, its cover and visibility and the live counts. Deleting
 * one undoes the grid, the counts and the carried items but leaves a hole, so indices stay stable
 * until the squeeze moves records down. Swapping two grids changes the map first, then both
 * records, and casts auras last.
 */
#include "monsters/monster_record.h"

#include <algorithm>
#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/map_display.h"
#include "monsters/monster_spell_choice.h"
#include "monsters/monster_spell_effects.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_visibility.h"
#include "objects/object_value.h"
#include "player/targets.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/runtime.h"

monster* monster_list = nullptr;
int monster_list_capacity = 0;
std::int16_t monster_list_top = 1;
std::int16_t monster_count = 0;
std::int16_t breeder_count = 0;
// Raised when a race with either changing-colour flag is installed; removing that monster does not
// lower it again.
std::uint8_t shimmer_pass_pending = 0;

namespace {

// The largest 16-bit signed value. Indices are kept as int16 in the grid map and in the items'
// holder field, and the top, one past the last index, must fit as well.
constexpr int LONGEST_LIST = 32767;

// From this pass on every monster is a candidate, so a pass that removes
// nothing means the squeeze can make no more progress.
constexpr int EVERY_MONSTER_OPEN_PASS = 1000;

// Rejects 0 (nobody) and -1 (the player), so a raw grid value can be passed in. It says nothing
// about whether the slot is live; callers test the race for that.
bool is_list_index(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity;
}

// Null for a free slot or a race outside the table. Callers then skip flags and live counts but
// still handle the record itself.
monster_def* race_of(const monster& creature)
{
    if (monster_defs == nullptr || limits_record == nullptr) return nullptr;
    if (creature.race <= 0 || creature.race >= limits_record->race_count) return nullptr;
    return &monster_defs[creature.race];
}

// Clears the grid only while it names this monster, so a damaged record can
// never wipe out the player or another monster.
void release_grid(const monster& creature, int index)
{
    if (is_level_grid(creature.y, creature.x) && grid_monster[creature.y][creature.x] == index) {
        grid_monster[creature.y][creature.x] = 0;
    }
}

// True when the flag changed.
bool refresh_player_outside()
{
    bool outside = false;
    // Open sky counts only on the dungeon's top level: the same terrain one level deeper gives
    // false.
    if (is_level_grid(player.grid_y, player.grid_x) && terrain_defs != nullptr &&
        limits_record != nullptr && dungeon_defs != nullptr &&
        player.dungeon < limits_record->dungeon_count &&
        player.depth == get_dungeon_top_depth(player.dungeon)) {
        int terrain = grid_terrain[player.grid_y][player.grid_x];
        outside = terrain >= 0 && terrain < limits_record->terrain_count &&
                  (terrain_defs[terrain].flags3 & terrain_flag3_outside) != 0;
    }
    std::uint8_t before = player.outside;
    player.outside = outside ? 1 : 0;
    return player.outside != before;
}

// A monster with an aura that has just come to (y, x) casts it there.
void cast_arrival_aura(int occupant, int y, int x)
{
    // Called after both occupants of a swap have settled. The first aura may already have killed
    // or moved the second monster, hence the checks that the record is live and still on this
    // grid.
    if (occupant <= 0 || !is_list_index(occupant)) return;
    const monster& creature = monster_list[occupant];
    if (creature.race == 0 || creature.y != y || creature.x != x) return;
    const monster_def* race = race_of(creature);
    if (race != nullptr && (race->flags2 & race_flag2_has_aura))
        cast_monster_spell(occupant, y, x, MONSTER_SPELL_AURA);
}

// The occupant that has just come from (old_y, old_x) to (y, x).
void settle_arrival(int occupant, int y, int x, int old_y, int old_x)
{
    if (occupant > 0) {
        if (!is_list_index(occupant)) return;
        monster& creature = monster_list[occupant];
        // The new position goes in before the visibility refresh below, which is told only the
        // index and has to find the monster at its new grid.
        creature.y = static_cast<std::uint8_t>(y);
        creature.x = static_cast<std::uint8_t>(x);
        const monster_def* race = race_of(creature);
        if (race != nullptr && (race->flags2 & (race_flag2_has_lite | race_flag2_need_lite))) {
            player.pending_update |= UPDATE_MONSTER_VISIBILITY | UPDATE_VIEW;
        }
        refresh_monster_visibility(occupant, true);
    } else if (occupant < 0) {
        player.grid_y = static_cast<std::int16_t>(y);
        player.grid_x = static_cast<std::int16_t>(x);
        player.pending_update |=
            UPDATE_PANEL | UPDATE_MONSTER_DISTANCE | UPDATE_VIEW | UPDATE_BONUSES | UPDATE_BOOKS;
        player.pending_window |= WINDOW_OVERVIEW_MAP;
        // The room text is asked for on the step from outside a room into one; a step within a
        // room does not repeat it.
        if ((grid_info[y][x] & GRID_IN_ROOM) && !(grid_info[old_y][old_x] & GRID_IN_ROOM)) {
            player.pending_update |= UPDATE_ROOM;
            player.pending_window |= WINDOW_ROOM_TEXT;
        }
        // The whole map is redrawn only when the open-sky flag flips, not on every step.
        if (refresh_player_outside()) player.pending_redraw |= REDRAW_MAP;
    }
}

}  // namespace

void allocate_monster_list(int size)
{
    free_monster_list();
    if (size > LONGEST_LIST) size = LONGEST_LIST;
    if (size > 0) {
        monster_list = static_cast<monster*>(
            allocate_memory(sizeof(monster) * static_cast<std::size_t>(size)));
        // Zeroed entries have race 0, so every slot starts out free. A size of 0 or less skips
        // this block and leaves capacity 0, and claims then return 0.
        std::memset(monster_list, 0, sizeof(monster) * static_cast<std::size_t>(size));
        monster_list_capacity = size;
    }
    monster_list_top = 1;
    monster_count = 0;
    breeder_count = 0;
}

void free_monster_list()
{
    monster_list = static_cast<monster*>(free_memory(monster_list));
    monster_list_capacity = 0;
    monster_list_top = 1;
    monster_count = 0;
    breeder_count = 0;
}

// Fresh indices at the top go first; holes are searched only once the top has reached the
// capacity. With top 5 and capacity 10 the result is 5 and the top becomes 6. The caller must give
// the slot a race before claiming again, since an unfilled hole would be handed out twice.
std::int16_t claim_monster_slot()
{
    if (monster_list_top < monster_list_capacity) {
        std::int16_t index = monster_list_top;
        monster_list_top++;
        monster_count++;
        return index;
    }
    for (int i = 1; i < monster_list_top && i < monster_list_capacity; i++) {
        if (monster_list[i].race == 0) {
            monster_count++;
            return static_cast<std::int16_t>(i);
        }
    }
    // The generator handles a full list itself, by building again.
    if (level_ready) show_message("モンスターが多すぎる！");
    return 0;
}

std::int16_t install_monster_record(int y, int x, const monster& record)
{
    // The grid is checked before a slot is claimed, so a refusal leaves the live count untouched.
    if (!is_level_grid(y, x) || grid_monster[y][x] != 0) return 0;
    std::int16_t index = claim_monster_slot();
    if (index == 0) return 0;

    grid_monster[y][x] = index;
    monster& creature = monster_list[index];
    // The prepared record's own position is ignored and overwritten by the arguments.
    creature = record;
    creature.y = static_cast<std::uint8_t>(y);
    creature.x = static_cast<std::uint8_t>(x);
    // Both cover marks are dropped so that the call below decides them from the terrain of this
    // grid, not from wherever the record was prepared.
    creature.marks &= static_cast<std::uint16_t>(~(MARK_HIDDEN | MARK_ABOVE_GROUND));

    // The movement code itself, so a swimmer placed in water hides at once.
    update_monster_cover(y, x, std::max(classify_monster_passage(y, x, creature.race), 0),
                         creature);
    refresh_monster_visibility(index, true);

    monster_def* race = race_of(creature);
    if (race != nullptr) {
        if (race->flags1 & (race_flag1_attr_multi | race_flag1_attr_metal))
            shimmer_pass_pending = 1;
        if (race->flags2 & race_flag2_multiply) breeder_count++;
        // The race's live count stops at 255 instead of wrapping to 0.
        if (race->alive < 255) race->alive++;
    }
    return index;
}

void remove_monster(int index)
{
    if (!is_list_index(index) || monster_list[index].race == 0) return;
    monster& creature = monster_list[index];

    monster_def* race = race_of(creature);
    if (race != nullptr) {
        if (race->alive > 0) race->alive--;
        if (race->flags2 & race_flag2_multiply) breeder_count--;
    }
    // The target and the health bar are let go while the record still exists; afterwards the index
    // names an empty slot that a new monster may take.
    if (player.target_monster == index) set_target_monster(0);
    if (player.health_monster == index) track_monster_health(0);
    release_grid(creature, index);

    int next = creature.first_carried;
    for (int steps = 0; next > 0 && next < item_list_capacity && steps < item_list_capacity;
         steps++) {
        // The next link is read before the item is removed, because removal may wipe it. The step
        // limit ends the walk on a chain that loops.
        int current = next;
        next = item_list[current].next_in_pile;
        item_list[current].holder = 0;
        remove_listed_item(current);
    }

    // The position is saved because the wipe clears it, and the redraw comes last so that the grid
    // is drawn without the monster. The top stays where it is, so a loop over indices can delete
    // as it goes.
    const int y = creature.y, x = creature.x;
    std::memset(&creature, 0, sizeof creature);
    monster_count--;
    redraw_grid(y, x);
}

void remove_monster_at(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    int index = grid_monster[y][x];
    // A negative value is the player, who is never deleted here.
    if (index > 0) remove_monster(index);
}

void relocate_monster_slot(int from, int to)
{
    if (from == to || !is_list_index(from) || !is_list_index(to)) return;
    monster& moved = monster_list[from];

    if (is_level_grid(moved.y, moved.x) && grid_monster[moved.y][moved.x] == from) {
        grid_monster[moved.y][moved.x] = static_cast<std::int16_t>(to);
    }
    int next = moved.first_carried;
    for (int steps = 0; next > 0 && next < item_list_capacity && steps < item_list_capacity;
         steps++) {
        item_list[next].holder = static_cast<std::int16_t>(to);
        next = item_list[next].next_in_pile;
    }
    // Assigned directly, because the player is still watching the same monster and only its number
    // changes.
    if (player.target_monster == from) player.target_monster = static_cast<std::int16_t>(to);
    if (player.health_monster == from) player.health_monster = static_cast<std::int16_t>(to);

    // Whatever is at the destination is overwritten without being released, so it must be a free
    // slot. Zeroing the source afterwards frees it.
    monster_list[to] = moved;
    std::memset(&moved, 0, sizeof moved);
}

void squeeze_monster_list(int count)
{
    if (count < 0) count = 0;
    if (count != 0) show_message("モンスター情報を圧縮しています...");

    // Asking for more than is live would never end.
    if (count > monster_count) count = monster_count;

    int removed = 0;
    for (int pass = 1; removed < count; pass++) {
        int removed_in_pass = 0;
        bool saw_live = false;
        for (int i = 1; i < monster_list_top && i < monster_list_capacity; i++) {
            monster& creature = monster_list[i];
            if (creature.race == 0) continue;
            saw_live = true;
            const monster_def* race = race_of(creature);
            int level = race != nullptr ? race->level : 0;
            // Each pass widens the choice. Pass 3 takes races up to level 15 at distance 85 or
            // more; from pass 20 on distance no longer protects anyone.
            if (level > 5 * pass) continue;
            int near = 100 - 5 * pass;
            if (near > 0 && creature.distance < near) continue;

            int survival = 90;
            std::uint32_t flags1 = race != nullptr ? race->flags1 : 0;
            if ((flags1 & race_flag1_questor) && pass < EVERY_MONSTER_OPEN_PASS) survival = 100;
            if (flags1 & race_flag1_unique) survival = 99;
            // With survival 90 a candidate is removed about one time in ten per pass, with 99 one
            // in a hundred, with 100 not at all.
            if (static_cast<int>(random_below(100)) < survival) continue;

            remove_monster(i);
            removed_in_pass++;
        }
        // A pass runs to its end even after the goal is met, so more than `count` may go.
        removed += removed_in_pass;
        if (!saw_live) break;
        if (pass >= EVERY_MONSTER_OPEN_PASS && removed_in_pass == 0) break;
    }

    // Walking down, the last record fills each hole. With top 6 and holes at 2 and 4, record 5
    // moves to 4, then 4 to 2, and the top ends at 4. When the hole is itself the last slot, the
    // move does nothing and the top just drops.
    for (int j = monster_list_top - 1; j >= 1; j--) {
        if (j < monster_list_capacity && monster_list[j].race == 0) {
            relocate_monster_slot(monster_list_top - 1, j);
            monster_list_top--;
        }
    }
}

void clear_monster_list()
{
    // Items are not touched and no grid is redrawn, unlike removal one by one.
    for (int i = monster_list_top - 1; i >= 1; i--) {
        if (i >= monster_list_capacity) continue;
        monster& creature = monster_list[i];
        if (creature.race == 0) continue;
        monster_def* race = race_of(creature);
        if (race != nullptr && race->alive > 0) race->alive--;
        release_grid(creature, i);
        std::memset(&creature, 0, sizeof creature);
    }
    monster_list_top = 1;
    monster_count = 0;
    breeder_count = 0;
    set_target_monster(0);
    track_monster_health(0);
}

std::int16_t give_item_to_monster(int index, const item& object)
{
    if (!is_list_index(index) || monster_list[index].race == 0) return 0;
    monster& creature = monster_list[index];

    // A damaged chain must not hang the game: the walk is bounded by the list.
    int steps = 0;
    for (int held = creature.first_carried; held > 0 && held < item_list_capacity;
         held = item_list[held].next_in_pile) {
        if (++steps > item_list_capacity) break;
        if (can_items_stack(item_list[held], object)) {
            merge_item_stacks(item_list[held], object);
            // A merge returns the index of the stack that was already carried; no new item slot is
            // used.
            return static_cast<std::int16_t>(held);
        }
    }

    std::int16_t slot = claim_item_slot();
    if (slot == 0) return 0;
    item& carried = item_list[slot];
    copy_item(carried, object);
    // Position 0, 0 with a holder set marks the item as carried, not lying on a grid. It then
    // becomes the head of the chain.
    carried.y = 0;
    carried.x = 0;
    carried.noticed = 0;
    carried.holder = static_cast<std::int16_t>(index);
    carried.next_in_pile = creature.first_carried;
    creature.first_carried = slot;
    return slot;
}

void exchange_grid_occupants(int y1, int x1, int y2, int x2)
{
    if (!is_level_grid(y1, x1) || !is_level_grid(y2, x2)) return;
    // Both values are read before either grid is written. Negative ones, the player, travel the
    // same way as monster indices.
    std::int16_t first = grid_monster[y1][x1];
    std::int16_t second = grid_monster[y2][x2];
    grid_monster[y1][x1] = second;
    grid_monster[y2][x2] = first;
    settle_arrival(first, y2, x2, y1, x1);
    settle_arrival(second, y1, x1, y2, x2);
    redraw_grid(y1, x1);
    redraw_grid(y2, x2);
    // Auras act once both have arrived, so neither record is half moved.
    cast_arrival_aura(first, y2, x2);
    cast_arrival_aura(second, y1, x1);
}

bool set_player_position(int y, int x)
{
    if (!is_level_grid(y, x) || grid_monster[y][x] != 0) return false;
    // For placing, not for walking: the former grid is not cleared and no updates are queued, as a
    // swap of occupants would do.
    player.grid_y = static_cast<std::int16_t>(y);
    player.grid_x = static_cast<std::int16_t>(x);
    grid_monster[y][x] = -1;
    refresh_player_outside();
    return true;
}
