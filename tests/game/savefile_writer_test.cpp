// The savefile's layout as written: every block of a small character, the
// fields that depend on options, the run-length grids, the sums, and the
// safe replacement of the file on disk.

#include "game/savefile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "screens/option_table.h"
#include "support/interned_strings.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/random.h"

namespace {

// Returns the raw bytes of a file, still chained. A file that can't be opened gives an empty
// vector, so a caller that needs real content has to check the size.
std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Undoes the chain and walks the plain bytes; also keeps both sums as the
// reader would.
struct plain_cursor {
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> plain;
    // Starts past the four header bytes, so neither sum includes them. Tests that assign to this
    // position directly skip the adding done in u8(), and so can't check the sums afterwards.
    std::size_t pos = 4;
    std::uint32_t plain_sum = 0;
    std::uint32_t stored_sum = 0;

    // From index 4 on, each stored byte was combined by exclusive or with the stored byte before
    // it, so the same operation takes it off again: a stored 0x10 followed by 0x13 gives a plain
    // 0x03. The key for byte 4 is the last header byte, and the header itself is copied as it
    // stands.
    explicit plain_cursor(std::vector<std::uint8_t> bytes) : stored(std::move(bytes))
    {
        plain.resize(stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            plain[i] = i < 4 ? stored[i] : static_cast<std::uint8_t>(stored[i] ^ stored[i - 1]);
    }
    std::uint8_t u8()
    {
        // Reading at the end returns 0 without moving on, so a file that is too short is reported
        // as a test failure and not as an access outside the vector.
        if (pos >= plain.size()) {
            ADD_FAILURE() << "read past the end";
            return 0;
        }
        plain_sum += plain[pos];
        stored_sum += stored[pos];
        return plain[pos++];
    }
    std::uint16_t u16()
    {
        // The low byte is read in its own statement because C++ doesn't fix the order in which the
        // two operands of | are evaluated.
        std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | (u8() << 8));
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(u8()) << shift;
        return value;
    }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    std::string text()
    {
        std::string value;
        // The closing zero is consumed but not returned. The check on the position ends the loop
        // when the data runs out before a zero is found.
        for (std::uint8_t c = u8(); c != 0 && pos < plain.size(); c = u8())
            value += static_cast<char>(c);
        return value;
    }
    void zeros(int count)
    {
        // u8() has already moved on by the time the message is built, hence the position less one.
        for (int i = 0; i < count; ++i) EXPECT_EQ(u8(), 0) << "at " << pos - 1;
    }
    bool at_end() const { return pos == plain.size(); }
};

bool on(int option)
{
    return player_options.options[option] != 0;
}

// Points the game's global tables at small arrays owned by the fixture, fills the global state
// with known values, and offers walkers that read a written file back in order. The walkers
// compare against the live globals, so the options and records must not change between a save and
// the walk over its bytes.
class SavefileTest : public ::testing::Test {
protected:
    static constexpr int KINDS = 4;
    static constexpr int ARTIFACTS = 3;
    static constexpr int EGOS = 2;
    static constexpr int RACES = 3;

    limits_def limits{};
    object_def kinds[KINDS]{};
    artifact_def artifacts[ARTIFACTS]{};
    ego_item_def egos[EGOS]{};
    monster_def races[RACES]{};
    // mkdtemp replaces the X characters in place, so each test gets a directory of its own and
    // this array then holds its real name.
    char directory[64] = "/tmp/savefile_test_XXXXXX";

    // Everything the save reads is global and would otherwise carry over from the previous test,
    // so the tables are allocated, cleared or reset here. build_character comes last because it
    // interns a string, logs messages and claims item and monster slots, which need the
    // allocations above it.
    void SetUp() override
    {
        ASSERT_NE(mkdtemp(directory), nullptr);
        std::snprintf(savefile_path, sizeof savefile_path, "%s/Tester", directory);
        limits.kind_count = KINDS;
        limits.artifact_count = ARTIFACTS;
        limits.ego_count = EGOS;
        limits.race_count = RACES;
        limits_record = &limits;
        object_defs = kinds;
        artifact_defs = artifacts;
        ego_item_defs = egos;
        monster_defs = races;
        allocate_level_grids();
        allocate_item_list(16);
        allocate_monster_list(16);
        allocate_lore_table(RACES);
        init_interned_strings();
        init_message_log();
        clear_knowledge_records();
        reset_player();
        player_options = {};
        for (store_record& store : stores) store = store_record{};
        std::memset(room_map, 0, sizeof room_map);
        for (level_room& room : level_rooms) room = level_room{};
        seed_random(1234);
        random_state.quick_mode = 0;
        // A write raises this count before storing it, so the first save of a test stores 7 and
        // the second 8.
        save_count = 6;
        dead_character_reloads = 2;
        build_character();
    }

