// The shipped monster races, loaded from the built library tree through the
// real parsers, checked against what the rest of the game relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file_harness.h"
#include "lib/shipped_data.h"
#include "data/keyword_lists.h"
#include "data/monster_parsers.h"
#include "data/world_parsers.h"
#include "support/text_file.h"

namespace {

// Bit of a keyword in the word it belongs to; word is 0 to 2.
bool find_keyword(const char* const tables[3][flag_table_size], const char* name, int* word,
                  std::uint32_t* bit)
{
    // Searches the three tables in order and takes the first match: entry 4 of the second table
    // gives word 1 and bit 0x10. Empty entries are passed over, so an empty name matches nothing.
    // On failure neither output is written, so callers must test the result before using them.
    for (int w = 0; w < 3; w++) {
        for (int b = 0; b < flag_table_size; b++) {
            if (tables[w][b][0] != '\0' && std::strcmp(tables[w][b], name) == 0) {
                *word = w;
                *bit = 1u << b;
                return true;
            }
        }
    }
    return false;
}

// Looks the flag up by its keyword in the parser's own table, then tests the bit in the matching
// flags word. An unknown name fails the running test, because a plain false would let a misspelt
// flag pass for an absent one.
bool has_flag(const monster_def& race, const char* name)
{
    int word;
    std::uint32_t bit;
    if (!find_keyword(monster_flag_keywords, name, &word, &bit)) {
        ADD_FAILURE() << "no such flag " << name;
        return false;
    }
    const std::uint32_t words[3] = {race.flags1, race.flags2, race.flags3};
    return (words[word] & bit) != 0;
}

// The counterpart of has_flag for the three spell words, with the same failure on an unknown name.
bool has_spell(const monster_def& race, const char* name)
{
    int word;
    std::uint32_t bit;
    if (!find_keyword(monster_spell_keywords, name, &word, &bit)) {
        ADD_FAILURE() << "no such spell " << name;
        return false;
    }
    const std::uint32_t words[3] = {race.spells1, race.spells2, race.spells3};
    return (words[word] & bit) != 0;
}

// Joins the bits of several spells into one mask. The word each bit came from is dropped, so the
// names must belong to the same spell word for the mask to mean anything; the dragon pit test
// compares it with spells1.
std::uint32_t spell_mask(std::initializer_list<const char*> names)
{
    std::uint32_t mask = 0;
    for (const char* name : names) {
        int word;
        std::uint32_t bit;
        if (find_keyword(monster_spell_keywords, name, &word, &bit)) mask |= bit;
    }
    return mask;
}

// Finds the method's index by name and looks for it among the race's blows. The list ends at the
// first blow with method 0, and later slots are not looked at.
bool has_blow_method(const monster_def& race, const char* method)
{
    int wanted = find_named_entry(blow_method_names, blow_method_count, method);
    for (const monster_blow& blow : race.blows) {
        if (blow.method == 0) break;
        if (blow.method == wanted) return true;
    }
    return false;
}

// Loads the limits and then the races afresh for each test, and offers the lookups the tests
// share. A record with name 0 counts as unused, so tests that walk the table skip it or rely on
// drawable_below_surface to do so.
class MonsterContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        limits = parse_shipped(limits_file);
        // A limits file that fails to load does not end the set-up; the test that depends on the
        // real limits asserts on limits->code itself.
        if (limits->code == 0) {
            install_test_limits(limits->record<limits_def>(0));
        } else {
            // Without the world's limits the races are still checked, in a
            // table as large as any the limits may give.
            limits_def roomy = roomy_test_limits();
            roomy.race_count = 1024;
            roomy.name_pool_size = 1u << 20;
            roomy.text_pool_size = 1u << 22;
            install_test_limits(roomy);
        }
        // Parsed only after one of the branches above has installed limits, since those set the
        // size of the table the races go into.
        races = parse_shipped(monster_file);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-loaded table.
        ASSERT_EQ(races->code, 0) << "at: " << races->line;
        count = races->header.record_count;
        for (int i = 0; i < count; i++) {
            // Ends as the highest index that has a name, so gaps do not matter: names at 1, 2 and
            // 5 give 5. Loops that stop before it leave the placeholder out.
            if (race(i).name != 0) reserved = i;
        }
    }

    const monster_def& race(int index) const { return races->record<monster_def>(index); }
    std::string name(int index) const { return races->name(race(index).name); }
    std::string label(int index) const { return std::to_string(index) + " " + name(index); }

    // A race that random picks at a level above 0 can draw: not the town's,
    // not reserved, not a quest or unique foe.
    bool drawable_below_surface(int index) const
    {
        const monster_def& r = race(index);
        return index >= 1 && index < reserved && r.name != 0 && r.rarity > 0 && r.level > 0 &&
               !has_flag(r, "UNIQUE") && !has_flag(r, "QUESTOR") && !has_flag(r, "GUARDIAN");
    }

    // The lowest level of a drawable race that a filter accepts, or 1000.
    template <class Filter>
    int lowest_level(Filter accepts) const
    {
        // Stands for "nothing found". It lies far above the depths the callers compare with, so an
        // EXPECT_LE on the result also fails when no race is accepted.
        int lowest = 1000;
        for (int i = 1; i < reserved; i++) {
            if (drawable_below_surface(i) && accepts(race(i)))
                lowest = std::min<int>(lowest, race(i).level);
        }
        return lowest;
    }

    std::unique_ptr<parsed_data_file> limits;
    std::unique_ptr<parsed_data_file> races;
    int count = 0;     // records of the table
    int reserved = 0;  // the file's last record: a placeholder, never drawn
};

