// Made-up artifact names: the trigram statistics, the shape of a word, the
// fixed names, which slots are renamed, and the pool they end up in.

#include "objects/random_artifact_names.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "support/random.h"

namespace {

// Slot 0 is left unused, so the loops start at 1 and the last slot is 119.
constexpr int SLOTS = 120;
constexpr int DATA_SLOTS = 100;

class RandomArtifactNames : public ::testing::Test {
protected:
    limits_def limits{};
    std::vector<artifact_def> records = std::vector<artifact_def>(SLOTS);
    // The pool opens with a lone terminator, so offset 0 reads as the empty string and no name
    // returned by add() can have it. Slot 50 keeps that 0.
    std::string pool = std::string(1, '\0');

    void SetUp() override
    {
        player_options = {};
        // Every slot but 50 holds an artifact named "Art<i>" / "アート<i>".
        for (int i = 1; i < SLOTS; i++) {
            if (i == 50) continue;
            records[i].tval = 23;
            records[i].name = add("Art" + std::to_string(i));
            records[i].display_name = add("アート" + std::to_string(i));
        }
        limits.artifact_count = SLOTS;
        limits_record = &limits;
        artifact_defs = records.data();
        // Taken only after the last add(): appending can move the string's buffer, and a pointer
        // fetched earlier would dangle.
        artifact_names = pool.data();
        first_random_slot = DATA_SLOTS;
    }

    void TearDown() override
    {
        limits_record = nullptr;
        artifact_defs = nullptr;
        artifact_names = nullptr;
        first_random_slot = 0;
        player_options = {};
        random_state.quick_mode = 0;
    }

    // Appends the text with its terminator and returns where it starts. The offset stays right
    // when the pool grows, where a pointer would not.
    std::uint32_t add(const std::string& text)
    {
        auto offset = static_cast<std::uint32_t>(pool.size());
        pool += text;
        pool += '\0';
        return offset;
    }

    // Puts the shared generator into quick mode with a known state, so that a run can be repeated.
    // TearDown() switches the mode off again for the next test.
    static void seed(std::uint32_t value)
    {
        random_state.quick_mode = 1;
        random_state.quick_state = value;
    }

    std::string name(int slot) const { return artifact_names + records[slot].name; }
    std::string display(int slot) const { return artifact_names + records[slot].display_name; }

    // Joins both languages for each slot, so a difference in either one shows in a comparison.
    std::vector<std::string> all_names() const
    {
        std::vector<std::string> names;
        for (int i = 1; i < SLOTS; i++) names.push_back(name(i) + "/" + display(i));
        return names;
    }
};

TEST(NameTrigrams, WordsAreRunsOfLettersWithTheirEnd)
{
    // The counts are globals, so the exact values below hold only after clearing what an earlier
    // run left there.
    std::memset(trigram_counts, 0, sizeof trigram_counts);
    std::memset(trigram_totals, 0, sizeof trigram_totals);
    count_name_trigrams("Ab-c");
    // "ab": (none, none) a, (none, a) b, (a, b) end; "c": (none, none) c, (none, c) end.
    EXPECT_EQ(trigram_counts[26][26][0], 1);
    EXPECT_EQ(trigram_counts[26][0][1], 1);
    EXPECT_EQ(trigram_counts[0][1][26], 1);
    EXPECT_EQ(trigram_counts[26][26][2], 1);
    EXPECT_EQ(trigram_counts[26][2][26], 1);
    // Both words start in the context (none, none), one going on to a and one to c, so its total
    // is 2.
    EXPECT_EQ(trigram_totals[26][26], 2);
}

TEST_F(RandomArtifactNames, WordsHaveFiveToNineLettersAndAVowel)
{
    seed(12345);
    name_random_artifacts();
    for (int n = 0; n < 2000; n++) {
        std::string word = make_random_name();
        ASSERT_GE(word.size(), 5u) << word;
        ASSERT_LE(word.size(), 9u) << word;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(word[0]))) << word;
        std::string lower = word;
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
        EXPECT_NE(lower.find_first_of("aeiou"), std::string::npos) << word;
    }
}

TEST_F(RandomArtifactNames, OneSeedGivesOneSetOfNames)
{
    seed(777);
    name_random_artifacts();
    std::vector<std::string> first = all_names();
    // Rebuild the original table and run again with the same seed.
    SetUp();
    // SetUp() does not touch the generator, so the same seed has to be set again before the second
    // run.
    seed(777);
    name_random_artifacts();
    EXPECT_EQ(all_names(), first);
    SetUp();
    seed(778);
    name_random_artifacts();
    EXPECT_NE(all_names(), first);
}

TEST_F(RandomArtifactNames, DataSlotsKeepTheirNamesUnlessAllAreRandom)
{
    seed(99);
    name_random_artifacts();
    EXPECT_EQ(name(1), "Art1");
    EXPECT_EQ(display(99), "アート99");
    // The two ends of the range past the data slots. A result of 0 from rfind with position 0
    // means that the text starts with the prefix.
    for (int slot : {100, 119}) {
        std::string shown = name(slot);
        EXPECT_TRUE(shown.rfind("of ", 0) == 0 || shown.front() == '\'') << shown;
        EXPECT_NE(display(slot).find("の"), std::string::npos);
    }
    EXPECT_EQ(name(13), "of Power (The One Ring)");
    EXPECT_EQ(display(13), "《一つの指輪》という力の");
    EXPECT_EQ(name(34), "of Morgoth");
    EXPECT_EQ(name(111), "'Grond'");
    EXPECT_EQ(display(111), "『グロンド』");
    // The empty slot keeps its offsets.
    EXPECT_EQ(records[50].name, 0u);

    SetUp();
    // Must come after SetUp(), which clears player_options.
    player_options.options[OPT_adult_rand_artifacts] = 1;
    seed(99);
    name_random_artifacts();
    EXPECT_NE(name(1), "Art1");
    EXPECT_EQ(name(13), "of Power (The One Ring)");
    EXPECT_EQ(name(111), "'Grond'");
}

TEST_F(RandomArtifactNames, PatternAndKatakanaFollowTheWord)
{
    seed(4242);
    name_random_artifacts();
    int quoted = 0;
    int of = 0;
    for (int slot = DATA_SLOTS; slot < SLOTS; slot++) {
        // Slot 111 has a fixed name in quotes. Counted here, it would satisfy the quoted check
        // without a single made-up name.
        if (slot == 111) continue;
        std::string shown = name(slot);
        if (shown.front() == '\'') {
            ++quoted;
            EXPECT_EQ(display(slot).rfind("『", 0), 0u);
        } else {
            ++of;
            EXPECT_EQ(shown.rfind("of ", 0), 0u);
        }
    }
    // 19 slots remain after leaving out 111, and with this seed both patterns must turn up among
    // them.
    EXPECT_GT(quoted, 0);
    EXPECT_GT(of, 0);
}

}  // namespace
