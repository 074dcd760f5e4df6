// The shipped world (limits, terrain, rooms, vaults and locations), loaded
// from the built library tree through the real parsers and checked against
// what the level builder, the terrain code and the shops rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/character_parsers.h"
#include "data/data_file_harness.h"
#include "lib/shipped_data.h"
#include "data/keyword_lists.h"
#include "data/monster_defs.h"
#include "data/monster_parsers.h"
#include "data/object_defs.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "support/text_file.h"

namespace {

// A reference, not a copy, so the path stays defined in one place; the Shift-JIS test at the end
// uses it to read the raw files.
const std::string& edit_dir = shipped_edit_dir;

// Records start with their name offset; 0 marks an unused record.
bool record_is_named(const parsed_data_file& file, int index)
{
    // The name is read as the first four bytes of the record, found by the file's own record_size,
    // so one function serves races, kinds, owners and other record types alike. A record type
    // whose name offset is not its first member would be misjudged here.
    std::uint32_t name;
    std::memcpy(&name,
                static_cast<const char*>(file.header.records) +
                    static_cast<std::size_t>(index) * file.header.record_size,
                sizeof name);
    return name != 0;
}

// Scans the whole file instead of stopping at the first gap, so unused records in between do not
// matter: names at 0, 1 and 4 give 4. Returns -1 when no record is named, which makes "highest +
// 1" come out as 0 for an empty file.
int highest_named_record(const parsed_data_file& file)
{
    int highest = -1;
    for (int i = 0; i < file.header.record_count; i++) {
        if (record_is_named(file, i)) highest = i;
    }
    return highest;
}

// Gives a flag one number across the three flag words, word * 32 + bit, so bit 5 of the second
// word is 37. Terrain changes store their action in the same numbering, which is why transition()
// can compare the two directly.
int terrain_flag(const char* name)
{
    for (int word = 0; word < 3; word++) {
        for (int bit = 0; bit < flag_table_size; bit++) {
            if (std::strcmp(terrain_flag_keywords[word][bit], name) == 0) return word * 32 + bit;
        }
    }
    // ADD_FAILURE marks the test as failed but does not stop it. The 0 returned is only a value to
    // go on with, and it is also the number of a real flag slot, so later messages of the same
    // test may be misleading.
    ADD_FAILURE() << "no terrain flag " << name;
    return 0;
}

// Undoes the numbering of terrain_flag(): 37 / 32 picks word 1 and 37 % 32 picks bit 5. The shift
// binds tighter than the &, so the bit is moved down before it is masked.
bool has(const terrain_def& t, const char* name)
{
    int n = terrain_flag(name);
    const std::uint32_t words[3] = {t.flags1, t.flags2, t.flags3};
    return (words[n / 32] >> (n % 32) & 1u) != 0;
}

// An empty list gives true here, and false in has_any().
bool has_all(const terrain_def& t, std::initializer_list<const char*> names)
{
    return std::all_of(names.begin(), names.end(), [&t](const char* n) { return has(t, n); });
}

bool has_any(const terrain_def& t, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&t](const char* n) { return has(t, n); });
}

// Race flags have their own keyword table, so a terrain flag name cannot be looked up here. The
// first keyword that matches decides both the word and the bit. Only flags1 to flags3 are covered;
// a name from the spell words counts as unknown and fails the test.
bool race_has(const monster_def& r, const char* name)
{
    for (int word = 0; word < 3; word++) {
        for (int bit = 0; bit < flag_table_size; bit++) {
            if (std::strcmp(monster_flag_keywords[word][bit], name) != 0) continue;
            const std::uint32_t words[3] = {r.flags1, r.flags2, r.flags3};
            return (words[word] >> bit & 1u) != 0;
        }
    }
    ADD_FAILURE() << "no race flag " << name;
    return false;
}

// The special-flag bit that puts a room link's text into the description,
// and the colours of the traps chosen by the items lying under them.
constexpr std::uint8_t room_flag_seen = 0x01;
// Matched against default_colour in the picker test, which wants at least one trap for each of
// these values.
const int item_trap_colours[] = {12, 4, 9, 14, 11, 13, 6, 7, 5, 10, 3};

// Parses the five world files afresh for each test and offers short accessors over their records.
// The accessors mirror how the game reads the data: which terrain an action leads to, which
// terrains can be drawn at a depth, which zones of a location count. The parsed files live as long
// as the fixture, so the references handed out must not be kept beyond a test.
class WorldContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        // The limits are parsed and installed before the other files, so those are read with the
        // shipped limits in force. A failed ASSERT ends SetUp, and GoogleTest then skips the test
        // body, so the tests can use all five files without checking them again.
        limits = parse_shipped(limits_file);
        ASSERT_EQ(limits->code, 0) << "limits.txt: " << limits->line;
        install_test_limits(limits->record<limits_def>(0));
        terrain = parse_shipped(terrain_file);
        ASSERT_EQ(terrain->code, 0) << "terrain.txt: " << terrain->line;
        rooms = parse_shipped(room_file);
        ASSERT_EQ(rooms->code, 0) << "room.txt: " << rooms->line;
        vaults = parse_shipped(vault_file);
        ASSERT_EQ(vaults->code, 0) << "vault.txt: " << vaults->line;
        places = parse_shipped(dungeon_file);
        ASSERT_EQ(places->code, 0) << "dungeon.txt: " << places->line;
    }

    const limits_def& limit() const { return limits->record<limits_def>(0); }
    int terrain_count() const { return terrain->header.record_count; }
    const terrain_def& feat(int i) const { return terrain->record<terrain_def>(i); }
    std::string feat_name(int i) const { return terrain->name(feat(i).name); }
    std::string label(int i) const { return std::to_string(i) + " " + feat_name(i); }
    // The range test must come before feat(i), which would otherwise read outside the records.
    // That lets callers pass any number taken from the data, including negative or too large ones.
    bool exists(int i) const { return i >= 0 && i < terrain_count() && feat(i).name != 0; }

    // Finds what a terrain becomes under an action. A PERMANENT terrain stays as it is whatever
    // its change list says; otherwise the first change with this action wins, and default_change
    // is used when none is listed. A result equal to i therefore means "nothing happens", which
    // several tests rely on.
    int transition(int i, const char* action) const
    {
        const terrain_def& t = feat(i);
        if (has(t, "PERMANENT")) return i;
        int n = terrain_flag(action);
        for (const terrain_change& c : t.changes) {
            if (c.action == n) return c.result;
        }
        return t.default_change;
    }

    // The terrains a picker can draw at a depth (level at most the depth).
    std::vector<int> allocatable(int depth, const std::function<bool(int)>& accepts) const
    {
        // Terrain 0 is left out by starting at 1, and a rarity of 0 means the terrain is never
        // drawn. The accepts callback runs last, so it sees only existing terrains that pass the
        // rarity and depth tests and may call feat() freely.
        std::vector<int> found;
        for (int i = 1; i < terrain_count(); i++) {
            if (exists(i) && feat(i).rarity > 0 && feat(i).level <= depth && accepts(i))
                found.push_back(i);
        }
        return found;
    }

    const room_def& room(int i) const { return rooms->record<room_def>(i); }
    // Room records carry no name of their own; every link has a chain.
    int room_total() const
    {
        // One past the last record with a chain, not the number of such records: chains in records
        // 0 to 9 and 12 give 13. Loops up to this total can meet records with chain 0.
        int total = 0;
        for (int i = 0; i < rooms->header.record_count; i++) {
            if (room(i).chain != 0) total = i + 1;
        }
        return total;
    }
    const vault_def& vault(int i) const { return vaults->record<vault_def>(i); }
    const dungeon_def& place(int i) const { return places->record<dungeon_def>(i); }

    // Zones in force: the run of strictly increasing first depths from zone 0.
    std::vector<level_zone> zones_of(int location) const
    {
        // Zone 0 enters without a test, so the result is never empty and callers may use front()
        // and back() at once. First depths of 0, 5, 20, 0 give three zones; an equal depth ends
        // the run just as a smaller one does.
        std::vector<level_zone> run;
        for (int z = 0; z < dungeon_zone_slots; z++) {
            const level_zone& zone = place(location).zones[z];
            if (z > 0 && zone.first_depth <= run.back().first_depth) break;
            run.push_back(zone);
        }
        return run;
    }

    // The owners of the records that the accessors above refer to.
    std::unique_ptr<parsed_data_file> limits, terrain, rooms, vaults, places;
};