    // Frees in the reverse order of SetUp, then clears the global pointers, since the arrays they
    // point to are members and vanish with the fixture.
    void TearDown() override
    {
        free_message_log();
        free_interned_strings();
        free_lore_table();
        free_monster_list();
        free_item_list();
        free_level_grids();
        limits_record = nullptr;
        object_defs = nullptr;
        artifact_defs = nullptr;
        ego_item_defs = nullptr;
        monster_defs = nullptr;
        std::string command = std::string("rm -rf ") + directory;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Gives most fields values that differ from their neighbours, so that swapped, missing or
    // wrongly sized fields show up in the walk. Several values are there for one option only, or
    // to show that something is left out of the file.
    void build_character()
    {
        std::strcpy(player_options.full_name, "Tester");
        player_options.base_delay = 3;
        player_options.low_hp_warning = 4;
        player_options.options[OPT_auto_more] = 1;
        player_options.window_flags[1] = 0x5;
        std::strcpy(player.death_cause, "(セーブ)");
        std::strcpy(player.history, "村の鍛冶屋の子。");
        player.race = 2;
        player.class_ = 1;
        player.sex = 1;
        player.style = 4;
        player.hit_die = 11;
        player.experience_factor = 120;
        player.age = 20;
        player.height = 70;
        player.weight = 150;
        for (int s = 0; s < STAT_COUNT; ++s) {
            // Maximum and current values differ by one for each stat, so the two lists can't be
            // exchanged unnoticed.
            player.stat_max[s] = static_cast<std::int16_t>(10 + s);
            player.stat_current[s] = static_cast<std::int16_t>(9 + s);
        }
        player.gold = 123456;
        player.max_experience = 5000;
        player.experience = 4000;
        player.experience_fraction = 77;
        player.level = 12;
        player.max_hit_points = 90;
        player.hit_points = -3;  // signed fields stay signed
        player.max_mana = 20;
        player.mana = 15;
        player.max_level = 13;
        player.max_depth = 9;
        player.school_book = 2;
        player.social_class = 55;
        player.blind_timer = 1;
        player.stamina = 321;
        player.energy = 42;
        player.resist_poison_timer = 29;
        player.infravision = 3;
        player.searching_mode = 1;
        player.noscore = NOSCORE_WIZARD_MODE;
        player.depth = 9;
        player.grid_y = 20;
        player.grid_x = 100;
        player.dungeon = 3;
        player.stocked_town = 2;
        for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
            player.hit_point_table[i] = static_cast<std::int16_t>(i * 7);
        player.spells_learned[0] = 0x11;
        // Sits in the fourth word, which is written only with the option for more spells; without
        // it just the first two words of each list are saved.
        player.spells_learned[3] = 0x80000000u;
        player.spell_order[0] = 5;
        player.spell_order[1] = 300;  // too wide for a byte entry
        // Lies beyond the first 64 entries, so it reaches the file only when the longer order of
        // 128 entries is written.
        player.spell_order[100] = 9;
        artifact_seed = 0xA1;
        flavor_seed = 0xF1;
        town_seed = 0x71;
        game_turn = 98765;
        level_start_turn = 90000;
        level_feeling = 4;

        kinds[1].aware = 1;
        kinds[2].tried = 1;
        kinds[2].guess = 5;
        // Doesn't fit in one byte, which makes the test sensitive to the width of the use counter.
        kinds[3].uses = 300;
        artifacts[1].created = 1;
        artifacts[1].uses = 7;
        artifacts[2].tval = 23;
        artifacts[2].pval = -2;
        artifacts[2].cost = 70000;
        artifacts[2].flags2 = 0x1234;
        artifacts[2].activation = 400;
        artifact_knowledge[1].has[0] = 0xAAAA;
        artifact_knowledge[1].random_power[0] = 0xDEAD;  // not saved for artifacts
        artifact_knowledge[1].lacks[2] = 0xBBBB;
        ego_knowledge[1].random_power[1] = 0xCCCC;
        egos[1].seen = 1;
        races[1].max_alive = 1;
        races[2].max_alive = 100;
        lore_table[1].sightings = 4;
        lore_table[1].kills_all_lives = 9;
        lore_table[1].wake_count = 3;
        lore_table[1].blow_counts[3] = 8;
        lore_table[1].known_flags[LORE_SPELLS3] = 0x10;
        lore_table[1].known_flags[LORE_BODY] = 0x20;
        quest_table[2].depth = 30;
        log_message("こんにちは", 3);
        log_message("second", 0);

        item& sword = carried_items[INVEN_WIELD];
        sword.kind = 1;
        sword.tval = 23;
        sword.sval = 4;
        sword.pval = -1;
        sword.number = 1;
        sword.wgt = 120;
        sword.name1 = 2;
        sword.to_h = 5;
        sword.damage_dice = 2;
        sword.damage_sides = 5;
        sword.spread = 9;
        sword.uses = 4;
        sword.race = 2;
        sword.guessed_ego = 1;
        sword.has_flags[1] = 0x40;
        sword.inscription = static_cast<std::int16_t>(intern_string("@w1"));
        carried_items[OVERFLOW_SLOT].kind = 2;  // a death mid-turn can leave one
        carried_items[OVERFLOW_SLOT].number = 3;
        carried_items[INVEN_BELT].kind = 3;  // only with the belt option

        stores[0].owner = 2;
        stores[0].insults = 1;
        stores[0].good_buys = 5;
        stores[0].bad_buys = 6;
        stores[0].reopening_turn = 5000;
        stores[0].stock_count = 1;
        stores[0].stock[0].kind = 3;
        stores[0].stock[0].number = 5;

        for (int y = 0; y < LEVEL_HEIGHT; ++y)
            for (int x = 0; x < LEVEL_WIDTH; ++x) grid_terrain[y][x] = 1;
        // Grid 0,0 differs from the 1 around it, so the terrain runs start with a single grid of
        // their own.
        grid_terrain[0][0] = 56;
        // This number and the 471 next to it are both above 255. They tell the byte form of the
        // terrain, which has to substitute them, from the wide form, which keeps them.
        grid_terrain[5][5] = 300;
        grid_terrain[5][6] = 471;
        // Only the first of these three flags is expected back; the other two are set to show that
        // they are dropped on writing.
        grid_info[0][0] = GRID_REMEMBERED | GRID_IN_VIEW | GRID_BLOCKS_SIGHT;

        // A hole in each list, squeezed away before the level is written.
        std::int16_t first = claim_item_slot();
        std::int16_t second = claim_item_slot();
        item_list[second].kind = 2;
        item_list[second].y = 7;
        item_list[second].x = 8;
        item_list[second].number = 2;
        grid_item[7][8] = second;
        // The first slot is emptied while the second stays in use and grid 7,8 refers to it. That
        // leaves a gap below a live item, which the save must close.
        zero_item(item_list[first]);
        item_count--;
        std::int16_t m1 = claim_monster_slot();
        std::int16_t m2 = claim_monster_slot();
        monster_list[m1] = monster{};
        monster_list[m2] = monster{};
        monster_list[m2].race = 1;
        monster_list[m2].y = 30;
        monster_list[m2].x = 40;
        monster_list[m2].hp = 12;
        monster_list[m2].max_hp = 15;
        monster_list[m2].sleep = 100;
        monster_list[m2].speed = 120;
        monster_list[m2].fear = 2;
        monster_list[m2].marks = 0x0102;
        // Checked only when the unsummon option adds its extra monster fields.
        monster_list[m2].goal_y = 4;
        grid_monster[30][40] = m2;
        monster_count--;
    }

    // Writes the body to a temporary file and returns its bytes. The write has side effects the
    // walkers rely on: it raises save_count and squeezes the item and monster lists. The checks
    // here are EXPECT and not ASSERT because a fatal assertion can't be used in a function that
    // returns a value.
    std::vector<std::uint8_t> save_to_memory()
    {
        std::FILE* stream = std::tmpfile();
        EXPECT_NE(stream, nullptr);
        EXPECT_TRUE(write_savefile_body(stream));
        std::vector<std::uint8_t> bytes;
        // A stream must be repositioned or flushed between writing and reading; this does it and
        // also goes back to the first byte.
        std::rewind(stream);
        // The variable is an int so that a stored byte of 0xFF isn't mistaken for EOF.
        for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(stream);
        return bytes;
    }

    // Reads one item record and compares it with a live item. Carried items, store stock and floor
    // items all go through here, so they share one layout. The optional fields have no marker in
    // the record; their presence follows from the options alone, and a wrong guess about one
    // shifts every later read.
    void expect_item(plain_cursor& in, const item& expected)
    {
        EXPECT_EQ(in.s16(), expected.kind);
        EXPECT_EQ(in.u8(), expected.y);
        EXPECT_EQ(in.u8(), expected.x);
        EXPECT_EQ(in.u8(), expected.tval);
        EXPECT_EQ(in.u8(), expected.sval);
        EXPECT_EQ(in.s16(), expected.pval);
        // Either of the two stacking options is enough for this byte to be written, and it is
        // written once even if both are set.
        if (on(OPT_variant_pval_stacks) || on(OPT_variant_time_stacks)) {
            EXPECT_EQ(in.u8(), expected.spread);
        }
        EXPECT_EQ(in.u8(), expected.discount_code);
        EXPECT_EQ(in.u8(), expected.number);
        EXPECT_EQ(in.s16(), expected.wgt);
        EXPECT_EQ(in.u8(), expected.name1);
        EXPECT_EQ(in.u8(), expected.name2);
        EXPECT_EQ(in.s16(), expected.timeout);
        EXPECT_EQ(in.s16(), expected.to_h);
        EXPECT_EQ(in.s16(), expected.to_d);
        EXPECT_EQ(in.s16(), expected.to_a);
        EXPECT_EQ(in.s16(), expected.ac);
        EXPECT_EQ(in.u8(), expected.damage_dice);
        EXPECT_EQ(in.u8(), expected.damage_sides);
        EXPECT_EQ(in.u8(), expected.ident);
        EXPECT_EQ(in.u8(), expected.noticed);
        in.zeros(12);
        EXPECT_EQ(in.s16(), expected.holder);
        EXPECT_EQ(in.u8(), expected.power_kind);
        EXPECT_EQ(in.u8(), expected.power_value);
        if (on(OPT_variant_learn_id)) {
            for (std::uint32_t w : expected.has_flags) EXPECT_EQ(in.u32(), w);
            for (std::uint32_t w : expected.maybe_flags) EXPECT_EQ(in.u32(), w);
            for (std::uint32_t w : expected.lacks_flags) EXPECT_EQ(in.u32(), w);
        }
        if (on(OPT_variant_usage_id)) {
            EXPECT_EQ(in.s16(), expected.uses);
        }
        if (on(OPT_variant_guess_id)) {
            EXPECT_EQ(in.u8(), expected.guessed_artifact);
            EXPECT_EQ(in.u8(), expected.guessed_ego);
        }
        if (on(OPT_variant_drop_body)) {
            EXPECT_EQ(in.s16(), expected.race);
        }
        // The inscription is stored as text and not as its number in the string table. Number 0
        // means none and gives an empty string, which is a single zero byte in the file.
        EXPECT_EQ(in.text(), expected.inscription ? get_interned_string(expected.inscription) : "");
    }

    // Walks the whole file as the layout gives it, checking the fixture's
    // values; returns the cursor at the start of the level block (or the sums).
    void walk_up_to_level(plain_cursor& in)
    {
        // A fatal failure here leaves only this helper; the caller carries on, and the cursor's
        // own bounds check covers the reads that follow.
        ASSERT_GE(in.stored.size(), 4u);
        EXPECT_EQ(in.stored[0], 3);
        EXPECT_EQ(in.stored[1], 0);
        EXPECT_EQ(in.stored[2], 1);

        in.zeros(4);
        // The expected time is taken from the global after the save, so a walk fits only the most
        // recent write.
        EXPECT_EQ(in.u32(), save_time);
        EXPECT_EQ(in.u16(), 2);  // dead-character reloads
        EXPECT_EQ(in.u16(), save_count);  // raised by the write
        in.zeros(8);

        in.zeros(2);
        EXPECT_EQ(in.u16(), random_state.additive_index);
        for (std::uint32_t word : random_state.additive_table) EXPECT_EQ(in.u32(), word);

        in.zeros(16);
        EXPECT_EQ(in.u8(), 3);
        EXPECT_EQ(in.u8(), 4);
        in.zeros(2);
        // Option number w * 32 + b is bit b of word w, so option 37 would be bit 5 of word 1. An
        // option without a name is left out here even when it is set.
        for (int w = 0; w < 8; ++w) {
            std::uint32_t expected = 0;
            for (int b = 0; b < 32; ++b)
                if (option_names[w * 32 + b] && player_options.options[w * 32 + b])
                    expected |= 1u << b;
            EXPECT_EQ(in.u32(), expected) << "option word " << w;
        }
        // The mask marks which bits belong to a named option, whatever its value, so a reader can
        // tell an option that is off from one that doesn't exist.
        for (int w = 0; w < 8; ++w) {
            std::uint32_t expected = 0;
            for (int b = 0; b < 32; ++b)
                if (option_names[w * 32 + b]) expected |= 1u << b;
            EXPECT_EQ(in.u32(), expected) << "option mask " << w;
        }
        for (int i = 0; i < 8; ++i) EXPECT_EQ(in.u32(), player_options.window_flags[i]);
        std::uint32_t window_mask = 0;
        for (int j = 0; j < 32; ++j)
            if (window_flag_names[j]) window_mask |= 1u << j;
        // The same mask is repeated for each of the eight windows.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(in.u32(), window_mask);

        EXPECT_EQ(in.u16(), 2);
        EXPECT_EQ(in.text(), "こんにちは");
        EXPECT_EQ(in.u16(), 3);
        EXPECT_EQ(in.text(), "second");
        EXPECT_EQ(in.u16(), 0);

        EXPECT_EQ(in.u16(), RACES);
        for (int r = 0; r < RACES; ++r) {
            const race_lore& lore = lore_table[r];
            EXPECT_EQ(in.u16(), lore.sightings);
            EXPECT_EQ(in.u16(), lore.deaths);
            EXPECT_EQ(in.u16(), lore.kills_this_life);
            EXPECT_EQ(in.u16(), lore.kills_all_lives);
            // Walks twelve adjacent byte fields from wake_count on, so this depends on race_lore
            // declaring them next to each other and in file order.
            const std::uint8_t* counters = &lore.wake_count;
            for (int i = 0; i < 12; ++i) EXPECT_EQ(in.u8(), counters[i]);
            for (int w = 0; w < 6; ++w) EXPECT_EQ(in.u32(), lore.known_flags[w]);
            if (on(OPT_variant_drop_body)) {
                EXPECT_EQ(in.u32(), lore.known_flags[LORE_BODY]);
            }
            // This byte comes from the race definition and not from the lore record, though both
            // are stored together.
            EXPECT_EQ(in.u8(), races[r].max_alive);
            in.zeros(3);
        }

        EXPECT_EQ(in.u16(), KINDS);
        // One byte per kind: 1 for the aware kind and 2 for the tried one. With the guess option
        // on, the tried kind's guess of 5 shares that byte and the result is 7.
        const std::uint8_t knowledge[KINDS] = {
            0, 1, static_cast<std::uint8_t>(on(OPT_variant_guess_id) ? 7 : 2), 0};
        for (int k = 0; k < KINDS; ++k) {
            EXPECT_EQ(in.u8(), knowledge[k]) << "kind " << k;
            if (on(OPT_variant_usage_id)) {
                EXPECT_EQ(in.u16(), kinds[k].uses);
            }
        }

        EXPECT_EQ(in.u16(), 4);
        for (const quest_record& quest : quest_table) {
            EXPECT_EQ(in.u8(), quest.depth);
            in.zeros(3);
        }

        EXPECT_EQ(in.u16(), ARTIFACTS);
        for (int a = 0; a < ARTIFACTS; ++a) {
            EXPECT_EQ(in.u8(), artifacts[a].created);
            in.zeros(3);
            // With both options on, the use counter stands between the knowledge words and the two
            // zero bytes that end the learn-id part, which is why the same option is tested twice.
            // The ego items below follow the same pattern.
            if (on(OPT_variant_learn_id)) {
                for (std::uint32_t w : artifact_knowledge[a].has) EXPECT_EQ(in.u32(), w);
                for (std::uint32_t w : artifact_knowledge[a].lacks) EXPECT_EQ(in.u32(), w);
            }
            if (on(OPT_variant_usage_id)) {
                EXPECT_EQ(in.s16(), artifacts[a].uses);
            }
            if (on(OPT_variant_learn_id)) in.zeros(2);
        }

        // The whole ego block, its count included, is missing when both options are off.
        if (on(OPT_variant_learn_id) || on(OPT_variant_usage_id)) {
            EXPECT_EQ(in.u16(), EGOS);
            for (int e = 0; e < EGOS; ++e) {
                if (on(OPT_variant_learn_id)) {
                    for (std::uint32_t w : ego_knowledge[e].has) EXPECT_EQ(in.u32(), w);
                    for (std::uint32_t w : ego_knowledge[e].random_power) EXPECT_EQ(in.u32(), w);
                    for (std::uint32_t w : ego_knowledge[e].lacks) EXPECT_EQ(in.u32(), w);
                }
                if (on(OPT_variant_usage_id)) {
                    EXPECT_EQ(in.u8(), egos[e].seen);
                    EXPECT_EQ(in.u8(), 0);
                }
                if (on(OPT_variant_learn_id)) in.zeros(2);
            }
        }

        walk_player(in);

        EXPECT_EQ(in.u16(), ARTIFACTS);
        for (int a = 0; a < ARTIFACTS; ++a) {
            const artifact_def& art = artifacts[a];
            EXPECT_EQ(in.u8(), art.tval);
            EXPECT_EQ(in.u8(), art.sval);
            EXPECT_EQ(in.s16(), art.pval);
            in.zeros(8);  // no bonuses or armour in the fixture
            EXPECT_EQ(in.u8(), art.dice_count);
            EXPECT_EQ(in.u8(), art.dice_sides);
            EXPECT_EQ(in.s16(), art.weight);
            EXPECT_EQ(in.s32(), art.cost);
            EXPECT_EQ(in.u32(), art.flags1);
            EXPECT_EQ(in.u32(), art.flags2);
            EXPECT_EQ(in.u32(), art.flags3);
            EXPECT_EQ(in.u8(), art.level);
            EXPECT_EQ(in.u8(), art.rarity);
            EXPECT_EQ(in.u16(), art.activation);
            EXPECT_EQ(in.u16(), art.recharge_time);
            EXPECT_EQ(in.u16(), art.recharge_random);
        }

        // Carried items are stored as a slot number followed by the item. Empty slots are not
        // written, so just the slots filled by the fixture are expected, in rising order of slot.
        EXPECT_EQ(in.u16(), OVERFLOW_SLOT);
        expect_item(in, carried_items[OVERFLOW_SLOT]);
        EXPECT_EQ(in.u16(), INVEN_WIELD);
        expect_item(in, carried_items[INVEN_WIELD]);
        // The fixture always fills the belt, so with the option off this also shows that a filled
        // belt slot is skipped.
        if (on(OPT_variant_belt_slot)) {
            EXPECT_EQ(in.u16(), INVEN_BELT);
            expect_item(in, carried_items[INVEN_BELT]);
        }
        // The list has no count in front; this slot number ends it.
        EXPECT_EQ(in.u16(), 0xFFFF);

        EXPECT_EQ(in.u16(), 8);
        for (const store_record& store : stores) {
            EXPECT_EQ(in.s32(), store.reopening_turn);
            EXPECT_EQ(in.s16(), store.insults);
            EXPECT_EQ(in.u8(), store.owner);
            EXPECT_EQ(in.u8(), store.stock_count);
            EXPECT_EQ(in.s16(), store.good_buys);
            EXPECT_EQ(in.s16(), store.bad_buys);
            for (int i = 0; i < store.stock_count; ++i) expect_item(in, store.stock[i]);
        }
    }

    // Checks the player block against literal numbers from build_character, not against the live
    // record, so a value changed in the record by the save itself would be noticed too. The
    // exceptions are the death flag, the spell lists and constants such as the starting satiation.
    void walk_player(plain_cursor& in)
    {
        EXPECT_EQ(in.text(), "Tester");
        EXPECT_EQ(in.text(), "(セーブ)");
        EXPECT_EQ(in.text(), "村の鍛冶屋の子。");
        const std::uint8_t identity[] = {2, 1, 1, 4, 11, 120};
        for (std::uint8_t value : identity) EXPECT_EQ(in.u8(), value);
        EXPECT_EQ(in.s16(), 20);
        EXPECT_EQ(in.s16(), 70);
        EXPECT_EQ(in.s16(), 150);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(in.s16(), 10 + s);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(in.s16(), 9 + s);
        in.zeros(24);
        EXPECT_EQ(in.u32(), 123456u);
        EXPECT_EQ(in.u32(), 5000u);
        EXPECT_EQ(in.u32(), 4000u);
        EXPECT_EQ(in.u16(), 77);
        EXPECT_EQ(in.s16(), 12);
        EXPECT_EQ(in.s16(), 90);
        EXPECT_EQ(in.s16(), -3);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.s16(), 20);
        EXPECT_EQ(in.s16(), 15);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.s16(), 13);
        EXPECT_EQ(in.s16(), 9);
        EXPECT_EQ(in.u8(), 2);
        EXPECT_EQ(in.u8(), 0);
        in.zeros(6);
        EXPECT_EQ(in.s16(), 55);
        in.zeros(4);
        // blind, paralysis, confusion, satiation, stamina, 0, energy, then
        // the rest of the timers in the block's order.
        EXPECT_EQ(in.s16(), 1);
        EXPECT_EQ(in.s16(), 0);
        EXPECT_EQ(in.s16(), 0);
        EXPECT_EQ(in.s16(), SATIATION_AT_BIRTH);
        EXPECT_EQ(in.s16(), 321);
        EXPECT_EQ(in.s16(), 0);
        EXPECT_EQ(in.s16(), 42);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(in.s16(), 0);
        EXPECT_EQ(in.s16(), 3);  // infravision
        for (int i = 0; i < 5; ++i) EXPECT_EQ(in.s16(), 0);
        EXPECT_EQ(in.s16(), 29);  // poison resistance, the last timer
        in.zeros(4);
        EXPECT_EQ(in.u8(), 1);
        in.zeros(3 + 40);
        EXPECT_EQ(in.u32(), 62u);
        EXPECT_EQ(in.u32(), 0xA1u);
        in.zeros(12);
        EXPECT_EQ(in.u32(), 0xF1u);
        EXPECT_EQ(in.u32(), 0x71u);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.u16(), NOSCORE_WIZARD_MODE);
        EXPECT_EQ(in.u8(), player.is_dead);
        EXPECT_EQ(in.u8(), 4);
        EXPECT_EQ(in.s32(), 90000);
        EXPECT_EQ(in.s32(), 98765);
        EXPECT_EQ(in.u16(), 50);
        // The entries run from 0 to 343, so the later ones need both bytes.
        for (int i = 0; i < 50; ++i) EXPECT_EQ(in.s16(), i * 7);
        for (int list = 0; list < 3; ++list) {
            const std::uint32_t* words = list == 0   ? player.spells_learned
                                         : list == 1 ? player.spells_worked
                                                     : player.spells_forgotten;
            // Each of the three lists has the same length: two words of 32 spells, or four with
            // the option on.
            int count = on(OPT_variant_more_spells) ? 4 : 2;
            for (int w = 0; w < count; ++w) EXPECT_EQ(in.u32(), words[w]);
        }
        // Two options shape this list independently: one sets the number of entries and the other
        // their width. It takes 64 bytes with neither, 128 with either one, and 256 with both.
        int entries = on(OPT_variant_study_more) ? 128 : 64;
        for (int i = 0; i < entries; ++i) {
            int expected = player.spell_order[i];
            if (on(OPT_variant_more_spells)) {
                EXPECT_EQ(in.s16(), expected) << "entry " << i;
            } else {
                // A spell number too wide for the byte is stored as 0 and not cut to its low bits:
                // 300 becomes 0, where cutting would give 44 and name a different spell.
                EXPECT_EQ(in.u8(), expected < 256 ? expected : 0) << "entry " << i;
            }
        }
    }

    // (count, value) pairs of one run-length pass; the values widened.
    std::vector<std::pair<int, int>> read_runs(plain_cursor& in, bool wide)
    {
        std::vector<std::pair<int, int>> runs;
        int filled = 0;
        // Pairs are read until they cover the level, as nothing in the file gives their number.
        // The check on the position is needed because reads at the end return a count of 0 and the
        // loop would never finish.
        while (filled < LEVEL_HEIGHT * LEVEL_WIDTH && in.pos < in.plain.size()) {
            int count = in.u8();
            int value = wide ? in.s16() : in.u8();
            runs.emplace_back(count, value);
            filled += count;
        }
        // A last run that reached past the final grid would make this total too large.
        EXPECT_EQ(filled, LEVEL_HEIGHT * LEVEL_WIDTH);
        return runs;
    }

    // Reads the level block in order: the header, the two run-length grids, the optional rooms,
    // then the items and the monsters. It depends on the cursor standing exactly where
    // walk_up_to_level left it.
    void walk_level(plain_cursor& in)
    {
        bool campaign = on(OPT_adult_campaign);
        EXPECT_EQ(in.u16(), 9);
        EXPECT_EQ(in.u16(), campaign ? 3 : 0);
        EXPECT_EQ(in.u16(), 20);
        EXPECT_EQ(in.u16(), 100);
        EXPECT_EQ(in.u16(), 66);
        EXPECT_EQ(in.u16(), 198);
        EXPECT_EQ(in.u16(), campaign ? 2 : 0);
        EXPECT_EQ(in.u16(), 0);

        // Only the low four bits of the first grid are kept.
        auto flags = read_runs(in, false);
        ASSERT_GE(flags.size(), 3u);
        // Runs start from value 0, so a first grid with another value is preceded by an empty run
        // of zeros. The flagged grid then makes a run of one, and the zeros after it start with a
        // full run of 255.
        EXPECT_EQ(flags[0], std::make_pair(0, 0));
        EXPECT_EQ(flags[1], std::make_pair(1, int{GRID_REMEMBERED}));
        EXPECT_EQ(flags[2], std::make_pair(255, 0));

        // Only the value half of a pair widens to two bytes; the count stays a single byte.
        bool wide = on(OPT_variant_save_feats);
        auto terrain = read_runs(in, wide);
        ASSERT_GE(terrain.size(), 4u);
        EXPECT_EQ(terrain[0], std::make_pair(0, 0));
        EXPECT_EQ(terrain[1], std::make_pair(1, 56));
        // Row 5, columns 5 and 6: without full numbers 300 is 1 (and so
        // joins the floor around it) and 471 is 7.
        int grid = 0;
        std::vector<int> row5;
        for (auto [count, value] : terrain)
            for (int i = 0; i < count; ++i, ++grid)
                if (grid / LEVEL_WIDTH == 5 && grid % LEVEL_WIDTH >= 4 && grid % LEVEL_WIDTH <= 7)
                    row5.push_back(value);
        // Expanding the runs grid by grid makes the check independent of where runs happen to
        // break. Columns 4 and 7 are plain floor and show that the neighbours are untouched.
        EXPECT_EQ(row5, (wide ? std::vector<int>{1, 300, 471, 1} : std::vector<int>{1, 1, 7, 1}));

        if (on(OPT_variant_room_info)) {
            for (int i = 0; i < 6 * 18; ++i) EXPECT_EQ(in.u8(), (&room_map[0][0])[i]);
            // Room 0 is not stored. A room whose kind isn't 0 has no part list; for the others the
            // list ends with its -1, which is itself stored, or after ROOM_PART_SLOTS entries.
            for (int r = 1; r < LEVEL_ROOM_COUNT; ++r) {
                EXPECT_EQ(in.u8(), level_rooms[r].kind);
                EXPECT_EQ(in.u8(), level_rooms[r].flags);
                if (level_rooms[r].kind != 0) continue;
                for (int p = 0; p < ROOM_PART_SLOTS; ++p) {
                    std::int16_t part = in.s16();
                    EXPECT_EQ(part, level_rooms[r].parts[p]);
                    if (part == -1) break;
                }
            }
        }

        // The lists were squeezed: the surviving item and monster are number 1.
        EXPECT_EQ(in.u16(), 2);
        // The count of 2 before this is one more than the highest slot in use, since slot 0 is not
        // written, so a single record follows. The monster list below works the same way.
        item expected_item{};
        expected_item.kind = 2;
        expected_item.y = 7;
        expected_item.x = 8;
        expected_item.number = 2;
        expect_item(in, expected_item);
        EXPECT_EQ(in.u16(), 2);
        EXPECT_EQ(in.s16(), 1);
        EXPECT_EQ(in.u8(), 30);
        EXPECT_EQ(in.u8(), 40);
        EXPECT_EQ(in.s16(), 12);
        EXPECT_EQ(in.s16(), 15);
        EXPECT_EQ(in.s16(), 100);
        EXPECT_EQ(in.u8(), 120);
        EXPECT_EQ(in.u8(), 0);
        EXPECT_EQ(in.u8(), 0);
        EXPECT_EQ(in.u8(), 0);
        EXPECT_EQ(in.u8(), 2);
        // The extra fields come between the fear byte and the closing zero byte of the record, not
        // after it.
        if (on(OPT_variant_unsummon)) {
            EXPECT_EQ(in.u8(), 0);
            EXPECT_EQ(in.u16(), monster_list[1].marks);
            EXPECT_EQ(in.u8(), 0);
            EXPECT_EQ(in.u8(), 0);
            EXPECT_EQ(in.u8(), 4);
            EXPECT_EQ(in.u8(), 0);
        }
        EXPECT_EQ(in.u8(), 0);

        EXPECT_EQ(in.text(), "Broken Ghost");
        in.zeros(60);
    }

    void walk_sums(plain_cursor& in)
    {
        // The sum is copied before it is compared, because reading the four stored bytes adds them
        // to both running sums.
        std::uint32_t plain_sum = in.plain_sum;
        EXPECT_EQ(in.u32(), plain_sum);
        // Taken after the first sum has been read, so the second one also covers the four bytes of
        // the first.
        std::uint32_t stored_sum = in.stored_sum;
        EXPECT_EQ(in.u32(), stored_sum);
        // Shows that nothing follows the sums, which would otherwise go unnoticed.
        EXPECT_TRUE(in.at_end());
    }

    void walk_whole_file(const std::vector<std::uint8_t>& bytes)
    {
        plain_cursor in(bytes);
        walk_up_to_level(in);
        if (!player.is_dead) walk_level(in);
        walk_sums(in);
    }
};

