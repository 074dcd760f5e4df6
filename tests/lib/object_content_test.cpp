// The shipped object, artifact, ego item and flavor files, read through the
// real parsers from the built library tree, checked against the numbers and
// names the game code relies on.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/data_file_harness.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/world_parsers.h"
#include "support/text_file.h"

namespace {

std::string shipped(const char* name)
{
    // The path leads into the build tree, so a test reads the built copy of a data file:
    // shipped("limits") ends in /lib/edit/jp/limits.txt. Callers pass the bare file name, without
    // folder or extension.
    return std::string(TEST_BINARY_DIR) + "/lib/edit/jp/" + name + ".txt";
}

// Lets a test skip when a file is absent. A failed load would instead count as a test failure.
bool shipped_exists(const char* name)
{
    // Opening for reading is the whole check; the content is not looked at, so an empty file also
    // counts as present.
    std::FILE* f = std::fopen(shipped(name).c_str(), "r");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// The caller must test code before it reads records: 0 is the only value the tests accept, and
// line then goes into the failure message. The returned object owns the parsed data, so references
// to its records last only as long as it does.
std::unique_ptr<parsed_data_file> load(const data_file_descriptor& file)
{
    auto parsed = std::make_unique<parsed_data_file>();
    std::FILE* stream = open_stream(shipped(file.file_name).c_str(), "r");
    // A file that will not open still yields an object, with code -1. The caller's check on code
    // can then fail with a message, with no null pointer to handle.
    if (stream == nullptr) {
        parsed->code = -1;
        return parsed;
    }
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}

// A flag set in the same three-word layout as the records: w[0] matches flags1, w[1] flags2 and
// w[2] flags3. The words start at zero, so flags that are not named stay clear.
struct flag_words {
    std::uint32_t w[3] = {0, 0, 0};
};

// Builds a mask from flag names as the data files spell them, so the tests need no bit positions.
flag_words flags_named(std::initializer_list<const char*> names)
{
    flag_words f;
    for (const char* name : names) {
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning flag_words does not allow. An unknown name fails the running test and the loop
        // goes on to the next name.
        EXPECT_TRUE(set_object_flag_by_name(&f.w[0], &f.w[1], &f.w[2], name)) << name;
    }
    return f;
}

template <class Record>
flag_words words_of(const Record& r)
{
    // Works for any record with members flags1 to flags3; object kinds, artifacts and ego items
    // are all passed through here.
    flag_words f;
    f.w[0] = r.flags1;
    f.w[1] = r.flags2;
    f.w[2] = r.flags3;
    return f;
}

template <class Record>
bool has_any(const Record& r, const flag_words& f)
{
    // True when at least one flag of the mask is set in the record, not only when all are. Each
    // word is compared with its own counterpart, and an empty mask gives false.
    const flag_words words = words_of(r);
    return (words.w[0] & f.w[0]) || (words.w[1] & f.w[1]) || (words.w[2] & f.w[2]);
}

template <class Record>
int count_bits(const Record& r, const flag_words& f)
{
    // Counts only the flags that are in both the record and the mask: three of four named
    // immunities give 3, whatever else the record carries.
    const flag_words words = words_of(r);
    int n = 0;
    for (int i = 0; i < 3; i++) n += __builtin_popcount(words.w[i] & f.w[i]);
    return n;
}

// GoogleTest builds a new fixture for each test, so the files are parsed again every time and no
// test sees changes made by another.
class ObjectContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        // A skip in SetUp also keeps the test body from running, so no test reaches files that
        // were not loaded.
        if (!shipped_exists("limits")) GTEST_SKIP() << "limits.txt is not shipped yet";
        limits_file_data = load(limits_file);
        // A fatal failure here ends SetUp and the test body is not run. Record 0 is read just
        // below, so this check must come first.
        ASSERT_EQ(limits_file_data->code, 0) << limits_file_data->line;
        limits = limits_file_data->record<limits_def>(0);
        // The pointer is declared outside the fixture but aims at the fixture's own copy of the
        // limits, which is why TearDown has to clear it.
        limits_record = &limits;

        objects = load(object_file);
        artifacts = load(artifact_file);
        egos = load(ego_item_file);
        flavors = load(flavor_file);
        // The four checks are fatal because every accessor below reads records without testing
        // code. The message gives the file and the line where its parser stopped.
        ASSERT_EQ(objects->code, 0) << "object.txt: " << objects->line;
        ASSERT_EQ(artifacts->code, 0) << "artifact.txt: " << artifacts->line;
        ASSERT_EQ(egos->code, 0) << "ego_item.txt: " << egos->line;
        ASSERT_EQ(flavors->code, 0) << "flavor.txt: " << flavors->line;
    }
    // GoogleTest calls TearDown even after a skip or a fatal failure in SetUp. Without the reset
    // the pointer would outlive the limits member it points to.
    void TearDown() override { limits_record = nullptr; }