// ---------------------------------------------------------------- limits

TEST_F(WorldContent, EveryShippedFileLoadsWithinTheLimitsAndLeavesPoolRoom)
{
    // clang-format off
    const data_file_descriptor* files[] = {
        &room_file,    &terrain_file,  &object_file,  &artifact_file, &ego_item_file,
        &flavor_file,  &monster_file,  &vault_file,   &p_hist_file,   &p_race_file,
        &p_class_file, &style_file,    &spell_file,   &rune_file,     &dungeon_file,
        &store_file,   &shop_own_file, &cost_adj_file,
    };
    // clang-format on
    for (const data_file_descriptor* file : files) {
        // Files that SetUp has loaded are parsed again here, so that all are measured in the same
        // way.
        auto parsed = parse_shipped(*file);
        ASSERT_EQ(parsed->code, 0) << file->file_name << ".txt: " << parsed->line;
        // Room to grow: no file uses more than half of either pool.
        EXPECT_LE(parsed->header.name_bytes, limit().name_pool_size / 2) << file->file_name;
        // Half is taken with integer division: a pool of 1001 bytes allows 500.
        EXPECT_LE(parsed->header.text_bytes, limit().text_pool_size / 2) << file->file_name;
    }
}

// Compares each count in the limits with the highest named record plus one. A count of 10 needs
// record 9 to be the last named one: a higher record would lie beyond the count, and a lower one
// would leave an unused entry at the end.
TEST_F(WorldContent, CountsMatchTheFilesThatListThemWhole)
{
    // Races, classes, locations, runes and owners appear in menus and draws
    // by their count, so an unused record would show up as a blank entry;
    // random artifacts take the slots from the artifact count up.
    struct exact_case {
        const data_file_descriptor* file;
        int count;
    };
    // clang-format off
    const exact_case cases[] = {
        {&p_race_file, limit().player_race_count},
        {&p_class_file, limit().class_count},
        {&dungeon_file, limit().dungeon_count},
        {&rune_file, limit().rune_count},
        {&artifact_file, limit().artifact_count},
    };
    // clang-format on
    for (const exact_case& c : cases) {
        auto parsed = parse_shipped(*c.file);
        ASSERT_EQ(parsed->code, 0) << c.file->file_name;
        EXPECT_EQ(highest_named_record(*parsed) + 1, c.count) << c.file->file_name;
    }
    auto owners = parse_shipped(shop_own_file);
    ASSERT_EQ(owners->code, 0);
    // Owners lie in blocks, one block per store. With 4 owners per store, owner 1 of store 2 is
    // record 2 * 4 + 1 = 9. Seven stores are checked, 0 to 6; store record 7 is the home, as the
    // shop test below shows.
    for (int store = 0; store < 7; store++) {
        for (int owner = 0; owner < limit().owners_per_store; owner++) {
            EXPECT_TRUE(record_is_named(*owners, store * limit().owners_per_store + owner))
                << "store " << store << " owner " << owner;
        }
    }
}

// Numbers written into code must stay inside the counts from the limits file, so lowering a limit
// there can fail this test although the data files still load.
TEST_F(WorldContent, CountsLeaveTheFixedNumbersRoom)
{
    // Terrain 471 is the highest one that the tables in this file name, and a count of 472 is the
    // smallest that includes it.
    EXPECT_GE(limit().terrain_count, 472);
    EXPECT_GE(limit().kind_count, 498);
    EXPECT_GE(limit().artifact_count, 112);
    EXPECT_LE(limit().artifact_count, 255);
    EXPECT_GE(limit().ego_count, 128);
    EXPECT_GE(limit().owners_per_store, 2);
    EXPECT_GE(limit().class_count, 10);
    EXPECT_LE(limit().class_count, 32);
    // Store record 7 belongs to the home, so records 0 to 7 must all be there.
    EXPECT_GE(limit().store_count, 8);
    // The first location and the goal, which is the last one, have to be two different records.
    EXPECT_GE(limit().dungeon_count, 2);
    EXPECT_GE(limit().item_list_size, 1024);
    EXPECT_GE(limit().monster_list_size, 1024);

    // The last race record is never drawn, so every race in play lies below it.
    auto races = parse_shipped(monster_file);
    ASSERT_EQ(races->code, 0);
    int in_play = 0;
    for (int i = 1; i < races->header.record_count; i++) {
        const monster_def& r = races->record<monster_def>(i);
        // A race with rarity 0 is still in play when it is a QUESTOR, so rarity alone would miss
        // it. Since i only grows, in_play ends as the highest such race.
        if (r.rarity > 0 || race_has(r, "QUESTOR")) in_play = i;
    }
    // With a race_count of 10 the last record is 9, so the highest race in play may be 8, which is
    // 10 - 2.
    EXPECT_LE(in_play, limit().race_count - 2);
    // Rating empty artifact slots looks for an unused kind record.
    auto kinds = parse_shipped(object_file);
    ASSERT_EQ(kinds->code, 0);
    bool unused_kind = false;
    for (int i = 1; i < kinds->header.record_count && !unused_kind; i++)
        unused_kind = !record_is_named(*kinds, i);
    // One gap is enough, so the loop above stops at the first. Filling every kind record with a
    // named item would break this.
    EXPECT_TRUE(unused_kind);
    // Spells are looked up by their record number.
    auto spells = parse_shipped(spell_file);
    ASSERT_EQ(spells->code, 0);
    // Strictly less, because the record number itself is used as the index: a spell_count of 50
    // allows records 0 to 49.
    EXPECT_LT(highest_named_record(*spells), limit().spell_count);
}

// ---------------------------------------------------------------- terrain

struct fixed_terrain_case {
    // The terrain's record number. Renumbering records in terrain.txt means changing these tables
    // too.
    int index;
    std::vector<const char*> needs;
    // Flags that must be absent. An empty list asks for nothing, so a case can state only one
    // side.
    std::vector<const char*> lacks;
};