TEST_F(SavefileTest, EveryBlockOfALivingCharacterInOrderWithBothSums)
{
    walk_whole_file(save_to_memory());
}

TEST_F(SavefileTest, EveryOptionalFieldIsWrittenWhenItsOptionIsSet)
{
    // Each option is tried alone and then all together, since some of them change the same record
    // and could be right one by one but wrong in combination.
    const int optional[] = {
        OPT_variant_learn_id,    OPT_variant_usage_id,    OPT_variant_guess_id,
        OPT_variant_drop_body,   OPT_variant_more_spells, OPT_variant_study_more,
        OPT_variant_pval_stacks, OPT_variant_unsummon,    OPT_variant_room_info,
        OPT_variant_save_feats,  OPT_variant_belt_slot,   OPT_adult_campaign};
    level_rooms[1].kind = 0;
    level_rooms[1].flags = 2;
    level_rooms[1].parts[0] = 17;
    level_rooms[1].parts[1] = -1;
    level_rooms[2].kind = 3;
    room_map[0][1] = 2;
    // Gives the remaining rooms, which are of kind 0, an empty part list that is just the
    // terminator.
    for (int i = 3; i < LEVEL_ROOM_COUNT; ++i) level_rooms[i].parts[0] = -1;
    for (int option : optional) {
        SCOPED_TRACE(option_names[option]);
        player_options.options[option] = 1;
        walk_whole_file(save_to_memory());
        // Cleared only after the walk, because the walkers read the option to know which fields to
        // expect.
        player_options.options[option] = 0;
    }
    for (int option : optional) player_options.options[option] = 1;
    walk_whole_file(save_to_memory());
}

