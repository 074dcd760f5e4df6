/*
 * Points the game's global tables at storage owned by one object for as long as it lives, and
 * separately encodes savefile bytes by hand. Construction fills the definition tables first, then
 * publishes their addresses, then allocates the grids, lists and logs and clears the remaining
 * globals; destruction undoes the allocations and the pointers. As all of this goes through shared
 * globals, two such objects must not be alive at once. The byte builder touches none of them: it
 * carries its own chain byte and running sums, and the sums go in last.
 */
#pragma once

// A small world for the savefile tests and the reader's fuzz target: a few
// kinds, artifacts, egos, races, terrains and one dungeon, the level arrays,
// the item and monster lists, the lore table and the message log; and
// `save_bytes`, which lays out a savefile of any accepted version byte by
// byte through the chain, so a test can build the exact file it needs.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile_reader.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "support/interned_strings.h"
#include "support/message_log.h"
#include "support/random.h"

namespace savefile_world {

// Indexes into `terrains`. Entry 0 stays zeroed, and 4 to 7 are plain passable terrains without
// names here.
enum : int {
    FLOOR = 1,
    WALL = 2,    // blocks sight
    FLAMES = 3,  // acts by itself
    TERRAIN_COUNT = 8,
};

// Indexes into `kinds`; entry 0 stays zeroed.
enum : int {
    SWORD = 1,      // tval 23: keeps its bonuses
    POTION = 2,     // tval 75
    MAIL = 3,       // tval 37
    OLD_CLASS = 4,  // tval 7: dropped on load
    FREEBIE = 5,    // costs nothing
    CORPSE = 6,     // tval 6: weighs by its race
    KIND_COUNT = 7,
};

// The counts include the unused entry 0, so six races means that 1 to 5 are filled in.
inline constexpr int RACE_COUNT = 6;
inline constexpr int ARTIFACT_COUNT = 4;
inline constexpr int EGO_COUNT = 4;

// Owns the tables that the globals point into. The vectors must not be resized once the
// constructor is done, or those pointers would dangle.
struct world {
    limits_def limits{};
    std::vector<object_def> kinds;
    std::vector<artifact_def> artifacts;
    std::vector<ego_item_def> egos;
    std::vector<monster_def> races;
    std::vector<terrain_def> terrains;
    dungeon_def location{};

    world()
    {
        limits.kind_count = KIND_COUNT;
        limits.artifact_count = ARTIFACT_COUNT;
        limits.ego_count = EGO_COUNT;
        limits.race_count = RACE_COUNT;
        limits.terrain_count = TERRAIN_COUNT;
        limits.dungeon_count = 1;
        limits.player_race_count = 3;
        limits.class_count = 5;
        limits.owners_per_store = 2;
        limits.spell_count = 40;
        limits.room_count = 6;
        limits.item_list_size = 64;
        limits.monster_list_size = 32;

        kinds.assign(KIND_COUNT, object_def{});
        // In order: tval, sval, dice, sides, weight, cost. The sword is thus 2d5, weighs 120 and
        // costs 300.
        kind(SWORD, 23, 1, 2, 5, 120, 300);
        kind(POTION, 75, 3, 0, 0, 4, 20);
        kind(MAIL, 37, 2, 1, 1, 150, 100);
        kinds[MAIL].ac = 10;
        kind(OLD_CLASS, 7, 1, 0, 0, 10, 10);
        kind(FREEBIE, 75, 9, 0, 0, 4, 0);
        kind(CORPSE, 6, 1, 0, 0, 100, 1);
        kinds[POTION].pval = 0;

        artifacts.assign(ARTIFACT_COUNT, artifact_def{});
        artifacts[1] = artifact_def{};
        artifacts[1].name = 1;
        artifacts[1].tval = 23;
        artifacts[1].pval = 2;
        artifacts[1].dice_count = 3;
        artifacts[1].dice_sides = 5;
        artifacts[1].weight = 130;
        artifacts[1].cost = 5000;
        artifacts[3].name = 3;
        artifacts[3].cost = 0;  // a cursed one
        // artifact 2 has no name: an item naming it is plain.

        egos.assign(EGO_COUNT, ego_item_def{});
        egos[1].name = 1;
        egos[1].cost = 100;
        egos[1].flags1 = 0x0001;  // a pval flag
        egos[3].name = 3;
        egos[3].cost = 50;

        races.assign(RACE_COUNT, monster_def{});
        for (int r = 1; r < RACE_COUNT; ++r) {
            races[r].flags1 = 0x0000FF00u;
            races[r].flags2 = 0x00000003u;
            races[r].spells1 = 0x10u;
            races[r].speed = 110;
        }

        terrains.assign(TERRAIN_COUNT, terrain_def{});
        terrain(FLOOR, {TF_LOS, TF_PROJECT, TF_MOVE, TF_PLACE, TF_DROP, TF_FLOOR});
        terrain(WALL, {TF_WALL});
        terrain(FLAMES, {TF_LOS, TF_PROJECT, TF_MOVE, TF_TIMED});
        // These let sight, projection and movement through, but lack the floor, place and drop
        // flags that FLOOR has.
        for (int t = 4; t < TERRAIN_COUNT; ++t) terrain(t, {TF_LOS, TF_PROJECT, TF_MOVE});

        // Start depths rise with the index. Zone 0 has depth 0 to itself, since zone 1 begins at
        // 1.
        location.zones[0].first_depth = 0;
        location.zones[1].first_depth = 1;
        location.zones[2].first_depth = 20;
        location.zones[3].first_depth = 40;

        artifact_regenerator = nullptr;  // too small a world for random artifacts
        // The addresses are taken only after every `assign`, which may move a vector's storage.
        limits_record = &limits;
        object_defs = kinds.data();
        artifact_defs = artifacts.data();
        ego_item_defs = egos.data();
        monster_defs = races.data();
        terrain_defs = terrains.data();
        dungeon_defs = &location;
        allocate_level_grids();
        allocate_item_list(limits.item_list_size);
        allocate_monster_list(limits.monster_list_size);
        allocate_lore_table(RACE_COUNT);
        init_message_log();
        init_interned_strings();
        clear_knowledge_records();
        reset_player();
        // These globals outlive a world, so without the clearing the state of an earlier test
        // would show up in this one.
        std::memset(&player_options, 0, sizeof player_options);
        std::memset(stores, 0, sizeof stores);
        std::memset(quest_table, 0, sizeof quest_table);
        has_saved_character = 0;
        level_ready = false;
        wizard_start_flag = 0;
        random_state.quick_mode = 1;
    }