    // The count includes record 0, so the highest valid index is one less, and loops over real
    // kinds run from 1.
    int kind_count() const { return objects->header.record_count; }
    const object_def& kind(int i) const { return objects->record<object_def>(i); }
    const artifact_def& artifact(int i) const { return artifacts->record<artifact_def>(i); }
    const ego_item_def& ego(int i) const { return egos->record<ego_item_def>(i); }
    const flavor_def& flavor(int i) const { return flavors->record<flavor_def>(i); }

    // The first kind with the pair, as every lookup of the game takes it.
    int find_kind(int tval, int sval) const
    {
        // The search leaves out record 0 so that a result of 0 can only mean that no kind has the
        // pair.
        for (int i = 1; i < kind_count(); i++) {
            if (kind(i).tval == tval && kind(i).sval == sval) return i;
        }
        return 0;
    }
    bool kind_is_allocated(const object_def& k) const
    {
        // One slot with a nonzero rarity is enough. The depth is not considered, since a slot of
        // rarity 0 is unused whatever its depth says.
        for (int s = 0; s < kind_allocation_slots; s++) {
            if (k.alloc_rarity[s] != 0) return true;
        }
        return false;
    }
    // The record holds a number for its name, which the parsed file turns into text. Other tests
    // compare that number with 0 to find records without a name.
    std::string kind_name(int i) const { return objects->name(kind(i).name); }
    std::string kind_display(int i) const { return objects->name(kind(i).display_name); }

    // These own all records; the references returned by the accessors above point into them.
    std::unique_ptr<parsed_data_file> limits_file_data, objects, artifacts, egos, flavors;
    limits_def limits{};
};

// The classes a named kind may have. A new class must be added here before its kinds pass; 0 and 7
// are left out on purpose of the checks below, which reject a named kind of either.
const std::set<int> known_classes = {1,  2,  3,  5,  6,  8,  9,  10, 11, 12, 16, 17, 18, 19, 20,
                                     21, 22, 23, 24, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                     45, 55, 65, 66, 70, 72, 75, 77, 80, 90, 91, 92, 93, 100};

// Elsewhere 0 stands for no kind, no artifact, no ego item or no flavor, and loops start at 1.
// That only works while record 0 of each file stays empty in this way.
TEST_F(ObjectContent, RecordZeroOfEachFileIsTheNoneRecord)
{
    // Kind 0 is never made, but its glyph marks a pile of items.
    EXPECT_FALSE(kind_name(0).empty());
    EXPECT_NE(kind(0).default_symbol, 0);
    EXPECT_EQ(kind(0).tval, 0);
    EXPECT_FALSE(kind_is_allocated(kind(0)));
    EXPECT_EQ(artifact(0).tval, 0);
    EXPECT_EQ(artifact(0).name, 0u);
    EXPECT_EQ(ego(0).name, 0u);
    EXPECT_EQ(flavor(0).tval, 0);
    EXPECT_EQ(flavor(0).text, 0u);
}

