// The writer's files read back: a character with items, monsters, lore,
// options, messages, stores and a level with acting terrain is written,
// read into a fresh world and written again; the two files are the same to
// the byte (the save count undone), and the state read back matches.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/savefile.h"
#include "game/savefile_reader.h"
#include "game/savefile_character.h"
#include "game/savefile_world.h"
#include "objects/store_record.h"
#include "level/dynamic_grids.h"
#include "screens/option_table.h"
#include "support/recording_terminal.h"

using namespace savefile_world;

namespace {

// Runs the writer on a memory stream and returns a copy of what it produced, so that two saves can
// be compared as plain vectors.
std::vector<std::uint8_t> write_to_memory()
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    EXPECT_NE(stream, nullptr);
    EXPECT_TRUE(write_savefile_body(stream));
    // The stream brings `buffer` and `size` up to date only on a flush or close, so the close must
    // come before the copy. The buffer then belongs to the caller, which frees it.
    std::fclose(stream);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Decodes four chained bytes, low byte first. Each stored byte is the plain one XORed with the
// stored byte before it, so 0x39 after 0x3C gives 5. `offset` must be at least 1, with `offset +
// 3` inside the vector.
std::uint32_t plain_u32_at(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t plain = static_cast<std::uint8_t>(bytes[offset + i] ^ bytes[offset + i - 1]);
        value |= static_cast<std::uint32_t>(plain) << (8 * i);
    }
    return value;
}

TEST(SavefileRoundTrip, WriteReadWriteGivesTheSameBytes)
{
    for (std::uint8_t variants : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(variants ? "variants on" : "variants off");
        recording_terminal screen;
        std::vector<std::uint8_t> first, second;
        for (int attempt = 0; attempt < 3; ++attempt) {
            {
                // Both worlds work on the same globals, so this one has to be destroyed before
                // `after` is built; otherwise its destructor would free and null the tables of the
                // second.
                world before;
                build_character(variants);
                first = write_to_memory();
            }
            world after;
            // An assertion, since the checks below mean nothing after a failed read.
            ASSERT_EQ(read_save_bytes(first.data(), first.size()), 0) << last_load_note();

            EXPECT_STREQ(player_options.full_name, "往復");
            EXPECT_EQ(player.race, 2);
            EXPECT_EQ(player.max_level, 14);
            EXPECT_EQ(player.stat_max[STAT_DEX], 118);
            EXPECT_EQ(player.spell_order[1], 99);
            EXPECT_EQ(player_options.window_flags[2], 0x5u);
            EXPECT_EQ(player_options.base_delay, 3);
            EXPECT_EQ(game_turn, 98765);
            EXPECT_EQ(lore_of(3)->kills_all_lives, 4);
            EXPECT_EQ(lore_of(3)->known_flags[LORE_FLAGS1], 0x0000F000u);
            EXPECT_EQ(quest_table[1].depth, 30);
            EXPECT_EQ(carried_items[0].number, 5);
            EXPECT_EQ(carried_items[INVEN_BODY].to_a, 6);
            EXPECT_EQ(carried_items[OVERFLOW_SLOT].to_h, 3);
            // Five items of weight 4, the mail at 150 and the sword at 120, 290 in all.
            EXPECT_EQ(player.total_weight, 5 * 4 + 150 + 120);
            EXPECT_EQ(stores[4].stock_count, 1);
            EXPECT_EQ(player.grid_y, 10);
            EXPECT_EQ(player.grid_x, 12);
            EXPECT_EQ(grid_terrain[4][7], FLAMES);
            EXPECT_EQ(dynamic_grid_count, 2);
            EXPECT_EQ(grid_info[3][3], GRID_REMEMBERED | GRID_IN_ROOM);
            // Only this one bit is asked for; the grid above must match in full.
            EXPECT_TRUE(grid_info[0][3] & GRID_BLOCKS_SIGHT);
            EXPECT_EQ(monster_list[1].race, 3);
            EXPECT_EQ(grid_monster[12][20], 1);
            // The list index is left open here; it only has to be something other than 0, for the
            // monster and for the floor grid.
            EXPECT_NE(monster_list[1].first_carried, 0);
            EXPECT_NE(grid_item[8][8], 0);
            EXPECT_TRUE(level_ready);

            save_count--;  // the reading is not a save
            second = write_to_memory();
            // Because of the chain, one differing plain byte also changes stored bytes after it,
            // so the stamp can't simply be masked out of the comparison. A pair with different
            // stamps is thrown away and built anew, at most three times.
            if (plain_u32_at(first, 8) == plain_u32_at(second, 8)) break;  // same second
        }
        EXPECT_EQ(first, second);
    }
}

TEST(SavefileRoundTrip, DeadCharacterFileHasNoLevel)
{
    recording_terminal screen;
    std::vector<std::uint8_t> bytes;
    {
        world before;
        build_character(1);
        player.is_dead = 1;
        bytes = write_to_memory();
    }
    world after;
    ASSERT_EQ(read_save_bytes(bytes.data(), bytes.size()), 0) << last_load_note();
    EXPECT_EQ(player.is_dead, 1);
    // A new world starts with this false and with no artifact created, so reading a dead character
    // must leave both alone.
    EXPECT_FALSE(level_ready);
    EXPECT_EQ(artifact_defs[1].created, 0);
}

}  // namespace

namespace {

// What the player left at home comes back exactly as it was.
TEST(SavefileRoundTrip, TheHomeKeepsItsItemsByteForByte)
{
    recording_terminal screen;
    std::vector<std::uint8_t> bytes;
    // Kept outside the block because building the next world zeroes `stores`.
    store_record home{};
    {
        world before;
        build_character(1);
        store_record& saved = stores[STORE_HOME];
        saved.owner = 1;
        saved.stock_count = 3;
        init_item_from_kind(saved.stock[0], SWORD);
        saved.stock[0].to_h = 4;
        saved.stock[0].to_d = -2;
        saved.stock[0].ident = IDENT_KNOWN | IDENT_FIXED;
        saved.stock[0].has_flags[0] = 0x30;
        saved.stock[0].lacks_flags[2] = 0x4;
        init_item_from_kind(saved.stock[1], MAIL);
        saved.stock[1].to_a = 7;
        saved.stock[1].discount_code = 25;
        init_item_from_kind(saved.stock[2], POTION);
        saved.stock[2].number = 40;
        saved.stock[2].noticed = 1;
        // Taken after the last change and before the write, so it holds what the file should.
        home = saved;
        bytes = write_to_memory();
    }
    world after;
    ASSERT_EQ(read_save_bytes(bytes.data(), bytes.size()), 0) << last_load_note();
    const store_record& loaded = stores[STORE_HOME];
    EXPECT_EQ(loaded.owner, home.owner);
    ASSERT_EQ(loaded.stock_count, 3);
    // Goes over the whole stock, not just the three filled slots, so the unused ones must match
    // too.
    for (int i = 0; i < STORE_STOCK_SIZE; i++) {
        EXPECT_EQ(std::memcmp(&loaded.stock[i], &home.stock[i], sizeof(item)), 0) << "item " << i;
    }
}

}  // namespace