TEST_F(SavefileTest, ADeadCharacterHasNoLevelAndTheSumsFollowTheStores)
{
    player.is_dead = 1;
    walk_whole_file(save_to_memory());
}

TEST_F(SavefileTest, CompressedSavefilesKeepTheFortyNewestMessagesOldestFirst)
{
    // Starts a fresh log so that the two messages of the fixture are not in it.
    free_message_log();
    init_message_log();
    // The type changes with every message, so a type stored beside the wrong text is caught.
    for (int i = 0; i < 2048; ++i) log_message(std::to_string(i).c_str(), i % 30);
    player_options.options[OPT_compress_savefile] = 1;
    plain_cursor in(save_to_memory());
    // The parts are the header, the times and counters, the start of the random block, its 63
    // words, the fixed part of the options and their 32 words: 428 bytes. The jump works because
    // nothing before the messages has a length that depends on text or options.
    const std::size_t messages_at = 4 + 20 + 4 + 63 * 4 + 20 + 32 * 4;
    in.pos = messages_at;
    ASSERT_EQ(in.u16(), 40);
    // The number is asked of the log and not assumed to be 2048, as the log may hold fewer than
    // were sent to it.
    int logged = count_logged_messages();
    for (int age = 39; age >= 0; --age) {
        EXPECT_EQ(in.text(), get_logged_message_text(age));
        EXPECT_EQ(in.u16(), get_logged_message_type(age));
    }
    player_options.options[OPT_compress_savefile] = 0;
    plain_cursor full(save_to_memory());
    full.pos = messages_at;
    EXPECT_EQ(full.u16(), logged);
}