    // Frees in the reverse order of allocation, then nulls the table pointers. The body runs
    // before the members are destroyed, so the globals are cleared while the vectors still exist.
    ~world()
    {
        free_interned_strings();
        free_message_log();
        free_lore_table();
        free_monster_list();
        free_item_list();
        free_level_grids();
        limits_record = nullptr;
        object_defs = nullptr;
        artifact_defs = nullptr;
        ego_item_defs = nullptr;
        monster_defs = nullptr;
        terrain_defs = nullptr;
        dungeon_defs = nullptr;
    }

    // A copy would have its own vectors while the globals still pointed at the first, and its
    // destructor would free the shared lists a second time.
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    // Sets these six fields only; others such as `ac` keep their value. The casts narrow, so tval,
    // sval, dice and sides must fit 0 to 255 and the weight 16 signed bits.
    void kind(int k, int tval, int sval, int dice, int sides, int weight, int cost)
    {
        kinds[k].tval = static_cast<std::uint8_t>(tval);
        kinds[k].sval = static_cast<std::uint8_t>(sval);
        kinds[k].dice_count = static_cast<std::uint8_t>(dice);
        kinds[k].dice_sides = static_cast<std::uint8_t>(sides);
        kinds[k].weight = static_cast<std::int16_t>(weight);
        kinds[k].cost = cost;
    }
    // Flags are numbered across three 32-bit words: 31 goes to `flags1`, 32 to `flags2`, and 64 or
    // more to `flags3`. Bits are ORed in, so a second call adds flags and removes none.
    void terrain(int t, std::initializer_list<int> flags)
    {
        for (int flag : flags) {
            std::uint32_t& word = flag < 32   ? terrains[t].flags1
                                  : flag < 64 ? terrains[t].flags2
                                              : terrains[t].flags3;
            word |= terrain_flag_bit(flag);
        }
    }
};

// Bytes of a savefile, each passed through the chain as the writer does.
struct save_bytes {
    std::vector<std::uint8_t> bytes;
    // The last stored byte, which the next plain byte is XORed with.
    std::uint8_t last = 0;
    // Both sums wrap at 32 bits and leave out the four opening bytes.
    std::uint32_t plain_sum = 0;
    std::uint32_t stored_sum = 0;

    // The version and the start byte go in unchained. The start byte seeds the chain, so the first
    // encoded byte is at index 4.
    save_bytes(int major, int minor, int patch, std::uint8_t start = 0x3C)
    {
        bytes = {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                 static_cast<std::uint8_t>(patch), start};
        last = start;
    }
    // All encoded output passes through here, which keeps chain and sums in step. From a start of
    // 0x3C, `u8(5)` stores 0x39 and a second `u8(5)` stores 0x3C; the plain sum is then 10 and the
    // stored sum 0x75.
    void u8(unsigned value)
    {
        std::uint8_t plain = static_cast<std::uint8_t>(value);
        std::uint8_t stored = static_cast<std::uint8_t>(last ^ plain);
        bytes.push_back(stored);
        last = stored;
        plain_sum += plain;
        stored_sum += stored;
    }
    // Low byte first: 0x1234 goes out as 0x34, then 0x12. Higher bits are dropped.
    void u16(unsigned value)
    {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    }
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) u8((value >> shift) & 0xFF);
    }
    // A plain zero repeats the previous stored byte, so after 0x39 two zeros append 0x39 twice.
    // The stored sum grows while the plain one stays.
    void zeros(int count)
    {
        for (int i = 0; i < count; ++i) u8(0);
    }
    // An empty string still writes its closing zero.
    void text(const std::string& value)
    {
        for (char c : value) u8(static_cast<std::uint8_t>(c));
        u8(0);
    }
    // The two closing sums, as the writer ends a file.
    void sums()
    {
        // The order matters: writing the plain sum adds its own four bytes to `stored_sum`, so the
        // second value covers the first. Each is passed by value and doesn't shift while its bytes
        // go out. Call this once, after everything else.
        u32(plain_sum);
        u32(stored_sum);
    }
};

}  // namespace savefile_world