TEST_F(MonsterContent, ShippedLimitsHoldEveryRaceAndKeepTheLastRecordReserved)
{
    // Must hold before the checks below: with the fallback limits the table size would not be the
    // shipped one, and its last record would prove nothing.
    ASSERT_EQ(limits->code, 0) << "limits.txt did not load: " << limits->line;
    // The table's last record is never drawn, so no race in play may sit
    // there: it holds the file's placeholder or nothing.
    int highest = 0;
    for (int i = 1; i < count; i++) {
        // Quest foes count as in play even with rarity 0, as they are placed rather than drawn.
        if (race(i).rarity > 0 || has_flag(race(i), "QUESTOR")) highest = i;
    }
    // With 600 records the last index is 599, so the highest race in play may be 598 at most.
    EXPECT_LE(highest, count - 2) << "the last record must stay reserved";
    EXPECT_EQ(race(count - 1).rarity, 0);
}

// The set-up takes the last named record for the reserved one without checking it. This test
// proves that guess: if a real race stood last, the other loops would silently leave it out.
TEST_F(MonsterContent, TheFilesLastRecordIsAPlaceholder)
{
    EXPECT_EQ(race(reserved).rarity, 0);
    EXPECT_EQ(race(reserved).flags1 | race(reserved).flags2 | race(reserved).flags3, 0u);
}

// Record 0 lies outside the loops of the other tests, which start at 1, so its own rules are
// checked here.
TEST_F(MonsterContent, RecordZeroIsThePlayersGlyphAndNeverDrawn)
{
    EXPECT_NE(race(0).name, 0u);
    EXPECT_EQ(race(0).default_symbol, '@');
    EXPECT_EQ(race(0).rarity, 0);
}

TEST_F(MonsterContent, EveryRaceIsWholeAndNamedForThePlayer)
{
    int races_in_play = 0;
    for (int i = 1; i < reserved; i++) {
        const monster_def& r = race(i);
        if (r.name == 0) continue;
        SCOPED_TRACE(label(i));
        races_in_play++;
        std::string english = name(i);
        // Printable ASCII only; the lambda takes unsigned char so that bytes from 0x80 up are not
        // seen as negative.
        EXPECT_TRUE(std::all_of(english.begin(), english.end(),
                                [](unsigned char c) { return c >= 0x20 && c < 0x7F; }));
        EXPECT_NE(r.display_name, r.name) << "needs a J line";
        EXPECT_NE(r.default_symbol, 0) << "needs a G line";
        EXPECT_GT(r.speed, 0) << "needs an I line";
        // The product is zero if either the dice or the sides are missing, so one check covers
        // both.
        EXPECT_GT(r.hit_dice * r.hit_sides, 0);
        // Hit points are 16-bit signed.
        EXPECT_LE(r.hit_dice * r.hit_sides, 32767);
        std::string description = races->text(r.text);
        EXPECT_FALSE(description.empty());
        EXPECT_LE(description.size(), 2047u) << "recall shows no more";
        EXPECT_TRUE(r.rarity > 0 || has_flag(r, "QUESTOR")) << "never appears";
    }
    EXPECT_GE(races_in_play, 250);
}

