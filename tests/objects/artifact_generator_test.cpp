// Random artifacts on the shipped data: one seed gives one table whatever
// ran before, the slots that must keep their data do, and over many seeds
// every rebuilt artifact is sound, within its power band and the quota.

#include "objects/artifact_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/cache_file.h"
#include "data/data_files.h"
#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/object_parsers.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/artifact_power.h"
#include "objects/fixed_artifacts.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/random_artifact_names.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Holds copies of the text rather than offsets, so two tables can be compared even if their name
// pools are laid out differently.
struct slot_text {
    std::string name;
    std::string display_name;
    bool operator==(const slot_text&) const = default;
};

struct table_picture {
    std::vector<artifact_def> records;
    std::vector<slot_text> names;
};

// Copies the current table out of the globals. A later run replaces the table, so whatever a test
// wants to compare must be taken before that run.
table_picture picture()
{
    table_picture p;
    int count = limits_record->artifact_count;
    p.records.assign(artifact_defs, artifact_defs + count);
    for (int i = 0; i < count; i++)
        p.names.push_back({artifact_names + artifact_defs[i].name, artifact_names + artifact_defs[i].display_name});
    return p;
}

bool same_bytes(const std::vector<artifact_def>& a, const std::vector<artifact_def>& b)
{
    // The sizes are compared first, so memcmp cannot read past the end of the shorter table.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(artifact_def)) == 0;
}

// The word inside "of Word" or "'Word'".
std::string random_word(const std::string& name)
{
    // "of Abcde" and "'Abcde'" both give "Abcde". A name of any other form gives an empty string,
    // which then fails the length check in soak.
    if (name.rfind("of ", 0) == 0) return name.substr(3);
    if (name.size() > 2 && name.front() == '\'' && name.back() == '\'') return name.substr(1, name.size() - 2);
    return "";
}

class ShippedArtifacts : public testing::Test {
protected:
    std::string scratch;
    table_picture loaded;

    void SetUp() override
    {
        // mkdtemp writes the directory's name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/artifact_generator_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        const std::string edit = std::string(TEST_BINARY_DIR) + "/lib/edit/jp";
        set_data_file_directories(edit.c_str(), scratch.c_str());
        for (int (*load)() : {load_limits, load_object, load_artifact, load_monster}) ASSERT_EQ(load(), 0);
        player_options = {};
        // Taken before any run, so it is the data file's own table that the tests compare with.
        loaded = picture();
        // With 256 records or more there would be no new slots left to test.
        ASSERT_LT(loaded.records.size(), 256u);
    }

    void TearDown() override
    {
        release_data_files();
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a failed clean-up cannot fail the
        // test.
        std::filesystem::remove_all(scratch, ignored);
        player_options = {};
    }

    // Off, a run fills only slots beyond the data's. On, it also rebuilds the data's normal
    // artifacts.
    void set_all_random(bool on) { player_options.options[OPT_adult_rand_artifacts] = on ? 1 : 0; }
};

TEST_F(ShippedArtifacts, OneSeedGivesOneTableWhateverRanBefore)
{
    run_artifact_randomizer(1234);
    ASSERT_EQ(limits_record->artifact_count, 256);
    EXPECT_EQ(first_random_slot, static_cast<int>(loaded.records.size()));
    table_picture first = picture();
    const data_file_header* header = loaded_data_header(artifact_file);
    // Built with an explicit length because the pool has zero bytes between its names; a plain C
    // string copy would stop at the first.
    std::string first_pool(header->name_pool, header->name_bytes);

    run_artifact_randomizer(98765);
    table_picture other = picture();
    EXPECT_FALSE(same_bytes(first.records, other.records));
    EXPECT_NE(first.names, other.names);

    // A run after others starts again from the data file's table.
    run_artifact_randomizer(1234);
    table_picture again = picture();
    EXPECT_TRUE(same_bytes(first.records, again.records));
    EXPECT_EQ(first.names, again.names);
    EXPECT_EQ(first_pool, std::string(header->name_pool, header->name_bytes));
}

// What a character learned stays the caller's: a new game clears it only
// with "reseed_artifacts", a load lays the saved records over.
TEST_F(ShippedArtifacts, ARunLeavesArtifactKnowledgeAlone)
{
    // Marks set by hand before the run, which must neither clear nor change them.
    artifact_knowledge[200].has[0] = 0x5;
    artifact_knowledge[20].lacks[2] = 0x9;
    run_artifact_randomizer(4);
    EXPECT_EQ(artifact_knowledge[200].has[0], 0x5u);
    EXPECT_EQ(artifact_knowledge[20].lacks[2], 0x9u);
}