// Holds terrains that are referred to by number to the flags their role needs. Both sides matter:
// terrain 4 needs CLOSE and must not have OPEN, whereas terrain 5 must have neither, so swapping
// the two records would fail.
TEST_F(WorldContent, FixedTerrainsHaveTheFlagsOfTheirRoles)
{
    const fixed_terrain_case cases[] = {
        {1, {"FLOOR", "MOVE", "PLACE", "DROP", "LOS", "PROJECT"}, {"WALL", "PERMANENT"}},
        {2, {"TRAP", "ALLOC", "PICK_TRAP", "SECRET", "PLACE", "DROP", "MOVE"}, {"CHEST"}},
        {3, {"GLYPH", "MOVE"}, {"PERMANENT"}},
        {4, {"DOOR", "MOVE", "CLOSE"}, {"OPEN"}},
        {5, {"DOOR", "MOVE"}, {"OPEN", "CLOSE"}},
        {6, {"STAIRS", "LESS", "MOVE"}, {"MORE"}},
        {7, {"STAIRS", "MORE", "MOVE"}, {"LESS"}},
        {32, {"DOOR", "OPEN", "BASH", "SPIKE"}, {"MOVE", "TRAP", "SECRET"}},
        {48, {"SECRET", "PICK_DOOR"}, {"MOVE"}},
        {49, {"TUNNEL", "CAN_DIG"}, {"MOVE", "PERMANENT"}},
        {50, {"WALL", "TUNNEL"}, {"PERMANENT"}},
        {51, {"WALL", "TUNNEL"}, {"PERMANENT"}},
        {54, {"WALL", "TUNNEL", "HAS_GOLD"}, {"PERMANENT"}},
        {55, {"WALL", "TUNNEL", "HAS_GOLD"}, {"PERMANENT"}},
        {56,
         {"WALL", "TUNNEL"},
         {"WATER", "LAVA", "ICE", "ACID", "OIL", "CHASM", "TREE", "PERMANENT"}},
        {57, {"WALL", "TUNNEL"}, {"PERMANENT"}},
        {58, {"WALL", "TUNNEL"}, {"PERMANENT"}},
        {59, {"WALL", "TUNNEL"}, {"PERMANENT"}},
        {60, {"WALL", "PERMANENT"}, {"LOS", "PROJECT"}},
        {61, {"WALL", "PERMANENT"}, {"LOS", "PROJECT"}},
        {62, {"WALL"}, {"LOS", "PROJECT"}},
        {63, {"WALL", "PERMANENT"}, {"LOS", "PROJECT", "MOVE"}},
        {96, {"TUNNEL", "CAN_DIG"}, {"PERMANENT"}},
        {98, {"DOOR", "TRAP", "PICK_DOOR"}, {"MOVE", "PICK_TRAP"}},
        {112, {"WALL", "TUNNEL"}, {"HAS_GOLD"}},
        {113, {"WALL", "TUNNEL"}, {"HAS_GOLD"}},
        {135, {"WATER"}, {"CHASM"}},
        {141, {"CHASM", "MOVE"}, {"PLACE"}},
        {142, {"CHASM", "MOVE"}, {}},
        {153, {"WATER"}, {"CHASM", "LESS", "FILLED"}},
        {155, {"WATER"}, {}},
        {305, {"FLOOR", "MOVE", "DROP"}, {}},
        {306, {"FLOOR", "MOVE", "DROP"}, {}},
        {407, {"GROUND", "MOVE", "PLACE", "DROP"}, {"FLOOR"}},
        {446, {"FLOOR", "KILL_MOVE"}, {}},
        {459, {"KILL_MOVE"}, {"CHASM"}},
        {471, {"STAIRS", "MORE", "MOVE"}, {"LESS"}},
    };
    for (const fixed_terrain_case& c : cases) {
        // A fatal check, because the lines after it read the record. It runs before label() for
        // the same reason.
        ASSERT_TRUE(exists(c.index)) << c.index;
        SCOPED_TRACE(label(c.index));
        for (const char* flag : c.needs) EXPECT_TRUE(has(feat(c.index), flag)) << flag;
        for (const char* flag : c.lacks) EXPECT_FALSE(has(feat(c.index), flag)) << flag;
    }
    // Each door is compared with the one before it, so the chain starts with 33 against 32 and
    // ends with 39 against 38. Equal power fails as well.
    for (int door = 33; door <= 39; door++) {
        SCOPED_TRACE(label(door));
        EXPECT_TRUE(has_all(feat(door), {"DOOR", "OPEN"}));
        EXPECT_GT(feat(door).power, feat(door - 1).power) << "locks grow harder inward";
    }
    // Terrain 0 must carry no flags in its first and third words, so that it never answers to a
    // test for one of them.
    const terrain_def& nothing = feat(0);
    EXPECT_EQ(nothing.flags1 | nothing.flags3, 0u);
    EXPECT_EQ(terrain->name(nothing.display_name), "\x96\xa2\x92\x6d\x82\xcc\x92\x6e\x8c\x60");
    // Stepping into the abyss drops the player a level.
    EXPECT_EQ(feat(141).trap_method, trap_blow_method);
    // The effect's number is looked up by name, so reordering the effect table does not break the
    // test.
    EXPECT_EQ(feat(141).trap_effect,
              find_named_entry(effect_type_names, effect_type_count, "FALL_MORE"));
}

// One action on one terrain with the flags wanted of its result. The result must be terrain 1 only
// when both lists are empty. If just one is empty, as for terrain 459, the other list alone
// describes the result.
struct transition_case {
    int index;
    const char* action;
    std::vector<const char*> result_needs;  // empty: the result is floor
    std::vector<const char*> result_lacks;
};

// Follows the change lists through transition(), so an action that a terrain does not list is
// judged by its default_change. The cases describe most results by flags, which leaves the data
// free to choose another terrain with the same role.
TEST_F(WorldContent, FixedTerrainsChangeTheWayTheGameExpects)
{
    const transition_case cases[] = {
        {3, "GLYPH", {}, {}},
        {48, "SECRET", {"DOOR", "OPEN"}, {"SECRET", "PICK_DOOR"}},
        {49, "TUNNEL", {}, {}},
        {96, "TUNNEL", {}, {}},
        {50, "TUNNEL", {}, {}},
        {51, "TUNNEL", {}, {}},
        {54, "TUNNEL", {}, {}},
        {55, "TUNNEL", {}, {}},
        {56, "TUNNEL", {}, {}},
        {57, "TUNNEL", {}, {}},
        {58, "TUNNEL", {}, {}},
        {59, "TUNNEL", {}, {}},
        {32, "OPEN", {"DOOR", "MOVE"}, {"OPEN"}},
        {32, "BASH", {"DOOR", "MOVE"}, {"OPEN", "CLOSE"}},
        {4, "CLOSE", {"DOOR", "OPEN"}, {"MOVE"}},
        {446, "KILL_MOVE", {}, {}},
        {459, "KILL_MOVE", {"CHASM"}, {}},
        {98, "DISARM", {"DOOR"}, {"TRAP"}},
        {141, "BRIDGE", {"BRIDGED", "MOVE"}, {"CHASM"}},
        {155, "BRIDGE", {"BRIDGED", "MOVE"}, {"WATER"}},
    };
    for (const transition_case& c : cases) {
        SCOPED_TRACE(label(c.index) + " " + c.action);
        int result = transition(c.index, c.action);
        ASSERT_TRUE(exists(result));
        // For example, tunnelling terrain 50 has to give exactly terrain 1. The continue skips the
        // flag checks, which have nothing to test in that case.
        if (c.result_needs.empty() && c.result_lacks.empty()) {
            EXPECT_EQ(result, 1);
            continue;
        }
        // Catches a change that leads back to the same terrain. Door 32 under OPEN must become
        // another terrain that has DOOR and MOVE but no longer OPEN.
        EXPECT_NE(result, c.index);
        for (const char* flag : c.result_needs) EXPECT_TRUE(has(feat(result), flag)) << flag;
        for (const char* flag : c.result_lacks) EXPECT_FALSE(has(feat(result), flag)) << flag;
    }
}