TEST_F(ObjectContent, KindsTheCodeNamesExist)
{
    // clang-format off
    const std::vector<std::pair<int, int>> fixed = {
        {1, 1},   {1, 2},   {1, 3},   {1, 4},             // bones by body part
        {2, 1},   {2, 2},   {2, 3},   {2, 4},             // empty bottle; sealed monsters
        {3, 3},   {3, 6},   {3, 7},   {3, 8},             // transmuted junk, stair remains
        {6, 1},   {6, 2},   {6, 3},   {6, 4},   {6, 6}, {6, 7}, {6, 12},
        {8, 1},   {8, 2},   {8, 3},   {8, 4},   {9, 2},   {11, 1},
        {19, 2},  {19, 12}, {19, 13}, {19, 23}, {19, 24},  // launchers by multiplier
        {21, 50}, {33, 50}, {45, 37},                     // bases of the fixed artifacts
        {39, 0},  {39, 1},  {77, 0},  {77, 1},            // torch, lantern, oil, empty flask
        {80, 33}, {80, 35},                               // sliced food, starting food
        {90, 1},  {91, 1},  {92, 1},                      // first book of each school
        {100, 10},                                        // conjured gold
    };
    // clang-format on
    for (const auto& [tval, sval] : fixed) {
        // Only the presence of the pair matters, not its index. The check is not fatal, so one run
        // lists every missing pair, printed as class/sub-kind.
        EXPECT_NE(find_kind(tval, sval), 0) << tval << "/" << sval;
    }
    bool spike = false;
    for (int i = 1; i < kind_count(); i++) spike |= kind(i).tval == 5;
    EXPECT_TRUE(spike) << "the spike command needs a class 5 kind";
    // Mushroom drops of monsters name these sub-kinds.
    for (int sval : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 20}) {
        EXPECT_NE(find_kind(80, sval), 0) << "mushroom " << sval;
    }
}

TEST_F(ObjectContent, BaseKindsOfTheArtifactGeneratorExist)
{
    // Maps a class to the sub-kinds that must exist in it. Extra kinds in the file are allowed;
    // removing or renumbering a listed one fails.
    const std::map<int, std::vector<int>> bases = {
        {19, {2, 12, 13, 23, 24}},
        {20, {1, 2, 3, 4, 5, 6}},
        {21, {2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 16, 18, 20}},
        {22, {1, 2, 4, 5, 8, 10, 11, 13, 14, 15, 17, 20, 22, 25, 27, 28, 30}},
        {23, {1, 2, 4, 5, 7, 8, 10, 11, 12, 15, 16, 17, 18, 20, 21, 25, 28, 30}},
        {30, {2, 3, 6}},
        {31, {1, 2, 5}},
        {32, {2, 3, 5, 6}},
        {33, {10, 11, 12}},
        {34, {2, 3, 4, 5, 10}},
        {35, {1, 6}},
        {36, {1, 2, 4, 5, 6, 7, 11}},
        {37, {1, 3, 4, 6, 7, 8, 9, 12, 13, 15, 18, 20, 25, 30}},
        {38, {1, 2, 3, 4, 5, 6, 10, 12, 14, 16, 18, 20, 30}},
    };
    for (const auto& [tval, svals] : bases) {
        for (int sval : svals) EXPECT_NE(find_kind(tval, sval), 0) << tval << "/" << sval;
    }
}

TEST_F(ObjectContent, KindsAreUniqueKnownAndGroupedByClass)
{
    // A repeated pair would hide a record, because find_kind stops at the first match.
    std::set<std::pair<int, int>> pairs;
    std::map<int, int> per_class;
    int previous_tval = -1;
    std::set<int> closed;  // classes whose run of records has ended
    int previous_level = 0;
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        // Records without a name are skipped before any bookkeeping, so a gap neither ends a run
        // nor resets the level.
        if (k.name == 0) continue;
        SCOPED_TRACE(kind_name(i));
        EXPECT_TRUE(known_classes.count(k.tval)) << "class " << int(k.tval);
        EXPECT_TRUE(pairs.insert({k.tval, k.sval}).second) << "pair taken twice";
        per_class[k.tval]++;
        // Transmutation steps to the neighbouring kind of the class: keep
        // each class in one run, rising in level.
        if (k.tval != previous_tval) {
            // With classes in the order 21, 22, 21, class 21 is closed when 22 begins, so the
            // third record fails here.
            EXPECT_FALSE(closed.count(k.tval)) << "class split in two runs";
            if (previous_tval >= 0) closed.insert(previous_tval);
            previous_tval = k.tval;
        } else if (k.tval != 100) {
            // Equal levels are fine: 5, 5, 12 passes and 5, 12, 10 fails. The first kind of a
            // class is not compared, and class 100 is exempt.
            EXPECT_GE(k.level, previous_level) << "out of level order";
        }
        previous_level = k.level;
    }
    for (const auto& [tval, n] : per_class) EXPECT_LE(n, 60) << "class " << tval;
}