// The extra GRID_SEEN flag is set on every grid but isn't part of the expected value, so the test
// also shows that it is masked out before the runs are formed.
TEST_F(SavefileTest, UniformGridsAreRunsOf255WithALeadingEmptyPairForANonZeroValue)
{
    for (int value : {0, int{GRID_GLOWING}}) {
        SCOPED_TRACE(value);
        for (int y = 0; y < LEVEL_HEIGHT; ++y)
            for (int x = 0; x < LEVEL_WIDTH; ++x)
                grid_info[y][x] = static_cast<std::uint8_t>(value | GRID_SEEN);
        plain_cursor in(save_to_memory());
        walk_up_to_level(in);
        // Skips the eight 16-bit header fields of the level, which walk_level checks elsewhere.
        in.pos += 16;
        auto runs = read_runs(in, false);
        std::size_t first = value ? 1 : 0;
        if (value) {
            EXPECT_EQ(runs[0], std::make_pair(0, 0));
        }
        // 51 full runs cover 13005 grids and the last run holds what is left. A non-zero value
        // adds the empty pair in front.
        ASSERT_EQ(runs.size(), first + 52);
        for (std::size_t i = first; i < first + 51; ++i)
            EXPECT_EQ(runs[i], std::make_pair(255, value));
        EXPECT_EQ(runs.back(), std::make_pair(LEVEL_HEIGHT * LEVEL_WIDTH - 51 * 255, value));
    }
}

