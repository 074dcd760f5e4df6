/*
 * Checks the keyword tables that turn names into flag bits and list numbers, along with the
 * lookups that search them. A name's index is what gets stored, as a bit or as a number, so the
 * first test pins sampled positions and the later ones build on them. They cover setting a bit,
 * adding up an index over chained tables, and finding a position within a given length. Results
 * stay in local variables, so the tests can run in any order.
 */
#include "data/keyword_lists.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/world_parsers.h"

namespace {

TEST(KeywordLists, EveryEntryIsPresentAndPlaced)
{
    // A missing entry would leave a null and shift the numbers after it.
    struct {
        const char* const* list;
        int length;
        // Zero-based index of the name. Most rows sample the last slot, where a shift caused by an
        // entry lost earlier in the table would show.
        int position;
        const char* name;
    } cases[] = {
        {object_flag_keywords[0], 32, 31, "BRAND_COLD"},
        {object_flag_keywords[1], 32, 31, "RES_DISEN"},
        {object_flag_keywords[2], 32, 31, "PERMA_CURSE"},
        {monster_flag_keywords[0], 32, 31, "DROP_CHOSEN"},
        {monster_flag_keywords[1], 32, 31, "LOW_MANA_RUN"},
        {monster_flag_keywords[2], 32, 31, "NO_SLEEP"},
        {monster_spell_keywords[0], 32, 31, "THROW"},
        {monster_spell_keywords[1], 32, 31, "HOLD"},
        {monster_spell_keywords[2], 32, 31, "S_UNIQUE"},
        {terrain_flag_keywords[0], 32, 31, "HIT_TRAP"},
        {terrain_flag_keywords[1], 32, 31, "KILL_MOVE"},
        {terrain_flag_keywords[2], 32, 31, "SPREAD"},
        {effect_type_names, effect_type_count, 104, "BATTER"},
        {effect_type_names, effect_type_count, 69, "FALL"},
        {blow_method_names, blow_method_count, 51, "STRIKE"},
        {blow_method_names, blow_method_count, 25, "TRAP"},
        {room_special_flag_keywords, 8, 7, "STATIC"},
        {room_level_flag_keywords, 8, 7, "CROWDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The assertion leaves the test at the first null, so the string comparison below works on
        // a list already known to be filled.
        for (int i = 0; i < c.length; i++) ASSERT_NE(c.list[i], nullptr) << i;
        EXPECT_STREQ(c.list[c.position], c.name);
    }
    // Unused slots hold an empty string rather than null, which keeps later names on their bits
    // and lets the null check above cover the full length.
    EXPECT_STREQ(monster_spell_keywords[1][14], "");
    EXPECT_STREQ(monster_spell_keywords[1][15], "");
    EXPECT_STREQ(effect_type_names[0], "");
    EXPECT_STREQ(blow_method_names[0], "");
}

TEST(KeywordLists, FlagLookupsSetTheirBit)
{
    std::uint32_t word = 0;
    EXPECT_TRUE(set_flag_by_name(object_flag_keywords[0], &word, "STR"));
    EXPECT_TRUE(set_flag_by_name(object_flag_keywords[0], &word, "BRAND_COLD"));
    // "STR" is entry 0 and "BRAND_COLD" entry 31, so the word gathers bits 0 and 31. The second
    // call must keep the bit set by the first.
    EXPECT_EQ(word, 1u | (1u << 31));
    EXPECT_FALSE(set_flag_by_name(object_flag_keywords[0], &word, "str"));  // case matters
    EXPECT_FALSE(set_flag_by_name(object_flag_keywords[0], &word, "ST"));
    // A failed lookup leaves the word as it was.
    EXPECT_EQ(word, 1u | (1u << 31));

    std::uint8_t byte = 0;
    EXPECT_TRUE(set_flag_byte_by_name(room_level_flag_keywords, &byte, "CROWDED"));
    EXPECT_FALSE(set_flag_byte_by_name(room_level_flag_keywords, &byte, "SEEN"));
    // "CROWDED" is entry 7 of 8, giving 1 << 7 = 0x80.
    EXPECT_EQ(byte, 0x80);
}

TEST(KeywordLists, ChainedIndexCountsOverTables)
{
    struct {
        const char* name;
        bool found;
        int value;
    } cases[] = {
        {"UNIQUE", true, 10 + 0},
        {"NO_SLEEP", true, 10 + 2 * 32 + 31},
        {"THROW", true, 10 + 3 * 32 + 31},
        {"NOTHING", false, 10 + 4 * 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss adds 32 and a hit adds the entry's index, so the tables must be tried in this
        // order, stopping at the first hit. "THROW" misses three tables and ends at 10 + 96 + 31 =
        // 137; "NOTHING" misses four and ends at 138, which still fits the byte.
        std::uint8_t value = 10;
        bool found = add_keyword_index(monster_flag_keywords[0], &value, c.name) ||
                     add_keyword_index(monster_flag_keywords[1], &value, c.name) ||
                     add_keyword_index(monster_flag_keywords[2], &value, c.name) ||
                     add_keyword_index(monster_spell_keywords[0], &value, c.name);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(KeywordLists, EmptyNameNeverMatchesAnEmptyEntry)
{
    std::uint32_t word = 0;
    EXPECT_FALSE(set_flag_by_name(monster_spell_keywords[1], &word, ""));
    EXPECT_EQ(word, 0u);
    std::uint8_t value = 0;
    EXPECT_FALSE(add_keyword_index(monster_spell_keywords[1], &value, ""));
    // Even an empty name counts as a full miss and moves the value on by 32, although this table
    // has empty entries at 14 and 15.
    EXPECT_EQ(value, 32);
    EXPECT_EQ(find_named_entry(effect_type_names, effect_type_count, ""), -1);
    EXPECT_EQ(find_named_entry(blow_method_names, blow_method_count, ""), -1);
}

TEST(KeywordLists, NamedListsSearchOnlyTheirLength)
{
    EXPECT_EQ(find_named_entry(effect_type_names, effect_type_count, "BATTER"), 104);
    // A length of 104 covers indexes 0 to 103, so the entry at 104 is just out of reach.
    EXPECT_EQ(find_named_entry(effect_type_names, 104, "BATTER"), -1);
    EXPECT_EQ(find_named_entry(blow_method_names, blow_method_count, "HIT"), 1);
    EXPECT_EQ(find_named_entry(blow_method_names, blow_method_count, "hit"), -1);
}

}  // namespace