TEST_F(ObjectContent, TownKindsAndABlankKindAreThere)
{
    bool town = false;
    bool blank = false;
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        for (int s = 0; s < kind_allocation_slots; s++) {
            // Rarity and depth must come from the same slot. An unused slot may also hold depth 0,
            // and without the rarity test it would count as a town kind.
            town |= k.alloc_rarity[s] != 0 && k.alloc_depth[s] == 0;
        }
        // The loop starts at 1, so record 0 does not satisfy this. The blank kind must have no
        // name, or the test of known classes would reject its class 0.
        blank |= k.tval == 0 && k.sval == 0;
    }
    EXPECT_TRUE(town) << "start-up needs a kind allocated at depth 0";
    // Rating an empty artifact slot looks for a kind of class 0, sub-kind 0.
    EXPECT_TRUE(blank);
}

TEST_F(ObjectContent, TreasureKindsFollowTheMetals)
{
    // The last record read below is 480 + 17 = 497, so at least 498 records are needed. The check
    // is fatal to keep the loop within the file.
    ASSERT_GE(kind_count(), 498);
    for (int metal = 0; metal <= 17; metal++) {
        // The position itself carries meaning: metal 5 must be record 485 with sub-kind 5.
        // Inserting a kind before 480 shifts the whole block and fails here.
        const object_def& k = kind(480 + metal);
        EXPECT_EQ(k.tval, 100) << metal;
        EXPECT_EQ(k.sval, metal) << metal;
        EXPECT_GT(k.cost, 0) << metal;
        EXPECT_FALSE(kind_is_allocated(k)) << metal;
    }
    for (int i = 1; i < 480; i++) EXPECT_NE(kind(i).tval, 100) << i;
}

TEST_F(ObjectContent, SubKindsFollowTheirClassRules)
{
    const flag_words throwing = flags_named({"THROWING"});
    // These sets are filled in a pass of their own, because an instrument may stand in the file
    // before its song book.
    std::set<int> song_books;
    std::set<int> rune_stones;
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        if (k.tval == 92) song_books.insert(k.sval);
        if (k.tval == 93) rune_stones.insert(k.sval);
    }
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        if (k.name == 0) continue;
        SCOPED_TRACE(kind_name(i));
        switch (k.tval) {
        case 16:  // slings give no ammunition class: shots fire as thrown objects
            EXPECT_TRUE(has_any(k, throwing));
            break;
        case 19:  // the multiplier is the sub-kind's last digit
            EXPECT_TRUE(std::set<int>({2, 12, 13, 23, 24}).count(k.sval));
            break;
        case 10:  // a conjured kind of sub-kind 0 would not lengthen its time
            EXPECT_GE(k.sval, 1);
            break;
        case 24:
            // Book and instrument are paired by equal sub-kind: an instrument 24/3 needs a song
            // book 92/3.
            EXPECT_TRUE(song_books.count(k.sval)) << "no song book for the instrument";
            break;
        case 39:
            // Only sub-kinds 0 and 1, the torch and the lantern, must start with fuel; other kinds
            // of the class may have a pval of 0.
            if (k.sval <= 1) {
                EXPECT_GT(k.pval, 0) << "fuel";
            }
            break;
        case 70:  // one title per sub-kind
            EXPECT_LT(k.sval, 75);
            break;
        case 72:  // a map leads to the location of its sub-kind
            EXPECT_GE(k.sval, 1);
            EXPECT_LT(k.sval, limits.dungeon_count);
            break;
        case 93:
            EXPECT_GE(k.sval, 1);
            // Keeps each stone within the runes that exist, from 1 to rune_count - 1. The loop
            // after this one checks the other direction, that no rune lacks a stone.
            EXPECT_LT(k.sval, limits.rune_count);
            break;
        default:
            break;
        }
        EXPECT_NE(k.tval, 7) << "class 7 is dropped from savefiles";
    }
    for (int rune = 1; rune < limits.rune_count; rune++) {
        EXPECT_TRUE(rune_stones.count(rune)) << "no stone for rune " << rune;
    }
}