TEST_F(SavefileTest, SavingReplacesTheFileAndLeavesNoSpareCopies)
{
    // Both flags are cleared first so that the checks below prove the save has set them.
    saved_since_key = false;
    has_saved_character = 0;
    ASSERT_TRUE(write_savefile_safely());
    std::string path = savefile_path;
    EXPECT_TRUE(saved_since_key);
    EXPECT_EQ(has_saved_character, 1);

    // Leftovers of an interrupted save are cleared away by the next one.
    std::ofstream(path + ".new") << "partial";
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the save begins.
    std::ofstream(path + ".old") << "stale";
    player.gold = 777;
    ASSERT_TRUE(write_savefile_safely());
    struct stat info;
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0);
    EXPECT_NE(stat((path + ".old").c_str(), &info), 0);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The expected mode is 0644 less the process's umask: 0644 for a umask of 022, 0600 for 077.
    // The umask can only be read by setting it, so the lambda puts the old value back at once.
    EXPECT_EQ(
        info.st_mode & 0777, 0644u & ~[] {
            mode_t m = umask(0);
            umask(m);
            return m;
        }());

    plain_cursor in(read_file(path));
    // Skips the header, four zero bytes, the save time and the reload count to reach the save
    // count.
    in.pos = 4 + 10;
    EXPECT_EQ(in.u16(), 8);  // the second save of the test
}