// Walks twenty bands, 0 to 4, 5 to 9 and so on. The last one is widened to take in level 100,
// which would otherwise belong to no band. Quest foes count along with the races that have a
// rarity.
TEST_F(MonsterContent, EveryBandOfFiveLevelsHasSeveralRaces)
{
    for (int band = 0; band <= 95; band += 5) {
        int in_band = 0;
        for (int i = 1; i < reserved; i++) {
            const monster_def& r = race(i);
            int top = band == 95 ? 100 : band + 4;
            if (r.name != 0 && r.level >= band && r.level <= top &&
                (r.rarity > 0 || has_flag(r, "QUESTOR")))
                in_band++;
        }
        EXPECT_GE(in_band, 5) << "levels " << band << " to " << band + 4;
    }
}

TEST_F(MonsterContent, TheTownHasHarmlessResidentsByDay)
{
    // At the start of a game only feeble non-unique races are let into the
    // town, and by day no breeder, fixed or light-hurt race is chosen.
    int day_residents = 0;
    for (int i = 1; i < reserved; i++) {
        const monster_def& r = race(i);
        // Level 0 marks the town's own races; a rarity of 0 would keep one from being drawn there.
        if (r.name == 0 || r.level != 0 || r.rarity == 0 || has_flag(r, "UNIQUE")) continue;
        if (has_flag(r, "MULTIPLY") || has_flag(r, "NEVER_MOVE") || has_flag(r, "HURT_LITE"))
            continue;
        // Holds until a blow disproves it, so a resident with no blows at all counts as feeble.
        bool feeble = true;
        for (const monster_blow& blow : r.blows) {
            if (blow.method == 0) break;
            // The highest roll is what counts: 1d3 passes, while 1d4 or 2d2 does not. Thieves are
            // ruled out however weak their blow is.
            if (blow.dice * blow.sides > 3 ||
                blow.effect == find_named_entry(effect_type_names, effect_type_count, "EAT_GOLD") ||
                blow.effect == find_named_entry(effect_type_names, effect_type_count, "EAT_ITEM"))
                feeble = false;
        }
        if (feeble) day_residents++;
    }
    EXPECT_GE(day_residents, 3);
}

TEST_F(MonsterContent, QuestFoesGuardDepthsNinetyNineAndOneHundred)
{
    // Index 0 stands for level 99 and index 1 for level 100.
    bool quest_at[2] = {false, false};
    int chosen_droppers = 0;
    for (int i = 1; i < reserved; i++) {
        const monster_def& r = race(i);
        if (r.name == 0) continue;
        SCOPED_TRACE(label(i));
        if (has_flag(r, "QUESTOR")) {
            EXPECT_TRUE(has_flag(r, "UNIQUE")) << "a quest foe must count as slain once";
            EXPECT_TRUE(r.level == 99 || r.level == 100) << "placed only on a quest depth";
            if (r.level >= 99) quest_at[r.level - 99] = true;
        }
        // Checked outside the quest branch so that an ordinary race with this flag is caught too.
        // Together with the count at the end, this allows exactly one such foe.
        if (has_flag(r, "DROP_CHOSEN")) {
            chosen_droppers++;
            EXPECT_TRUE(has_flag(r, "QUESTOR") && r.level == 100) << "only the final foe";
        }
    }
    EXPECT_TRUE(quest_at[0]);
    EXPECT_TRUE(quest_at[1]);
    EXPECT_EQ(chosen_droppers, 1);
}

// One kind of monster room and the test for the races that may fill it. The predicate is a plain
// function pointer, so the lambdas in the table must not capture anything.
struct room_kind_case {
    const char* kind;
    int first_depth;  // the shallowest depth whose room draw can pick this kind
    bool (*accepts)(const monster_def&);
};

// Tells whether the race's symbol is one of those listed. The check for 0 is needed because strchr
// also finds the terminating null, which would make a race without a symbol match any list.
bool symbol_in(const monster_def& r, const char* symbols)
{
    return r.default_symbol != 0 && std::strchr(symbols, r.default_symbol) != nullptr;
}