TEST_F(ObjectContent, NamesTheCodeMatchesStandOnBothLines)
{
    // Potions and mushrooms of these names get their own name templates.
    const std::set<std::string> matched = {"水", "塩水",           "酒",
                                           "毒", "リンゴジュース", "スライムモルドジュース"};
    int found = 0;
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        // Class 80 also holds plain food; only its sub-kinds below 32 are mushrooms.
        if (k.tval != 75 && !(k.tval == 80 && k.sval < 32)) continue;
        // A match on either line is enough to select the kind, so a name changed on just one of
        // the two lines is caught by the comparison below.
        const bool named = matched.count(kind_name(i)) || matched.count(kind_display(i));
        if (!named) continue;
        found++;
        EXPECT_EQ(kind_name(i), kind_display(i)) << kind_name(i);
    }
    // Keeps the test from passing because nothing matched at all.
    EXPECT_GE(found, 4);
}

TEST_F(ObjectContent, ArtifactOnlyKindsAreNeverDrawnAtRandom)
{
    const flag_words insta = flags_named({"INSTA_ART"});
    for (int i = 1; i < kind_count(); i++) {
        // Kinds with this flag must have rarity 0 in all allocation slots, since one used slot
        // would put them among the random finds.
        if (has_any(kind(i), insta)) {
            EXPECT_FALSE(kind_is_allocated(kind(i))) << kind_name(i);
        }
    }
}

TEST_F(ObjectContent, EachFlavoredClassHasEnoughFreeFlavors)
{
    const std::set<int> flavored = {45, 40, 55, 65, 66, 80, 75, 70};
    // Supply and demand are counted per class. If a class has 30 kinds and 4 of them have fixed
    // flavors, it needs at least 26 free ones.
    std::map<int, int> free_flavors;
    std::set<std::pair<int, int>> fixed;
    for (int i = 1; i < flavors->header.record_count; i++) {
        const flavor_def& f = flavor(i);
        if (f.tval == 0) continue;
        EXPECT_TRUE(flavored.count(f.tval)) << "flavor " << i;
        EXPECT_NE(f.display_name, 0u) << "flavor " << i;
        EXPECT_NE(f.default_symbol, 0) << "flavor " << i;
        if (f.sval == free_flavor_sval) {
            free_flavors[f.tval]++;
        } else {
            // A fixed flavor must point at a real kind. Its pair is remembered so that this kind
            // is not counted as needing a free flavor.
            EXPECT_NE(find_kind(f.tval, f.sval), 0) << "flavor " << i << " fixed to no kind";
            fixed.insert({f.tval, f.sval});
        }
    }
    std::map<int, int> needed;
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        if (!flavored.count(k.tval) || fixed.count({k.tval, k.sval})) continue;
        // Food from sub-kind 32 up is excluded from the demand, as it takes no flavor.
        if (k.tval == 80 && k.sval >= 32) continue;
        needed[k.tval]++;
    }
    for (int tval : flavored) {
        // Indexing a map adds a missing class with count 0, so a class without free flavors is
        // compared as 0 and fails if any are needed.
        EXPECT_GE(free_flavors[tval], needed[tval]) << "class " << tval;
        EXPECT_GT(needed[tval], 0) << "class " << tval;
    }
}

TEST_F(ObjectContent, FixedArtifactsHaveTheirKindsAndNames)
{
    // Slot 111 is read below, so the file needs 112 records counting record 0.
    ASSERT_GE(artifacts->header.record_count, 112);
    struct fixed_artifact {
        int slot, tval, sval;
        const char* name;
        const char* display;
    };
    const fixed_artifact fixed[] = {
        {13, 45, 37, "of Power (The One Ring)", "《一つの指輪》という力の"},
        {34, 33, 50, "of Morgoth", "冥王モルゴスの"},
        {111, 21, 50, "'Grond'", "『グロンド』"},
    };
    for (const fixed_artifact& f : fixed) {
        const artifact_def& a = artifact(f.slot);
        EXPECT_EQ(a.tval, f.tval) << f.slot;
        EXPECT_EQ(a.sval, f.sval) << f.slot;
        EXPECT_EQ(artifacts->name(a.name), f.name) << f.slot;
        EXPECT_EQ(artifacts->name(a.display_name), f.display) << f.slot;
    }
}