TEST_F(SavefileTest, AFailedWriteKeepsTheOldSavefileAndLeavesNoNewFile)
{
    ASSERT_TRUE(write_savefile_safely());
    std::string path = savefile_path;
    std::vector<std::uint8_t> before = read_file(path);
    // Makes sure that the limit of 512 bytes set below falls inside the file and really interrupts
    // the write.
    ASSERT_GT(before.size(), 1000u);

    // A file-size limit makes the write of the body fail part way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process is allowed to raise the
    // soft one again further down.
    rlimit limit{512, unlimited.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The successful save above has set this flag, so it is cleared to show that a failed save
    // leaves it alone.
    saved_since_key = false;
    EXPECT_FALSE(write_savefile_safely());
    EXPECT_FALSE(saved_since_key);
    EXPECT_EQ(read_file(path), before);
    struct stat info;
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0);
    EXPECT_NE(stat((path + ".old").c_str(), &info), 0);

    // The new file cannot take the savefile's name (a directory holds it):
    // the save fails after the write and cleans up behind it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    std::snprintf(savefile_path, sizeof savefile_path, "%s/taken", directory);
    ASSERT_EQ(mkdir(savefile_path, 0755), 0);
    std::ofstream(std::string(savefile_path) + "/inside") << "kept";
    EXPECT_FALSE(write_savefile_safely());
    EXPECT_FALSE(saved_since_key);
    EXPECT_NE(stat((std::string(savefile_path) + ".new").c_str(), &info), 0);
    EXPECT_NE(stat((std::string(savefile_path) + ".old").c_str(), &info), 0);
    // The directory must still be there under its own name, with its contents, after the failed
    // replacement.
    EXPECT_EQ(stat((std::string(savefile_path) + "/inside").c_str(), &info), 0);

    // No savefile name, or a directory that is gone: nothing is written.
    std::snprintf(savefile_path, sizeof savefile_path, "%s/gone/Tester", directory);
    EXPECT_FALSE(write_savefile_safely());
    savefile_path[0] = '\0';
    EXPECT_FALSE(write_savefile_safely());
}

}  // namespace