TEST_F(MonsterContent, EveryNestAndPitKindFindsRacesWhereItCanBeBuilt)
{
    // Nests and pits draw for depth + 10; one failed draw leaves them empty.
    const room_kind_case cases[] = {
        {"jelly nest", 1, [](const monster_def& r) { return symbol_in(r, "ijm,"); }},
        {"animal nest", 15, [](const monster_def& r) { return has_flag(r, "ANIMAL"); }},
        {"undead nest", 25, [](const monster_def& r) { return has_flag(r, "UNDEAD"); }},
        {"orc pit", 1, [](const monster_def& r) { return symbol_in(r, "o"); }},
        {"troll pit", 10, [](const monster_def& r) { return symbol_in(r, "T"); }},
        {"giant pit", 20, [](const monster_def& r) { return symbol_in(r, "P"); }},
        {"demon pit", 40, [](const monster_def& r) { return symbol_in(r, "U"); }},
    };
    // A jelly nest can appear at depth 1, so some accepted race must have level 11 or less; for a
    // demon pit the bound is 50. Uniques and quest foes do not help, as lowest_level leaves them
    // out.
    for (const room_kind_case& c : cases) {
        EXPECT_LE(lowest_level(c.accepts), c.first_depth + 10) << c.kind;
    }
}

// Compares spells1 with the colour's mask for equality, not for overlap. A dragon with BR_ACID and
// any other bit in that word does not count for the plain acid pit, though what it has in the
// other two spell words makes no difference.
TEST_F(MonsterContent, EveryDragonPitColourHasItsBreathers)
{
    const std::uint32_t colours[] = {
        spell_mask({"BR_ACID"}),
        spell_mask({"BR_ELEC"}),
        spell_mask({"BR_FIRE"}),
        spell_mask({"BR_COLD"}),
        spell_mask({"BR_POIS"}),
        spell_mask({"BR_ACID", "BR_ELEC", "BR_FIRE", "BR_COLD", "BR_POIS"}),
        spell_mask({"BR_ACID", "BR_DISE"}),
        spell_mask({"BR_ELEC", "BR_NEXU"}),
        spell_mask({"BR_FIRE", "BR_CONF"}),
        spell_mask({"BR_COLD", "BR_NEXU"}),
        spell_mask({"BR_COLD", "BR_SOUN"}),
    };
    // The colour is captured by value, which lowest_level allows because it takes any callable,
    // unlike the function pointers of the room and summon tables.
    for (std::uint32_t colour : colours) {
        // Dragon pits come from depth 30 on and draw for depth + 10.
        int lowest = lowest_level(
            [colour](const monster_def& r) { return symbol_in(r, "ADd") && r.spells1 == colour; });
        EXPECT_LE(lowest, 40) << "breath set " << std::hex << colour;
    }
}

// Ties a summoning spell to the races it may bring. uniques_too selects the wider draw rule, and a
// predicate that itself asks for UNIQUE could never be met without it.
struct summon_case {
    const char* spell;
    bool (*accepts)(const monster_def&);
    bool uniques_too;
};