// A dead character's savefile marks the data's records as made and used
// before the next character's table is built: the new table is fresh.
TEST_F(ShippedArtifacts, ANewTableHasNothingMadeOrUsed)
{
    artifact_defs[20].created = 1;
    artifact_defs[20].uses = 3;
    run_artifact_randomizer(8);
    for (int slot = 0; slot < 256; slot++) {
        EXPECT_EQ(artifact_defs[slot].created, 0) << slot;
        EXPECT_EQ(artifact_defs[slot].uses, 0) << slot;
    }
}

TEST_F(ShippedArtifacts, FixedSlotsAndTheDataSlotsKeepTheirData)
{
    const int data_slots = static_cast<int>(loaded.records.size());
    for (bool all_random : {false, true}) {
        SCOPED_TRACE(all_random ? "all random" : "new slots only");
        set_all_random(all_random);
        run_artifact_randomizer(77);
        table_picture p = picture();
        for (int slot = 1; slot < data_slots; slot++) {
            // These are the slots that the run rebuilds in this mode. The fixed and the empty ones
            // must still match the data.
            if (all_random && !is_fixed_artifact_slot(slot) && loaded.records[slot].tval != 0) continue;
            artifact_def expected = loaded.records[slot];
            artifact_def got = p.records[slot];
            // The name fields are offsets into a pool that the run builds anew, so they are taken
            // over before the byte comparison. The text itself is compared separately.
            expected.name = got.name;
            expected.display_name = got.display_name;
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "slot " << slot;
            if (!is_fixed_artifact_slot(slot)) {
                EXPECT_EQ(p.names[slot], loaded.names[slot]) << "slot " << slot;
            }
        }
        EXPECT_EQ(p.names[ONE_RING_SLOT].name, "of Power (The One Ring)");
        EXPECT_EQ(p.names[DARK_LORD_SLOT].name, "of Morgoth");
        EXPECT_EQ(p.names[HAMMER_SLOT].name, "'Grond'");
        // Between the data's artifacts and the copies at the top lie empty slots.
        int copies = 0;
        // Each normal artifact in the data has one copy at the top of the table. With 100 of them,
        // slots 156 to 255 are filled and those between the data and 155 are empty.
        for (int slot = FIRST_NORMAL_ARTIFACT_SLOT; slot < data_slots; slot++)
            copies += loaded.records[slot].tval != 0 && !is_fixed_artifact_slot(slot);
        for (int slot = data_slots; slot < 256 - copies; slot++) EXPECT_EQ(p.records[slot].tval, 0) << slot;
        for (int slot = 256 - copies; slot < 256; slot++) EXPECT_NE(p.records[slot].tval, 0) << slot;
    }
}

// Rates a table laid out as the run lays it before rebuilding: the targets.
std::vector<int> target_powers(const table_picture& data)
{
    std::vector<artifact_def> table(256);
    int count = static_cast<int>(data.records.size());
    // Copies go in from the top down: the first normal artifact lands in 255, the next one found
    // in 254, and empty slots use up no place.
    int top = 255;
    for (int i = FIRST_NORMAL_ARTIFACT_SLOT; i < count; i++)
        if (data.records[i].tval != 0 && !is_fixed_artifact_slot(i)) table[top--] = data.records[i];
    for (int i = 0; i < count; i++) table[i] = data.records[i];
    // The rating code works on the globals, so the local table is put in their place for the
    // rating. Both must be put back before it goes out of scope.
    artifact_def* published = artifact_defs;
    std::uint16_t published_count = limits_record->artifact_count;
    artifact_defs = table.data();
    limits_record->artifact_count = 256;
    allocate_artifact_rating();
    rate_monster_power();
    rate_all_artifacts();
    // Copied out before free_artifact_rating releases the array.
    std::vector<int> powers(artifact_rating.art_power, artifact_rating.art_power + 256);
    free_artifact_rating();
    artifact_defs = published;
    limits_record->artifact_count = published_count;
    return powers;
}

std::vector<int> current_powers()
{
    allocate_artifact_rating();
    rate_monster_power();
    rate_all_artifacts();
    std::vector<int> powers(artifact_rating.art_power, artifact_rating.art_power + 256);
    free_artifact_rating();
    return powers;
}

void check_quota()
{
    // The least number of artifacts for a range of tvals. 32 and 33 share one minimum, as do 36 to
    // 38, since a class may change its tval with the level roll.
    struct quota {
        int first_tval, last_tval, least;
    };
    for (quota q : {quota{19, 19, 4}, quota{21, 21, 5}, quota{22, 22, 5}, quota{23, 23, 5}, quota{30, 30, 4},
                    quota{31, 31, 4}, quota{32, 33, 4}, quota{34, 34, 4}, quota{35, 35, 4}, quota{36, 38, 5}}) {
        int found = 0;
        for (int slot = 16; slot < 256; slot++)
            found += artifact_defs[slot].tval >= q.first_tval && artifact_defs[slot].tval <= q.last_tval;
        EXPECT_GE(found, q.least) << "tval " << q.first_tval;
    }
}