// Runs through all named terrains, so a new one in terrain.txt is covered without touching this
// test. A flag that offers an action needs either a matching change or a default_change that
// differs from the terrain itself.
TEST_F(WorldContent, EveryTerrainReactsToTheActionsItsFlagsOffer)
{
    // An action a terrain offers must lead somewhere, or the command, the
    // monster or the spell that uses it would change nothing.
    struct offer_case {
        const char* flag;
        const char* action;
        // Narrows the rule to some of the terrains with the flag; nullptr applies it to all of
        // them. It is a plain function pointer, so the lambdas in the table must not capture
        // anything.
        bool (*applies)(const terrain_def&);
    };
    const offer_case cases[] = {
        {"SECRET", "SECRET", [](const terrain_def& t) { return !has(t, "PICK_TRAP"); }},
        {"CLOSE", "CLOSE", nullptr},
        {"KILL_MOVE", "KILL_MOVE", nullptr},
        {"NEED_TREE", "NEED_TREE", nullptr},
        {"USE_FEAT", "USE_FEAT", nullptr},
        {"GET_FEAT", "GET_FEAT", nullptr},
        {"SPREAD", "SPREAD", nullptr},
        {"TUNNEL", "TUNNEL", [](const terrain_def& t) { return !has(t, "PERMANENT"); }},
        {"DISARM", "DISARM", nullptr},
        // Chest and door traps give way to their plain form once sprung;
        // traps made of items stay armed.
        {"HIT_TRAP", "HIT_TRAP",
         [](const terrain_def& t) {
             return (has(t, "CHEST") || has(t, "DOOR")) && !has(t, "PICK_TRAP");
         }},
        {"OPEN", "OPEN", [](const terrain_def& t) { return !has(t, "PICK_DOOR"); }},
        {"HURT_FIRE", "HURT_FIRE", nullptr},
    };
    for (int i = 1; i < terrain_count(); i++) {
        if (!exists(i)) continue;
        const terrain_def& t = feat(i);
        SCOPED_TRACE(label(i));
        for (const offer_case& c : cases) {
            // The pointer is compared with nullptr before the call, and the order of the && keeps
            // it that way.
            if (!has(t, c.flag) || (c.applies != nullptr && !c.applies(t))) continue;
            // transition() gives back i for a PERMANENT terrain, so such a terrain fails if it
            // offers an action from the table. TUNNEL is the exception, as its case leaves
            // PERMANENT terrains out.
            EXPECT_NE(transition(i, c.action), i) << c.action;
        }
        for (const terrain_change& change : t.changes) {
            // terrain_free_change marks an unused slot of the change list, whose result means
            // nothing and is not checked.
            if (change.action != terrain_free_change) {
                EXPECT_TRUE(exists(change.result));
            }
        }
        EXPECT_TRUE(exists(t.default_change) && exists(t.mimic) && exists(t.unseen));
        // Unlike the three fields above, an edge of 0 stands for "no edge" and is allowed.
        if (t.edge != 0) {
            EXPECT_TRUE(exists(t.edge));
        }
        // Bridges are kept only when their data-file name says "stone bridge".
        if (has(t, "BRIDGE")) {
            // feat_name() reads the name from the data file, not the display name, so translating
            // the display name does not matter here. A bridge whose BRIDGE change leads to a
            // terrain without these words in its name would fail.
            EXPECT_NE(feat_name(transition(i, "BRIDGE")).find("stone bridge"), std::string::npos);
        }
        // Terrains with these flags must name an item kind; 0 means there is none.
        if (has(t, "USE_FEAT") || has(t, "GET_FEAT")) {
            EXPECT_NE(t.item_kind, 0);
        }
        if (has_any(t, {"INSTANT", "EXPLODE", "TIMED", "ERUPT", "STRIKE", "SPREAD"})) {
            EXPECT_NE(t.trap_effect, 0) << "dynamic terrain acts with its trap effect";
        }
    }
}

// Repeats SPIKE from each of the doors 32 to 39 until the door stays the same, then bashes the
// final door. The end of the chain must still be a door, and breaking it must leave a terrain that
// can be walked on.
TEST_F(WorldContent, SpikingADoorEndsAndEveryDoorCanBeBrokenThrough)
{
    // The lock-door effect spikes until nothing changes.
    for (int start : {32, 33, 34, 35, 36, 37, 38, 39}) {
        int door = start;
        std::set<int> seen;
        while (has(feat(door), "SPIKE") && transition(door, "SPIKE") != door) {
            // insert() reports false for a door already visited. A chain 32, 33, 32 stops at the
            // second visit to 32, where the loop would otherwise run for ever.
            ASSERT_TRUE(seen.insert(door).second) << "spiking " << label(start) << " loops";
            door = transition(door, "SPIKE");
        }
        EXPECT_TRUE(has(feat(door), "DOOR")) << label(start);
        EXPECT_TRUE(has(feat(transition(door, "BASH")), "MOVE")) << label(start);
    }
}

TEST_F(WorldContent, TerrainItemsAreKindsOfTheRightClass)
{
    auto kinds = parse_shipped(object_file);
    ASSERT_EQ(kinds->code, 0);
    // Terrain number to the tval its item must have. A terrain in terrain.txt that gains an item
    // kind needs an entry here, or the lookup below fails.
    const std::map<int, int> expected_tval = {{107, 75}, {108, 75}, {110, 39}, {121, 70},
                                              {122, 23}, {124, 80}, {199, 75}, {200, 75},
                                              {201, 75}, {203, 75}, {442, 80}};
    for (int i = 1; i < terrain_count(); i++) {
        if (!exists(i) || feat(i).item_kind == 0) continue;
        SCOPED_TRACE(label(i));
        int kind = feat(i).item_kind;
        // The range is checked first, because record_is_named() reads the record without a bounds
        // check of its own.
        ASSERT_LT(kind, kinds->header.record_count);
        ASSERT_TRUE(record_is_named(*kinds, kind));
        auto found = expected_tval.find(i);
        // Has to be fatal: found->second may not be read when the terrain is not in the map.
        ASSERT_NE(found, expected_tval.end()) << "a terrain item nobody expects";
        EXPECT_EQ(kinds->record<object_def>(kind).tval, found->second);
    }
}