// For each summoning spell a race has, searches the table for one creature the spell could bring
// at that caster's level. The bound depends on the caster, so a spell may pass for a deep race and
// fail for a shallow one.
TEST_F(MonsterContent, EverySummonerCanCallSomethingOfItsKind)
{
    // clang-format off
    const summon_case cases[] = {
        {"S_ANIMAL", [](const monster_def& r) { return has_flag(r, "ANIMAL"); }, false},
        {"S_SPIDER", [](const monster_def& r) { return symbol_in(r, "S"); }, false},
        {"S_HOUND", [](const monster_def& r) { return symbol_in(r, "CZ"); }, false},
        {"S_HYDRA", [](const monster_def& r) { return symbol_in(r, "y"); }, false},
        {"S_ANGEL", [](const monster_def& r) { return symbol_in(r, "M"); }, false},
        {"S_DEMON", [](const monster_def& r) { return has_flag(r, "DEMON"); }, false},
        {"S_UNDEAD", [](const monster_def& r) { return has_flag(r, "UNDEAD"); }, false},
        {"S_DRAGON", [](const monster_def& r) { return has_flag(r, "DRAGON"); }, false},
        {"S_HI_DEMON", [](const monster_def& r) { return symbol_in(r, "U"); }, true},
        {"S_HI_UNDEAD", [](const monster_def& r) { return symbol_in(r, "LVW"); }, true},
        {"S_HI_DRAGON", [](const monster_def& r) { return symbol_in(r, "A"); }, true},
        {"S_WRAITH", [](const monster_def& r) { return symbol_in(r, "W") && has_flag(r, "UNIQUE"); },
         true},
        {"S_UNIQUE", [](const monster_def& r) { return has_flag(r, "UNIQUE"); }, true},
    };
    // clang-format on
    for (int caster = 1; caster < reserved; caster++) {
        // Casters are not limited to drawable races: uniques and quest foes with a summoning spell
        // are checked as well.
        const monster_def& c = race(caster);
        if (c.name == 0) continue;
        for (const summon_case& s : cases) {
            if (!has_spell(c, s.spell)) continue;
            // A summon draws for at most the caster's level + 5.
            bool found = false;
            for (int i = 1; i < reserved && !found; i++) {
                const monster_def& r = race(i);
                // The wider rule lets in uniques and guardians but still bars quest foes, unnamed
                // records, rarity 0 and the town's level 0.
                bool drawable = s.uniques_too ? r.name != 0 && r.rarity > 0 && r.level > 0 &&
                                                    !has_flag(r, "QUESTOR")
                                              : drawable_below_surface(i);
                // A caster of level 20 needs a match of level 25 or less. The caster itself is not
                // excluded, so a drawable one of the right kind satisfies its own summon.
                found = drawable && s.accepts(r) && r.level <= c.level + 5;
            }
            EXPECT_TRUE(found) << label(caster) << " casts " << s.spell;
        }
        // Kin are matched by the caster's own symbol, which a fixed table entry cannot express, so
        // this spell is handled apart with a capturing lambda.
        if (has_spell(c, "S_KIN")) {
            EXPECT_LE(lowest_level([&c](const monster_def& r) {
                          return r.default_symbol == c.default_symbol;
                      }),
                      c.level + 5)
                << label(caster) << " calls its kin";
        }
    }
}

// Looks for the shallowest drawable race that shares the leader's symbol and is no deeper than the
// leader. Finding one at the leader's own level is not enough: a leader of level 30 needs kin at
// level 22 or less, while for leaders up to level 11 the bound stays at 3.
TEST_F(MonsterContent, EveryEscortLeaderHasLesserKin)
{
    for (int leader = 1; leader < reserved; leader++) {
        const monster_def& l = race(leader);
        if (l.name == 0 || !(has_flag(l, "ESCORT") || has_flag(l, "ESCORTS"))) continue;
        int lowest = 1000;
        for (int i = 1; i < reserved; i++) {
            // The leader must not count as its own escort, which is why the loop is written out
            // here instead of calling lowest_level.
            if (i != leader && drawable_below_surface(i) &&
                race(i).default_symbol == l.default_symbol && race(i).level <= l.level)
                lowest = std::min<int>(lowest, race(i).level);
        }
        // Escorts are drawn for the depth, which may lie below the leader's level.
        EXPECT_LE(lowest, std::max<int>(3, l.level - 8)) << label(leader);
    }
}