TEST_F(ObjectContent, ArtifactsFitTheGenerator)
{
    const int count = artifacts->header.record_count;
    EXPECT_GE(count, 112);
    EXPECT_LE(count, 255) << "the generator needs free slots below 256";
    const flag_words speed = flags_named({"SPEED"});
    const flag_words extra = flags_named({"BLOWS", "SHOTS", "MIGHT"});
    const flag_words immunities = flags_named({"IM_ACID", "IM_ELEC", "IM_FIRE", "IM_COLD"});
    int made = 0;
    for (int i = 1; i < count; i++) {
        const artifact_def& a = artifact(i);
        // Class 0 marks an empty slot, which is allowed between artifacts and not counted in made.
        if (a.tval == 0) continue;
        made++;
        const std::string name = artifacts->name(a.name);
        SCOPED_TRACE(name);
        EXPECT_NE(find_kind(a.tval, a.sval), 0) << "no base kind";
        if (a.tval == 19) {
            EXPECT_TRUE(std::set<int>({2, 12, 13, 23, 24}).count(a.sval));
        }
        if (i < 16) {
            // The first 15 slots are kept for these three classes; the quota test relies on this
            // when it starts counting at slot 16.
            EXPECT_TRUE(a.tval == 39 || a.tval == 40 || a.tval == 45);
        }
        // Names are written in their final Japanese form.
        const std::string shown = artifacts->name(a.display_name);
        // A search backwards from position 0 can only match at the very start, so this is a prefix
        // test, as in 『グロンド』.
        const bool after = shown.rfind("『", 0) == 0;
        const bool before = shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "の") == 0;
        EXPECT_TRUE(after || before) << "display name form";
        // The three fixed artifacts are exempt from the strength limits only; base kind and name
        // form have already been checked for them.
        if (i == 13 || i == 34 || i == 111) continue;
        // Beyond these the power rating marks an artifact as too strong.
        if (has_any(a, speed)) {
            EXPECT_LE(a.pval, 20);
        }
        if (has_any(a, extra)) {
            EXPECT_GE(a.pval, 0);
            EXPECT_LE(a.pval, 3);
        }
        EXPECT_LE(a.to_a, 40);
        // At most three of the four immunities may stand together on one artifact.
        EXPECT_LT(count_bits(a, immunities), 4);
        // The rating's table of stat-like bonuses ends at a sum of 24.
        const int v = a.pval;
        if (v > 0) {
            // Division truncates before the multiplication. With pval 3, each of INT, WIS and
            // STEALTH adds 9 / 4 = 2, and with pval 1 it adds 0, while STR, DEX and CON add the
            // full pval.
            int sum = v * count_bits(a, flags_named({"STR", "DEX", "CON"})) +
                      3 * v / 4 * count_bits(a, flags_named({"INT", "WIS", "STEALTH"}));
            if (a.tval == 19) {
                // On a launcher with pval 3, MIGHT adds 15 / 2 = 7 and SHOTS adds 9.
                sum += 5 * v / 2 * count_bits(a, flags_named({"MIGHT"})) +
                       3 * v * count_bits(a, flags_named({"SHOTS"}));
            }
            // A melee weapon with pval 3 and all seven flags reaches 9 + 6 + 9 = 24, the highest
            // sum that still passes.
            if (a.tval >= 20 && a.tval <= 23) sum += 3 * v * count_bits(a, flags_named({"BLOWS"}));
            EXPECT_LT(sum, 25) << "stat-like sum";
        }
    }
    // 44 is the sum of the needed column in the quota test below, and 3 stands for the fixed
    // artifacts, which that test does not count. Change the two tests together.
    EXPECT_GE(made, 44 + 3);
}

TEST_F(ObjectContent, FileArtifactsMeetTheClassQuota)
{
    struct quota {
        int low, high, needed;
        const char* what;
    };
    // The ranges do not overlap, so an artifact counts towards one quota at most. Headgear spans
    // two classes and body armour three.
    const quota quotas[] = {
        {19, 19, 4, "missile weapons"}, {21, 21, 5, "blunt weapons"}, {22, 22, 5, "polearms"},
        {23, 23, 5, "edged weapons"},   {30, 30, 4, "footwear"},      {31, 31, 4, "gloves"},
        {32, 33, 4, "headgear"},        {34, 34, 4, "shields"},       {35, 35, 4, "cloaks"},
        {36, 38, 5, "body armour"},
    };
    for (const quota& q : quotas) {
        int n = 0;
        for (int i = 16; i < artifacts->header.record_count; i++) {
            if (i == 34 || i == 111) continue;  // never re-rolled, so not counted on
            const int tval = artifact(i).tval;
            // The comparison adds 1 or 0. Empty slots have class 0 and fall outside every range.
            n += tval >= q.low && tval <= q.high;
        }
        EXPECT_GE(n, q.needed) << q.what;
    }
}