// Repeats the questions that the game's random pickers ask, through allocatable(), and wants an
// answer for each. The bounds checked first also serve the later parts: with every level below
// 128, a depth of 127 takes in terrains of all levels.
TEST_F(WorldContent, PickersFindTerrainsWhereverTheyAreAsked)
{
    // The town needs an allocatable terrain of level 0; chances are 100 / rarity.
    EXPECT_FALSE(allocatable(0, [](int) { return true; }).empty());
    for (int i = 1; i < terrain_count(); i++) {
        if (!exists(i)) continue;
        // With integer division a rarity of 30 gives a chance of 3 and one of 100 gives 1, but 101
        // would give 0, and the terrain could never be drawn.
        EXPECT_LE(feat(i).rarity, 100) << label(i);
        EXPECT_LT(feat(i).level, 128) << label(i);
        // Monsters, items and the player outrank terrain on the reduced map.
        EXPECT_GE(feat(i).priority, 1) << label(i);
        EXPECT_LE(feat(i).priority, 19) << label(i);
        // Entrances are placed by their location's shop list. A rarity of 0 makes allocatable()
        // pass them over, so none turns up at random.
        if (has(feat(i), "ENTER")) {
            EXPECT_EQ(feat(i).rarity, 0) << label(i);
        }
    }
    // A trap of the floor itself: not on a door or chest, not a marker still to be made concrete,
    // and not ALLOC.
    auto plain_trap = [this](int i) {
        const terrain_def& t = feat(i);
        return has(t, "TRAP") && !has_any(t, {"DOOR", "CHEST", "PICK_TRAP", "ALLOC"});
    };
    // Traps in the town are picked for depth 3; without the new-terrain
    // option only traps numbered up to 63 count.
    EXPECT_FALSE(allocatable(3, [&](int i) { return plain_trap(i) && i <= 63; }).empty());
    // A trap set on an item is picked by the item's colour and must use it.
    for (int colour : item_trap_colours) {
        // ALLOC traps are allowed here, unlike in plain_trap, and the colour takes over the
        // choice.
        auto traps = allocatable(127, [&](int i) {
            const terrain_def& t = feat(i);
            return has(t, "TRAP") && !has_any(t, {"DOOR", "CHEST", "PICK_TRAP"}) &&
                   t.default_colour == colour;
        });
        ASSERT_FALSE(traps.empty()) << "colour " << colour;
        // All candidates are checked, not just one, because any of them may be the one drawn.
        for (int trap : traps) EXPECT_TRUE(has(feat(trap), "HIT_TRAP")) << label(trap);
    }
    // A clever monster makes terrain 98 concrete by its colour before it
    // disarms it: no floor trap may answer, so the door stays a door.
    EXPECT_TRUE(allocatable(127, [&](int i) {
                    // Terrain 98 is itself a DOOR, so the filter leaves it out and it cannot be
                    // its own match. Giving a floor trap the same default_colour as terrain 98
                    // would break this check.
                    const terrain_def& t = feat(i);
                    return has(t, "TRAP") && !has_any(t, {"DOOR", "CHEST", "PICK_TRAP"}) &&
                           t.default_colour == feat(98).default_colour;
                }).empty());
    // Doors of the vaults, of trapped-door markers and of random doors.
    EXPECT_FALSE(
        allocatable(1, [&](int i) {
            const terrain_def& t = feat(i);
            // Terrain 32 is excluded, so some other door has to be available. A trapped door
            // counts only while it is SECRET.
            return i != 32 && has_all(t, {"DOOR", "OPEN"}) && (!has(t, "TRAP") || has(t, "SECRET"));
        }).empty());
    EXPECT_FALSE(allocatable(1, [&](int i) {
                     // The door that a trapped-door marker turns into. PICK_DOOR is what sets the
                     // markers apart, as on terrain 98, so a result may not have it.
                     return has_all(feat(i), {"DOOR", "TRAP"}) && !has(feat(i), "PICK_DOOR");
                 }).empty());
    // Lakes, and a chest for a monster that dies in the town.
    EXPECT_FALSE(allocatable(5, [&](int i) {
                     // One lake or river with a level of 5 or less is enough.
                     return has_any(feat(i), {"LAKE", "RIVER"});
                 }).empty());
    EXPECT_FALSE(allocatable(0, [&](int i) {
                     // Depth 0 admits only terrains of level 0, so at least one chest marker has
                     // to be that shallow.
                     return has_all(feat(i), {"ALLOC", "CHEST"});
                 }).empty());
}

// A marker is a terrain with both ALLOC and CHEST; a real chest has CHEST and TRAP without ALLOC.
// For each marker the test collects the chests that can replace it at its own level and then opens
// every one of them.
TEST_F(WorldContent, EveryChestMarkerBecomesAChestWithTheSameTreasure)
{
    const char* const treasure[] = {"DROP_1D2",   "DROP_2D2", "DROP_GOOD",
                                    "DROP_GREAT", "HAS_ITEM", "HAS_GOLD"};
    int markers = 0;
    for (int marker = 1; marker < terrain_count(); marker++) {
        if (!exists(marker) || !has_all(feat(marker), {"ALLOC", "CHEST"})) continue;
        markers++;
        SCOPED_TRACE(label(marker));
        EXPECT_TRUE(has_all(feat(marker), {"TRAP", "PICK_TRAP", "HIT_TRAP"}));
        // The marker's own level is the shallowest depth at which it can be drawn. A chest that
        // fits there fits deeper too, so this one depth covers the rest.
        auto chests = allocatable(feat(marker).level, [&](int i) {
            const terrain_def& t = feat(i);
            if (!has_all(t, {"CHEST", "TRAP"}) || has(t, "ALLOC")) return false;
            return std::all_of(std::begin(treasure), std::end(treasure), [&](const char* flag) {
                // Compares presence and absence alike. A marker with DROP_2D2 and HAS_GOLD is
                // matched only by a chest with those two flags and none of the other four.
                return has(t, flag) == has(feat(marker), flag);
            });
        });
        ASSERT_FALSE(chests.empty());
        for (int chest : chests) {
            // Opening a chest (or springing its trap and then opening it)
            // leaves a terrain without the treasure, which drops it.
            int opened = transition(chest, "OPEN");
            // The two steps follow play: the trap is sprung first and the terrain it leaves is
            // then opened. Opening the armed chest directly could lead to a different terrain.
            if (has(feat(chest), "HIT_TRAP"))
                opened = transition(transition(chest, "HIT_TRAP"), "OPEN");
            EXPECT_FALSE(has_any(feat(opened), {"HAS_ITEM", "HAS_GOLD"})) << label(chest);
        }
    }
    // Without this the test would pass with no markers in the data at all, as the loop would check
    // nothing.
    EXPECT_GT(markers, 0);
}