TEST_F(MonsterContent, PowersAndMovementHaveWhatTheyNeed)
{
    // Innate powers that act through the race's own blows.
    const char* const blow_powers[] = {"SPORE", "GAZE", "WAIL", "SPIT", "SHOOT", "AURA"};
    // Spell keywords that do nothing: a race would waste its turns on them.
    const char* const idle_spells[] = {"BR_MANA",      "BR_FEAR",  "XXX6X4", "LASH",
                                       "BO_POIS",      "ADD_MANA", "CURE",   "XXX3X6",
                                       "TELE_SELF_TO", "XXX5",     "XXX6X6"};
    const int shoot = find_named_entry(blow_method_names, blow_method_count, "SHOOT");
    const int aura = find_named_entry(blow_method_names, blow_method_count, "AURA");
    // Relies on the order of the name table: entries up to and including this one are taken as
    // melee methods, and SHOOT and AURA are accepted by name beside them.
    const int last_melee = find_named_entry(blow_method_names, blow_method_count, "MOAN");
    for (int i = 1; i < reserved; i++) {
        const monster_def& r = race(i);
        if (r.name == 0) continue;
        SCOPED_TRACE(label(i));
        for (const char* power : blow_powers) {
            // One direction only: a race may have the blow without the power, but not the power
            // without the blow.
            if (has_spell(r, power)) {
                EXPECT_TRUE(has_blow_method(r, power)) << power;
            }
        }
        if (has_flag(r, "HAS_AURA")) {
            EXPECT_TRUE(has_blow_method(r, "AURA"));
        }
        for (const char* idle : idle_spells) EXPECT_FALSE(has_spell(r, idle)) << idle;
        bool any_spell = r.spells1 != 0 || r.spells2 != 0 || r.spells3 != 0;
        // Works both ways: spells with frequency 0 would never be cast, and a frequency without
        // spells would have nothing to cast.
        EXPECT_EQ(any_spell, r.spell_frequency > 0) << "spells and their frequency go together";
        for (const monster_blow& blow : r.blows) {
            if (blow.method == 0) break;
            EXPECT_TRUE(blow.method <= last_melee || blow.method == shoot || blow.method == aura)
                << "blow method " << int(blow.method) << " is no monster blow";
        }
        if (has_flag(r, "MUST_SWIM")) {
            EXPECT_TRUE(has_flag(r, "CAN_SWIM"));
        }
        if (has_flag(r, "MUST_FLY")) {
            EXPECT_TRUE(has_flag(r, "CAN_FLY"));
        }
        // An empty first slot means an empty list, since a blow with method 0 ends it.
        if (has_flag(r, "NEVER_BLOW")) {
            EXPECT_EQ(r.blows[0].method, 0);
        }
    }
}

TEST_F(MonsterContent, DropNamesMatchWhatTheDropCodeLooksFor)
{
    // Mushroom patches drop the mushroom their colour word names, coin
    // heaps the coins of their metal, and only "aby" dragons leave eggs.
    const char* const mushroom_words[] = {"Spotted ", "Silver ",   "Yellow ", "Grey ",  "Copper ",
                                          "Pink ",    "Purple ",   "Black ",  "Green ", "Rotting ",
                                          "Brown ",   "Shrieker ", "Magic "};
    // The words are matched with their capital and trailing space, so "Grey mushroom patch" is
    // found while "grey mushroom patch" or a name ending in "Grey" is not. One race for each word
    // is enough.
    for (const char* word : mushroom_words) {
        bool found = false;
        for (int i = 1; i < reserved && !found; i++) {
            std::string n = name(i);
            found = race(i).default_symbol == ',' && n.find("mushroom") != std::string::npos &&
                    n.find(word) != std::string::npos;
        }
        EXPECT_TRUE(found) << "a mushroom named \"" << word << "\"";
    }

    // Each metal is listed twice: in lower case between spaces for the middle of a name, and
    // capitalised for its start. "Creeping copper coins" matches the first form and "Copper coins"
    // the second.
    const char* const metals[] = {" copper ", " silver ", " gold ", " mithril ", " adamantite ",
                                  "Copper ",  "Silver ",  "Gold ",  "Mithril ",  "Adamantite "};
    bool dragon_eggs = false;
    for (int i = 1; i < reserved; i++) {
        const monster_def& r = race(i);
        if (r.name == 0) continue;
        std::string n = name(i);
        if (r.default_symbol == '$' && has_flag(r, "ONLY_GOLD")) {
            bool metal = std::any_of(std::begin(metals), std::end(metals), [&n](const char* m) {
                return n.find(m) != std::string::npos;
            });
            EXPECT_TRUE(metal) << label(i) << " drops coins of no named metal";
        }
        // Searching for "aby" finds both "Baby" and "baby". The mask 7u << 11 is 0x3800, so any
        // one of bits 11 to 13 in body_flags is enough, and the UNDEAD and DEMON flags each rule a
        // dragon out.
        if (has_flag(r, "DRAGON") && n.find("aby") != std::string::npos &&
            (r.body_flags & (7u << 11)) != 0 && !has_flag(r, "UNDEAD") && !has_flag(r, "DEMON"))
            dragon_eggs = true;
    }
    // A single qualifying dragon satisfies this; the others are not required to leave eggs.
    EXPECT_TRUE(dragon_eggs);
}

}  // namespace
