/*
 * Compares the item list, the monster list and the level grids with each other and returns one
 * text per contradiction, or an empty list when they agree. It follows the grid piles first and
 * the monsters' loads second, marking items in one shared array, so an item in two chains is
 * noticed and one in none is left unmarked. Live monsters, breeders and items are counted along
 * the way and then compared with the stored counters. It changes nothing in the lists themselves.
 */
#include "objects/list_invariants.h"

#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"

namespace {

std::string at(int y, int x)
{
    return "(" + std::to_string(y) + ", " + std::to_string(x) + ")";
}

// Follows one chain, marking what it reaches; `holder` 0 for a grid pile.
void walk_chain(int head, int holder, int y, int x, std::vector<int>& reached,
                std::vector<std::string>& faults)
{
    const std::string where =
        holder != 0 ? "load of monster " + std::to_string(holder) : "pile at " + at(y, x);
    for (int index = head; index != 0;) {
        // Tested before the index is used. There is no record to follow from here, so the walk
        // ends.
        if (index < 0 || index >= item_list_capacity) {
            faults.push_back(where + " links to index " + std::to_string(index) +
                             " outside the list");
            return;
        }
        // This also ends a chain that loops: in 3, 5, 3 the second visit to 3 is reported and the
        // walk stops. The marks are shared by all chains, so an item in both a pile and a load is
        // caught as well.
        if (reached[index]++) {
            faults.push_back(where + " reaches item " + std::to_string(index) + " a second time");
            return;
        }
        const item& object = item_list[index];
        // This and the tests below only report and go on, so one chain can yield several faults.
        if (object.kind == 0)
            faults.push_back(where + " links to free record " + std::to_string(index));
        if (index >= item_list_top)
            faults.push_back(where + " holds item " + std::to_string(index) +
                             " at or above the top");
        // Items in a pile must have holder 0, items in a load the index of their monster.
        if (object.holder != holder) {
            faults.push_back(where + " holds item " + std::to_string(index) + " whose holder is " +
                             std::to_string(object.holder));
        }
        // Coordinates are compared for piles only, so the zeros passed in for a load are not used.
        if (holder == 0 && (object.y != y || object.x != x)) {
            faults.push_back(where + " holds item " + std::to_string(index) + " that lies at " +
                             at(object.y, object.x));
        }
        index = object.next_in_pile;
    }
}

}  // namespace

std::vector<std::string> find_list_faults()
{
    std::vector<std::string> faults;
    // One mark per list index, with at least one element even when no list is allocated.
    std::vector<int> reached(
        static_cast<std::size_t>(item_list_capacity > 0 ? item_list_capacity : 1), 0);

    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            if (grid_item[y][x] != 0) walk_chain(grid_item[y][x], 0, y, x, reached, faults);
        }
    }

    int live_monsters = 0;
    int breeders = 0;
    // Stays empty without a limits record, and the race counts are then skipped.
    std::vector<int> alive(limits_record != nullptr ? limits_record->race_count : 0, 0);
    // Slot 0 is left out, as 0 on a grid means that no monster stands there.
    for (int i = 1; i < monster_list_capacity; i++) {
        const monster& creature = monster_list[i];
        if (creature.race == 0) {
            // The load of a free slot is not walked, so items reachable only from it are also
            // reported later as being in no pile and no load.
            if (creature.first_carried != 0)
                faults.push_back("free monster slot " + std::to_string(i) + " carries items");
            continue;
        }
        live_monsters++;
        if (i >= monster_list_top)
            faults.push_back("monster " + std::to_string(i) + " lives at or above the top");
        // The edges are tested first, so that grid_monster is never read outside the level.
        if (creature.y >= LEVEL_HEIGHT || creature.x >= LEVEL_WIDTH ||
            grid_monster[creature.y][creature.x] != i) {
            faults.push_back("monster " + std::to_string(i) + " at " + at(creature.y, creature.x) +
                             " is not on its grid");
        }
        // A race past the table is counted as a live monster but indexes neither the counts nor
        // monster_defs.
        if (creature.race < static_cast<int>(alive.size())) {
            alive[creature.race]++;
            if (monster_defs[creature.race].flags2 & race_flag2_multiply) breeders++;
        }
        walk_chain(creature.first_carried, i, 0, 0, reached, faults);
    }

    int players = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            // The codes are -1 for the player, 0 for nobody and a positive monster index; other
            // negative numbers are faults. This looks from the grid to the monster, the loop above
            // from the monster to the grid.
            int occupant = grid_monster[y][x];
            if (occupant == -1) {
                players++;
                if (player.grid_y != y || player.grid_x != x)
                    faults.push_back("the player is marked at " + at(y, x));
            } else if (occupant > 0) {
                // The range test comes first and protects the lookup in the monster list.
                if (occupant >= monster_list_capacity || monster_list[occupant].race == 0) {
                    faults.push_back("grid " + at(y, x) + " names no live monster but " +
                                     std::to_string(occupant));
                }
            } else if (occupant != 0) {
                faults.push_back("grid " + at(y, x) + " holds occupant code " +
                                 std::to_string(occupant));
            }
        }
    }
    // No marker at all is accepted; only a second one is a fault.
    if (players > 1)
        faults.push_back("the player is marked on " + std::to_string(players) + " grids");

    int live_items = 0;
    for (int i = 1; i < item_list_capacity; i++) {
        if (item_list[i].kind == 0) continue;
        live_items++;
        if (i >= item_list_top)
            faults.push_back("item " + std::to_string(i) + " lives at or above the top");
        // Needs both rounds of chain walking to be finished, or items carried by monsters would
        // look lost.
        if (!reached[i])
            faults.push_back("item " + std::to_string(i) + " is in no pile and no load");
    }

    if (live_items != item_count) {
        faults.push_back("item_count " + std::to_string(item_count) + " but " +
                         std::to_string(live_items) + " live");
    }
    if (live_monsters != monster_count) {
        faults.push_back("monster_count " + std::to_string(monster_count) + " but " +
                         std::to_string(live_monsters) + " live");
    }
    if (breeders != breeder_count) {
        faults.push_back("breeder_count " + std::to_string(breeder_count) + " but " +
                         std::to_string(breeders) + " breeders");
    }
    // Race 0 marks a free slot, so the comparison starts at 1.
    for (std::size_t r = 1; r < alive.size(); r++) {
        if (monster_defs[r].alive != alive[r]) {
            faults.push_back("race " + std::to_string(r) + " counts " +
                             std::to_string(monster_defs[r].alive) + " alive but " +
                             std::to_string(alive[r]) + " live");
        }
    }
    for (int reference :
         {static_cast<int>(player.target_monster), static_cast<int>(player.health_monster)}) {
        // 0 means that no monster is referred to. Anything else has to be inside the list and
        // alive.
        if (reference != 0 && (reference < 0 || reference >= monster_list_capacity ||
                               monster_list[reference].race == 0)) {
            faults.push_back("the player refers to monster " + std::to_string(reference) +
                             ", which is not live");
        }
    }
    return faults;
}