TEST_F(ObjectContent, EgoItemsFitTheirRules)
{
    // Guards the direct reads of records 126 and 127 below.
    ASSERT_GE(egos->header.record_count, 128);
    for (int i : {126, 127}) {
        // Blighted weapons and armour: their items lose armour and dice on load.
        EXPECT_NE(ego(i).name, 0u) << i;
        EXPECT_EQ(ego(i).cost, 0) << i;
        EXPECT_EQ(ego(i).rarity, 0) << i;
    }
    // Flags whose effect is scaled by pval. An ego item with one of them and a max_pval of 0 would
    // grant nothing, which the loop below rejects.
    const flag_words pval_flags =
        flags_named({"STR", "INT", "WIS", "DEX", "CON", "CHR", "STEALTH", "SEARCH", "INFRA",
                     "TUNNEL", "SPEED", "BLOWS", "SHOTS", "MIGHT"});
    const flag_words curse = flags_named({"LIGHT_CURSE"});
    int cursed = 0;
    for (int i = 1; i < egos->header.record_count; i++) {
        const ego_item_def& e = ego(i);
        if (e.name == 0) continue;
        SCOPED_TRACE(egos->name(e.name));
        EXPECT_NE(e.power_family, 8) << "that family's members slip out of their word";
        // The first range must be filled, while later ones may be empty and are skipped as class
        // 0.
        EXPECT_NE(e.kind_tval[0], 0) << "no kind range";
        for (int r = 0; r < ego_kind_range_slots; r++) {
            const int t = e.kind_tval[r];
            if (t == 0) continue;
            EXPECT_TRUE((t >= 16 && t <= 24) || (t >= 30 && t <= 38)) << "class " << t;
            // A minimum above the maximum would leave a range that no sub-kind can fall into.
            EXPECT_LE(e.kind_min_sval[r], e.kind_max_sval[r]);
        }
        if (has_any(e, pval_flags)) {
            EXPECT_GT(e.max_pval, 0);
        }
        if (e.rune_type != 0) {
            EXPECT_GT(e.rune_count, 0);
        }
        if (has_any(e, curse)) {
            cursed++;
            EXPECT_EQ(e.cost, 0) << "cursed egos are worthless";
        }
    }
    // Without at least one cursed ego item the cost rule above would pass untested.
    EXPECT_GT(cursed, 0);
}

// Every item that is used for a power needs a spell that it carries.
TEST_F(ObjectContent, EveryUsableKindCarriesASpell)
{
    // The spell file is loaded only by this test, so its absence skips this one and leaves the
    // others running.
    if (!shipped_exists("spell")) GTEST_SKIP() << "spell.txt is not shipped yet";
    auto spells = load(spell_file);
    ASSERT_EQ(spells->code, 0) << spells->line;
    std::set<std::pair<int, int>> carried;
    for (int i = 1; i < spells->header.record_count; i++) {
        const spell_def& s = spells->record<spell_def>(i);
        for (const spell_carrier& c : s.carriers) {
            // Carrier slots with class 0 are empty. Storing them would put a false pair into the
            // set.
            if (c.tval != 0) carried.insert({c.tval, c.sval});
        }
    }
    // Kinds of these classes need a spell even without the ACTIVATE flag; kinds of other classes
    // need one only when they have it.
    const std::set<int> used = {55, 65, 66, 70, 75, 80, 90, 91, 92, 93};
    const flag_words activate = flags_named({"ACTIVATE"});
    for (int i = 1; i < kind_count(); i++) {
        const object_def& k = kind(i);
        if (k.name == 0) continue;
        if (!used.count(k.tval) && !has_any(k, activate)) continue;
        if (k.tval == 93 && k.sval == 0) continue;
        EXPECT_TRUE(carried.count({k.tval, k.sval})) << kind_name(i);
    }
    for (int i = 1; i < artifacts->header.record_count; i++) {
        const artifact_def& a = artifact(i);
        if (a.tval == 0 || !has_any(a, activate)) continue;
        // An artifact can name its own activation or fall back on a spell carried by its base
        // kind. Only when both are missing does the flag lead to nothing.
        EXPECT_TRUE(a.activation != 0 || carried.count({a.tval, a.sval}))
            << artifacts->name(a.name) << " activates nothing";
    }
}

}  // namespace