// Has to return void, because the fatal ASSERT checks leave the function with a plain return.
void soak(bool all_random, const table_picture& data, int seeds)
{
    // Worked out once from the data, as the runs don't change what each slot should aim for.
    const std::vector<int> targets = target_powers(data);
    const int data_slots = static_cast<int>(data.records.size());
    // The first slot that a run may rebuild; those below it keep their data and are left out of
    // the power checks.
    const int first = all_random ? 1 : data_slots;
    int rebuilt = 0, in_band = 0;
    for (std::uint32_t seed = 1; seed <= static_cast<std::uint32_t>(seeds); seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        run_artifact_randomizer(seed * 7919);
        ASSERT_EQ(limits_record->artifact_count, 256);
        check_quota();
        const data_file_header* header = loaded_data_header(artifact_file);
        std::vector<int> powers = current_powers();
        for (int slot = 1; slot < 256; slot++) {
            const artifact_def& a = artifact_defs[slot];
            ASSERT_LT(a.name, header->name_bytes) << slot;
            ASSERT_LT(a.display_name, header->name_bytes) << slot;
            if (a.tval == 0) continue;
            EXPECT_NE(find_kind(a.tval, a.sval), 0) << slot;
            EXPECT_GE(a.cost, 0) << slot;
            // Kept slots, fixed artifacts and targets above 10000 get only the general checks
            // above.
            if (slot < first || is_fixed_artifact_slot(slot) || targets[slot] > 10000) continue;
            std::string word = random_word(artifact_names + a.name);
            EXPECT_GE(word.size(), 5u) << slot;
            EXPECT_LE(word.size(), 9u) << slot;
            EXPECT_NE(word.find_first_of("aeiouAEIOU"), std::string::npos) << word;
            if (a.pval != 0) {
                EXPECT_TRUE(a.flags3 & FLAG3_HIDE_TYPE) << slot;
            }
            // Slots below the normal ones keep their base kind even when rebuilt; only their
            // powers change.
            if (slot < FIRST_NORMAL_ARTIFACT_SLOT) {
                EXPECT_EQ(a.tval, data.records[slot].tval) << slot;
                EXPECT_EQ(a.sval, data.records[slot].sval) << slot;
                EXPECT_TRUE(a.flags3 & FLAG3_INSTA_ART) << slot;
            }
            const int target = targets[slot];
            // The band makes no sense for a negative target, so such a slot must only be cursed
            // and stay under 10000, and it isn't counted as rebuilt.
            if (target < 0) {
                EXPECT_TRUE(a.flags3 & FLAG3_LIGHT_CURSE) << slot;
                EXPECT_LT(powers[slot], 10000) << slot;
                continue;
            }
            rebuilt++;
            // In whole numbers, a target of 50 allows at most 50 * 23 / 20 + 1 = 58, and the low
            // end is 50 * 19 / 20 = 47. Going over the top is a failure at once, while falling
            // short only lowers the in_band count.
            EXPECT_LE(powers[slot], target * 23 / 20 + 1) << "slot " << slot << " target " << target;
            in_band += powers[slot] >= target * 19 / 20;
        }
    }
    // A rebuild that runs out of tries keeps what it has; nearly all reach the band.
    EXPECT_GT(rebuilt, 0);
    // Nine in ten without a division: 900 of 1000 passes, 899 doesn't.
    EXPECT_GE(in_band * 10, rebuilt * 9) << in_band << " of " << rebuilt;
}

TEST_F(ShippedArtifacts, SoakOfNewSlotsOverManySeeds)
{
    set_all_random(false);
    soak(false, loaded, 200);
}

TEST_F(ShippedArtifacts, SoakOfEverySlotOverManySeeds)
{
    set_all_random(true);
    soak(true, loaded, 200);
}

TEST_F(ShippedArtifacts, CursedTargetsAreRebuiltCursed)
{
    // Drawbacks make four data artifacts rate below zero.
    for (int slot = 20; slot < 24; slot++) artifact_defs[slot].flags3 |= FLAG3_TELEPORT | FLAG3_DRAIN_EXP;
    // Taken again after the flags are added, so that the targets include the drawbacks.
    loaded = picture();
    std::vector<int> targets = target_powers(loaded);
    int cursed = 0;
    for (int slot = 16; slot < 256; slot++) cursed += targets[slot] < 0;
    ASSERT_GE(cursed, 8);  // the four and their copies
    set_all_random(true);
    soak(true, loaded, 50);
}

}  // namespace