// Blending names many terrains by number and finds others by their flags. The first part checks
// that the numbered ones exist and have their roles; the second repeats the search by flags for
// each item kind that water can have.
TEST_F(WorldContent, BlendingFindsTerrainsThatFitItsRules)
{
    const int blend_numbers[] = {111, 114, 115, 116, 118, 119, 125, 126, 127, 133, 135, 136, 138,
                                 142, 143, 144, 145, 146, 148, 149, 150, 153, 154, 155, 157, 158,
                                 160, 161, 192, 193, 196, 199, 200, 201, 203, 205, 206, 208, 209,
                                 210, 211, 212, 213, 216, 217, 218, 411, 435, 436, 440, 441};
    for (int i : blend_numbers) EXPECT_TRUE(exists(i)) << i;
    // The roles the fixed rules test on their inputs.
    EXPECT_TRUE(has(feat(148), "ICE") && has(feat(148), "WALL") && has(feat(148), "CAN_OOZE"));
    // Terrains 148 and 115 are both icy walls, and CAN_OOZE is what tells them apart.
    EXPECT_TRUE(has(feat(115), "ICE") && has(feat(115), "WALL") && !has(feat(115), "CAN_OOZE"));
    for (int chasm : {125, 141, 142, 143, 144, 145}) {
        EXPECT_TRUE(has(feat(chasm), "CHASM")) << chasm;
    }
    for (int lava : {160, 161}) EXPECT_TRUE(has(feat(lava), "LAVA")) << lava;
    for (int water : {133, 146, 153, 154, 199, 200, 201}) {
        EXPECT_TRUE(has(feat(water), "WATER")) << water;
    }

    // Water mixing looks for the highest terrain with exactly the wanted
    // bits; every water item kind needs a shallow, a filled and a deep form.
    const char* const mixed2[] = {"WATER",  "LAVA", "SHALLOW", "DEEP",
                                  "FILLED", "ICE",  "CHASM",   "HIDE_SWIM"};
    // Goes on after a match, so the highest terrain that fits is returned, or -1 if there is none.
    // A new terrain added further down with the same flags and item kind would therefore take over
    // the role of an existing one.
    auto mixture = [&](std::set<std::string> wanted, int kind) {
        int found = -1;
        for (int i = 0; i < terrain_count(); i++) {
            if (!exists(i) || feat(i).item_kind != kind) continue;
            // Terrains with SECRET or LESS are passed over even when their mixture fits.
            if (has(feat(i), "SECRET") || has(feat(i), "LESS")) continue;
            bool same = std::all_of(std::begin(mixed2), std::end(mixed2), [&](const char* f) {
                // All eight flags have to agree. For WATER and SHALLOW, a terrain that also has
                // ICE is refused, while flags outside the list, such as MOVE, make no difference.
                return has(feat(i), f) == (wanted.count(f) > 0);
            });
            if (same) found = i;
        }
        return found;
    };
    // A set, since many water terrains may share one item kind. Kind 0, water without an item,
    // takes part like any other.
    std::set<int> water_kinds;
    for (int i = 0; i < terrain_count(); i++) {
        if (exists(i) && has(feat(i), "WATER")) water_kinds.insert(feat(i).item_kind);
    }
    for (int kind : water_kinds) {
        SCOPED_TRACE("water of item kind " + std::to_string(kind));
        for (const std::set<std::string>& wanted :
             {std::set<std::string>{"WATER", "SHALLOW"}, std::set<std::string>{"WATER", "FILLED"},
              std::set<std::string>{"WATER", "DEEP", "HIDE_SWIM"}}) {
            int found = mixture(wanted, kind);
            // Stops before feat(found) is read with -1.
            ASSERT_GE(found, 0);
            EXPECT_TRUE(has(feat(found), "MOVE")) << label(found);
        }
    }
    // These two numbers pin down the "highest match" rule: another terrain of kind 0 with the same
    // mixture and a higher number would be found instead of 153 or 155.
    EXPECT_EQ(mixture({"WATER", "SHALLOW"}, 0), 153);
    EXPECT_EQ(mixture({"WATER", "DEEP", "HIDE_SWIM"}, 0), 155);

    // Lakes laid over rooms take their tunnel form; walls must not fill a room.
    for (int i = 1; i < terrain_count(); i++) {
        if (!exists(i) || !has_any(feat(i), {"LAKE", "RIVER"}) || !has(feat(i), "WALL")) continue;
        // Only lakes and rivers that are walls get this far. One that is PERMANENT would come back
        // unchanged from transition() and fail here.
        EXPECT_FALSE(has(feat(transition(i, "TUNNEL")), "WALL")) << label(i);
    }
}

// ---------------------------------------------------------------- locations

TEST_F(WorldContent, TheFirstLocationReachesTheQuestDepthsFromATown)
{
    // zones_of() returns at least one zone, so front() and back() need no check. Since depths
    // strictly increase, back() is also the deepest zone.
    std::vector<level_zone> zones = zones_of(0);
    EXPECT_EQ(zones.front().base_terrain, 0) << "the game starts in a town";
    // At least one zone has to begin at depth 100 or deeper.
    EXPECT_GE(zones.back().first_depth, 100);
    ASSERT_GE(limit().dungeon_count, 2);
    // Campaign play starts at 1 and is won by travelling to the last one.
    bool goal_reachable = false;
    // The last location is left out of the loop, so a link from the goal to itself does not count.
    // Either kind of link will do.
    for (int i = 0; i < limit().dungeon_count - 1; i++) {
        goal_reachable |= place(i).nearby_location == limit().dungeon_count - 1 ||
                          place(i).passage_location == limit().dungeon_count - 1;
    }
    EXPECT_TRUE(goal_reachable);
    // A map leads to the location its sval numbers.
    auto kinds = parse_shipped(object_file);
    ASSERT_EQ(kinds->code, 0);
    for (int k = 1; k < kinds->header.record_count; k++) {
        const object_def& kind = kinds->record<object_def>(k);
        if (kind.name == 0 || kind.tval != 72) continue;
        // An sval of 0 is refused, so no map leads to the first location. The upper bound keeps
        // the sval usable as a record number.
        EXPECT_GE(kind.sval, 1) << kinds->name(kind.name);
        EXPECT_LT(kind.sval, limit().dungeon_count) << kinds->name(kind.name);
    }
}

// Walks through the zones in force at each location. What a zone needs depends on its kind: a
// base_terrain of 0 makes it a town, a zone_map takes its layout from a vault record, and deeper
// zones without a map are dug out of rock.
TEST_F(WorldContent, EveryLocationHasSoundZones)
{
    auto races = parse_shipped(monster_file);
    ASSERT_EQ(races->code, 0);
    for (int i = 0; i < limit().dungeon_count; i++) {
        const dungeon_def& p = place(i);
        SCOPED_TRACE(std::to_string(i) + " " + places->name(p.name));
        EXPECT_NE(p.display_name, p.name) << "needs a J line";
        EXPECT_FALSE(places->text(p.text).empty());
        EXPECT_LT(p.nearby_location, limit().dungeon_count);
        EXPECT_LT(p.passage_location, limit().dungeon_count);
        std::vector<level_zone> zones = zones_of(i);
        // A zone out of depth order would end the list silently.
        int written = 0;
        for (const level_zone& zone : p.zones) {
            // Adds 1 for each slot in which any field is set, as the comparison yields a bool.
            // First depths of 0, 5, 3 count as three written zones, but zones_of() stops after
            // two, and the check below reports the difference.
            written += zone.first_depth != 0 || zone.base_terrain != 0 || zone.zone_terrain1 != 0 ||
                       zone.zone_terrain2 != 0 || zone.guardian != 0 || zone.zone_map != 0;
        }
        EXPECT_EQ(written, static_cast<int>(zones.size()));
        for (std::size_t z = 0; z < zones.size(); z++) {
            const level_zone& zone = zones[z];
            SCOPED_TRACE("zone at depth " + std::to_string(zone.first_depth));
            for (int lake : {zone.zone_terrain1, zone.zone_terrain2}) {
                if (lake != 0) {
                    EXPECT_TRUE(exists(lake));
                }
            }
            if (zone.base_terrain == 0) {
                // The town ground replaces terrain 407 only when it is ground
                // rather than floor, and the town's stairs need PLACE and DROP.
                const terrain_def& ground = feat(zone.zone_terrain1);
                // In a town, zone_terrain1 is the ground and not a lake, so it must be a real
                // terrain here, with the same flags that terrain 407 has in the table above.
                EXPECT_TRUE(has_all(ground, {"GROUND", "PLACE", "DROP", "MOVE"}));
                EXPECT_FALSE(has(ground, "FLOOR"));
            } else if (z > 0 && zone.zone_map == 0) {
                // Levels below the surface are dug out of their base rock;
                // junction doors need tunnels of terrain 1.
                EXPECT_TRUE(has_all(feat(zone.base_terrain), {"WALL", "TUNNEL"}))
                    << label(zone.base_terrain);
                // The exact number is required, not just any floor. A rock that leaves another
                // terrain when dug would pass the flag check but fail here.
                EXPECT_EQ(transition(zone.base_terrain, "TUNNEL"), 1);
            }
            if (zone.guardian != 0) {
                // The guardian's number comes from the dungeon file and the races from another, so
                // the range is checked before the record is read.
                ASSERT_LT(zone.guardian, races->header.record_count);
                const monster_def& g = races->record<monster_def>(zone.guardian);
                EXPECT_TRUE(race_has(g, "UNIQUE")) << races->name(g.name);
                // Placed on every level of its zone until slain.
                EXPECT_GE(g.level + 15, zone.first_depth) << races->name(g.name);
                // Together with the check above this gives a window: for a zone that starts at
                // depth 30, the guardian's level must lie between 15 and 40.
                EXPECT_LE(g.level, zone.first_depth + 10) << races->name(g.name);
            }
            if (zone.zone_map != 0) {
                const vault_def& map = vault(zone.zone_map);
                EXPECT_GE(map.type, 0);
                EXPECT_LE(map.type, 6) << "a zone map is no random vault";
                std::string text = vaults->text(map.text);
                // The map is one string, row after row. For 5 rows and 9 columns the middle is 5 /
                // 2 * 9 + 9 / 2 = 18 + 4 = 22, which is row 2, column 4. The division must come
                // before the multiplication, or the result would not be the start of a row.
                std::size_t middle =
                    static_cast<std::size_t>(map.rows / 2 * map.columns + map.columns / 2);
                // strchr() also finds the terminating zero, so an empty map of 0 rows and 0
                // columns fails here instead of passing.
                EXPECT_EQ(std::strchr(" #%X+", text[middle]), nullptr)
                    << "the player arrives at the centre";
            }
        }
    }
}

// Ties four things together for every town: the slot in the location, the entrance terrain, the
// digit it is drawn with and the stock table given by its power. Changing one of them in the data
// means changing the others as well.
TEST_F(WorldContent, ShopsStandInTheirSlotsWithTheirStockTables)
{
    auto stores = parse_shipped(store_file);
    ASSERT_EQ(stores->code, 0);
    for (int i = 0; i < limit().dungeon_count; i++) {
        const dungeon_def& p = place(i);
        // Only locations whose first zone is a town are checked; the shop slots of others are
        // ignored.
        if (zones_of(i).front().base_terrain != 0) continue;
        SCOPED_TRACE(places->name(p.name));
        for (int slot = 0; slot < dungeon_shop_slots; slot++) {
            int shop = p.shop_terrains[slot];
            if (shop == 0) continue;
            ASSERT_TRUE(exists(shop)) << "slot " << slot;
            const terrain_def& t = feat(shop);
            EXPECT_TRUE(has_all(t, {"ENTER", "MOVE"})) << label(shop);
            // Must precede the lookup in the store file, which uses the power as a record number.
            ASSERT_LT(t.power, limit().store_count) << label(shop);
            // The entrance's power is the number of its stock table.
            EXPECT_TRUE(record_is_named(*stores, t.power)) << label(shop);
            char symbol = static_cast<char>(t.default_symbol);
            // An ordinary shop drawn as '3' has to stand in slot 2 and use store record 2. The
            // home, drawn as '8', gets slot 7 and record 7 by the same rule.
            if (symbol >= '1' && symbol <= '8') {
                // The home always uses store record 7; shops use their slot.
                EXPECT_EQ(symbol - '1', slot) << label(shop);
                EXPECT_EQ(t.power, symbol - '1') << label(shop);
            } else {
                EXPECT_LT(slot, 7) << "a special shop cannot take the home's slot";
                // Store records 0 to 7 belong to the numbered shops and the home, so a shop with
                // any other symbol starts at 8.
                EXPECT_GE(t.power, 8) << label(shop);
            }
        }
        EXPECT_EQ(feat(p.shop_terrains[7]).default_symbol, '8') << "every town has a home";
    }
}

// ---------------------------------------------------------------- vaults and rooms

TEST_F(WorldContent, VaultsOfBothKindsHoldGuardsAndTreasure)
{
    int lesser = 0, greater = 0;
    for (int i = 0; i < vaults->header.record_count; i++) {
        const vault_def& v = vault(i);
        // Unused records are skipped. They must not reach the checks below, which expect a map.
        if (v.name == 0) continue;
        std::string map = vaults->text(v.text);
        SCOPED_TRACE(vaults->name(v.name));
        // The text holds rows * columns symbols with no line breaks, so a row that is too short or
        // too long shows up as a wrong size. It is fatal because the rest of the loop would be
        // judging a damaged map.
        ASSERT_EQ(map.size(), static_cast<std::size_t>(v.rows) * v.columns);
        EXPECT_EQ(map.find_first_not_of(" #%X+^*&@98,."), std::string::npos);
        // Zone maps and other types are checked only for size and symbols. Guards, treasure, a way
        // in and a rating are asked of random vaults alone.
        if (v.type != vault_type_lesser && v.type != vault_type_greater) continue;
        (v.type == vault_type_lesser ? lesser : greater)++;
        // The symbols '9' and '8' are in this list and in the next, so a single one of them meets
        // both conditions.
        EXPECT_NE(map.find_first_of("&@98"), std::string::npos) << "no guards";
        EXPECT_NE(map.find_first_of("*98,"), std::string::npos) << "no treasure";
        EXPECT_NE(map.find_first_of("%+"), std::string::npos) << "no way in";
        EXPECT_GT(v.rating, 0);
    }
    // More than one of each kind, so that a random choice has something to choose from.
    EXPECT_GT(lesser, 1);
    EXPECT_GT(greater, 1);
}

// Rooms are described by chains of links: each link names its own chain and the chain to follow,
// with 0 for the end. The first half checks every chain by itself; the second walks all paths from
// chain 1 and adds up the texts they collect.
TEST_F(WorldContent, RoomChainsAlwaysEndInAFallbackAndFitTheirTexts)
{
    const int total = room_total();
    // Chain 1 is where a description starts, so it belongs to the set even if no link leads to it.
    // The others are found through next_chain, which also catches a link to a chain that has no
    // records.
    std::set<int> chains = {1};
    for (int i = 0; i < total; i++) {
        if (room(i).next_chain != 0) chains.insert(room(i).next_chain);
    }
    // Every chain ends in a link of chance 100 that any level may take.
    for (int chain : chains) {
        SCOPED_TRACE("chain " + std::to_string(chain));
        int last = -1, previous_chance = 0;
        for (int i = 0; i < total; i++) {
            if (room(i).chain != chain) continue;
            EXPECT_EQ(last, -1) << "a link after the fallback is never taken";
            // The chances within a chain are running totals and must rise in record order. 30, 65,
            // 100 passes; 30, 30, 100 fails, as the second link could never be taken.
            EXPECT_GT(room(i).chance, previous_chance);
            previous_chance = room(i).chance;
            // Once last is set, any further link of the chain fails the check above.
            if (room(i).chance == 100) last = i;
        }
        ASSERT_NE(last, -1);
        // With a minimum depth or level flags the fallback could be refused, and the chain would
        // then have no link to take.
        EXPECT_EQ(room(last).min_depth, 0);
        EXPECT_EQ(room(last).level_flags, 0);
    }
    // The longest description and notes any path can compose fit their
    // buffers (239 bytes); a later part of the same slot replaces an earlier.
    std::function<void(int, std::map<int, std::pair<std::size_t, bool>>, int)> walk =
        [&](int chain, std::map<int, std::pair<std::size_t, bool>> slots, int parts) {
            // Each slot holds the length of its text and whether it goes into the description the
            // player sees. The two sums are kept apart, since each fills a buffer of its own. They
            // are checked on entry, so the last part of a path is counted too.
            std::size_t seen = 0, notes = 0;
            for (const auto& slot : slots) (slot.second.second ? seen : notes) += slot.second.first;
            EXPECT_LE(seen, 239u);
            EXPECT_LE(notes, 239u);
            // A path ends at chain 0 or after 14 parts. The limit also ends the recursion when
            // chains lead back to each other.
            if (chain == 0 || parts == 14) return;
            for (int i = 0; i < total; i++) {
                const room_def& r = room(i);
                if (r.chain != chain) continue;
                // Each branch works on its own copy, so the texts of one link do not count towards
                // its neighbours.
                auto next = slots;
                std::string text = rooms->text(r.text2);
                if (!text.empty()) {
                    EXPECT_GE(r.text2_slot, 0);
                    EXPECT_LT(r.text2_slot, room_text2_slots);
                    // Assigns rather than adds: a text of 60 bytes followed by one of 40 in the
                    // same slot counts as 40. The visible flag is replaced along with it.
                    next[r.text2_slot] = {text.size(), (r.special_flags & room_flag_seen) != 0};
                }
                EXPECT_LE(rooms->name(r.name).size() + rooms->name(r.name2).size(), 31u);
                walk(r.next_chain, next, parts + 1);
            }
        };
    walk(1, {}, 0);
}

// Each placement in a room record must be able to find something: a terrain that exists, a kind
// that can be generated, or a race that may be drawn. A value of 0 means the room does not ask for
// it.
TEST_F(WorldContent, RoomPlacementsNameThingsThatExist)
{
    auto races = parse_shipped(monster_file);
    ASSERT_EQ(races->code, 0);
    auto kinds = parse_shipped(object_file);
    ASSERT_EQ(kinds->code, 0);
    for (int i = 0; i < room_total(); i++) {
        const room_def& r = room(i);
        SCOPED_TRACE("room record " + std::to_string(i));
        if (r.place_terrain != 0) {
            EXPECT_TRUE(exists(r.place_terrain));
            EXPECT_FALSE(has(feat(r.place_terrain), "PERMANENT"));
        }
        // A tval of 100 is exempt from the search, as is 0.
        if (r.place_tval != 0 && r.place_tval != 100) {
            bool found = false;
            for (int k = 1; k < kinds->header.record_count && !found; k++) {
                const object_def& kind = kinds->record<object_def>(k);
                // The kind must be named, have the right tval and have a rarity above 0 in its
                // first allocation entry.
                found = kind.name != 0 && kind.tval == r.place_tval && kind.alloc_rarity[0] > 0;
            }
            EXPECT_TRUE(found) << "tval " << r.place_tval;
        }
        if (r.place_monster_symbol == 0 && r.place_monster_flag == 0) continue;
        bool found = false;
        // Stops one short of the record count, because the last race record is never drawn. A
        // match found only there would be of no use to the room.
        for (int k = 1; k < races->header.record_count - 1 && !found; k++) {
            const monster_def& race = races->record<monster_def>(k);
            // Uniques and races of rarity 0 do not count as matches.
            if (race.name == 0 || race.rarity == 0 || race_has(race, "UNIQUE")) continue;
            bool symbol =
                r.place_monster_symbol == 0 || race.default_symbol == r.place_monster_symbol;
            bool flag = true;
            if (r.place_monster_flag != 0) {
                // The stored flag is one higher than its number, so that 0 can mean "no flag". A
                // value of 34 becomes 33, bit 1 of flags2; 97 becomes 96, the lowest bit of
                // spells1.
                int n = r.place_monster_flag - 1;
                const std::uint32_t words[4] = {race.flags1, race.flags2, race.flags3,
                                                race.spells1};
                flag = (words[n / 32] >> (n % 32) & 1u) != 0;
            }
            // Symbol and flag must be met by the same race; two races with one each are not
            // enough.
            found = symbol && flag;
        }
        EXPECT_TRUE(found) << "no race to place";
    }
}

// ---------------------------------------------------------------- text

TEST_F(WorldContent, ShippedWorldFilesAreWholeShiftJisLines)
{
    // Reads the files as raw bytes, without the parsers, to check what a parser would not report.
    for (const char* name : {"limits", "terrain", "room", "vault", "dungeon"}) {
        SCOPED_TRACE(name);
        // Binary mode keeps the bytes and line ends just as they are in the file.
        std::ifstream in(edit_dir + name + ".txt", std::ios::binary);
        // The extra parentheses around the first iterator are needed; without them C++ would read
        // the line as a function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "a last line without newline is lost";
        std::size_t start = 0;
        bool version_first = false, other_seen = false;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            EXPECT_LT(line.size(), 1000u);
            // Blank lines and '#' comments may come first, but the first line with content has to
            // be the version. other_seen makes sure that only this one line is judged, so a
            // version line further down does not count.
            if (!line.empty() && line[0] != '#' && !other_seen) {
                version_first = line == "V:3.0.1";
                other_seen = true;
            }
            start = end + 1;
        }
        EXPECT_TRUE(version_first);
    }
}

}  // namespace
