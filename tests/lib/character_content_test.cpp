// The shipped character, magic and store files, loaded from the built tree
// through the real parsers, checked against what the game code relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/character_parsers.h"
#include "data/data_file_harness.h"
#include "data/keyword_lists.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "lib/shipped_data.h"

namespace {

// Item types as the tval field of the object records holds them.
constexpr int tval_conjured = 10;
constexpr int tval_staff = 55;
constexpr int tval_wand = 65;
constexpr int tval_rod = 66;
constexpr int tval_scroll = 70;
constexpr int tval_potion = 75;
constexpr int tval_food = 80;
// The three book types are consecutive, so a check for any book is a range from tval_magic_book to
// tval_song_book; rune stones at 93 lie just outside it.
constexpr int tval_magic_book = 90;
constexpr int tval_prayer_book = 91;
constexpr int tval_song_book = 92;
constexpr int tval_rune_stone = 93;
// Indexes into the store file. Records 0 to 5 have stock tables; these two must have none.
constexpr int home_store = 7;
constexpr int black_market = 6;
// Limits in bytes, not characters: they are compared with std::string::size(), where a multi-byte
// character counts more than once.
constexpr std::size_t sidebar_name_bytes = 12;
constexpr std::size_t history_bytes = 250;
constexpr std::size_t spell_menu_name_bytes = 30;

// Gives the keyword's position in a list of 32, not a mask; callers shift 1u by it.
int flag_bit(const char* const table[32], const char* name)
{
    return find_named_entry(table, 32, name);
}

// Accepts bytes 0x21 to 0x7E, which leaves out blanks, control characters and everything beyond
// ASCII. Through the cast a byte such as 0xC3 reads as 195 whether or not char is signed, and
// fails the upper bound.
bool is_one_ascii_word(const std::string& name)
{
    // all_of is true for an empty range, so the empty name needs its own answer.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F;
    });
}

// Object kinds by (tval, sval), the first record of each pair as lookups take.
struct kind_table {
    // The pointers lead into the parsed object file, which the fixture's files map owns; they hold
    // as long as that entry does.
    std::map<std::pair<int, int>, const object_def*> by_pair;
    const object_def* find(int tval, int sval) const
    {
        auto it = by_pair.find({tval, sval});
        return it == by_pair.end() ? nullptr : it->second;
    }
};

// Owns the parsed files for one test. The limits are installed first because the other parsers
// need them; the rest is parsed on demand through load(), and kinds() and for_each_spell() build
// on that.
class CharacterContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        limits = parse_shipped(limits_file);
        // If this fails, GoogleTest skips the test body, so lim is set whenever a test runs.
        ASSERT_EQ(limits->code, 0) << "limits.txt must load first: " << limits->line;
        install_test_limits(limits->record<limits_def>(0));
        lim = limits_record;
    }

    const parsed_data_file& load(const data_file_descriptor& file)
    {
        // A reference into the map, so assigning to it stores the result and a second request for
        // the file parses nothing. std::map keeps its elements in place when others are added,
        // which lets a test hold the results of several load() calls.
        auto& slot = files[file.file_name];
        if (!slot) {
            slot = parse_shipped(file);
            // ASSERT returns without a value and cannot be used in a function that returns a
            // reference, so a parse failure is recorded and the test goes on.
            EXPECT_EQ(slot->code, 0) << file.file_name << ".txt: " << slot->line;
        }
        return *slot;
    }

    const kind_table& kinds()
    {
        // The index is built at the first call and reused for the rest of the test.
        if (kind_index.by_pair.empty()) {
            const parsed_data_file& objects = load(object_file);
            for (int i = 1; i < objects.header.record_count; i++) {
                const auto& kind = objects.record<object_def>(i);
                // A name of 0 means that the record is empty.
                if (kind.name == 0) continue;
                // emplace leaves an existing entry alone, so the first record of a pair wins.
                kind_index.by_pair.emplace(std::make_pair(kind.tval, kind.sval), &kind);
            }
        }
        return kind_index;
    }

    // Every named record of the spell file, by index.
    template <class Fn>
    void for_each_spell(Fn fn)
    {
        const parsed_data_file& spells = load(spell_file);
        // Starts at 1, because spell 0 is the empty spell.
        for (int i = 1; i < spells.header.record_count; i++) {
            const auto& spell = spells.record<spell_def>(i);
            if (spell.name != 0) fn(spell, spells);
        }
    }

    std::unique_ptr<parsed_data_file> limits;
    const limits_def* lim = nullptr;
    std::map<std::string, std::unique_ptr<parsed_data_file>> files;
    kind_table kind_index;
};

// The check itself sits in load(), which reports the file and the line its parser stopped at.
TEST_F(CharacterContent, EveryFileLoadsThroughItsParser)
{
    for (const data_file_descriptor* file :
         {&p_race_file, &p_class_file, &p_hist_file, &style_file, &spell_file, &rune_file,
          &store_file, &shop_own_file, &cost_adj_file}) {
        SCOPED_TRACE(file->file_name);
        load(*file);
    }
}

TEST_F(CharacterContent, RacesFitTheMenusPreferencesAndSidebar)
{
    const parsed_data_file& races = load(p_race_file);
    const parsed_data_file& history = load(p_hist_file);
    ASSERT_GE(races.header.record_count, 10);

    // The chart numbers in use. Unfilled history records can put 0 in the set, which is why the
    // check below refuses a first chart of 0 separately.
    std::set<int> charts;
    for (int i = 0; i < history.header.record_count; i++) {
        charts.insert(history.record<p_hist_def>(i).chart);
    }
    for (int r = 0; r < races.header.record_count; r++) {
        SCOPED_TRACE("race " + std::to_string(r));
        const auto& race = races.record<p_race_def>(r);
        ASSERT_NE(race.name, 0u) << "every race slot is listed on the race menu";
        EXPECT_TRUE(is_one_ascii_word(races.name(race.name))) << races.name(race.name);
        EXPECT_LE(races.name(race.display_name).size(), sidebar_name_bytes);
        EXPECT_TRUE(race.first_chart != 0 && charts.count(race.first_chart))
            << "history chart " << race.first_chart;
        // One bit stands for each class. With ten classes, bits 0 to 9 are shifted out, and
        // anything left names a class that does not exist.
        EXPECT_EQ(race.allowed_classes >> lim->class_count, 0u) << "classes beyond the list";
        EXPECT_NE(race.allowed_classes, 0u);
    }
}

TEST_F(CharacterContent, ClassesFitTheSidebarAndTheirOutfitExists)
{
    const parsed_data_file& classes = load(p_class_file);
    ASSERT_GE(classes.header.record_count, 10) << "the specialty titles assume ten classes";
    ASSERT_LE(classes.header.record_count, 32);

    for (int c = 0; c < classes.header.record_count; c++) {
        SCOPED_TRACE("class " + std::to_string(c));
        const auto& cls = classes.record<p_class_def>(c);
        ASSERT_NE(cls.name, 0u);
        EXPECT_TRUE(is_one_ascii_word(classes.name(cls.name))) << classes.name(cls.name);
        EXPECT_LE(classes.name(cls.display_name).size(), sidebar_name_bytes);
        for (std::uint32_t title : cls.titles) {
            ASSERT_NE(title, 0u) << "ten titles";
            EXPECT_LE(classes.text(title).size(), sidebar_name_bytes) << classes.text(title);
        }
        EXPECT_LE(cls.spell_stat, 5);
        // Sensing is 1 in base / (level or level squared + divisor): keep it above 1.
        const long most = (cls.sense_squared ? 50L * 50 : 50L) + cls.sense_divisor;
        // Level 50 gives the largest divisor. For an added divisor of 40, the base must exceed 50
        // + 40 = 90, or 2500 + 40 = 2540 when the level is squared.
        EXPECT_GT(cls.sense_base, most);
        for (const class_start_item& item : cls.start_items) {
            // A tval of 0 is an unused outfit slot.
            if (item.tval == 0) continue;
            EXPECT_NE(kinds().find(item.tval, item.sval), nullptr)
                << "start item " << int(item.tval) << "/" << int(item.sval);
            EXPECT_GE(item.min_count, 1);
        }
        // Levels end at 50, so a first spell level above that means a class that does not cast,
        // and such a class must name no book type.
        if (cls.spell_first > 50) {
            EXPECT_EQ(cls.book_tval, 0);
        } else {
            EXPECT_TRUE(cls.book_tval >= tval_magic_book && cls.book_tval <= tval_song_book);
            EXPECT_NE(kinds().find(cls.book_tval, 1), nullptr) << "old saves get school book 1";
        }
    }
    EXPECT_GT(classes.record<p_class_def>(0).spell_first, 50)
        << "caster entries of class 0 read as empty";
}

TEST_F(CharacterContent, HistoryChartsAlwaysYieldALineAndFitTheHistory)
{
    const parsed_data_file& history = load(p_hist_file);
    const parsed_data_file& races = load(p_race_file);

    std::map<int, std::vector<const p_hist_def*>> charts;
    for (int i = 0; i < history.header.record_count; i++) {
        const auto& line = history.record<p_hist_def>(i);
        if (line.chart == 0 && line.text == 0) continue;  // room left in the limits
        EXPECT_NE(line.text, 0u) << "history record " << i;
        // Lines are added in file order, which the roll checks below depend on.
        charts[line.chart].push_back(&line);
    }
    for (const auto& [chart, lines] : charts) {
        SCOPED_TRACE("chart " + std::to_string(chart));
        EXPECT_NE(chart, 0);
        for (std::size_t i = 1; i < lines.size(); i++) {
            // Lines are tried in order against one roll. With limits 40 and then 30, any roll up
            // to 30 has already been taken by the first line, so limits must not fall.
            EXPECT_LE(lines[i - 1]->roll, lines[i]->roll) << "a later line would never be taken";
        }
        EXPECT_EQ(lines.back()->roll, 100) << "a roll above every line takes none";
        for (const p_hist_def* line : lines) {
            // A next chart of 0 ends the history; any other number must be a chart with lines.
            EXPECT_TRUE(line->next_chart == 0 || charts.count(line->next_chart))
                << "next chart " << int(line->next_chart);
        }
    }

    // Longest text from a chart; a chart reached again on its own path loops.
    std::map<int, std::size_t> longest;
    // The charts on the path now being walked, as opposed to those already finished, which are in
    // longest.
    std::set<int> open;
    // Depth first: a chart's result is the largest sum of a line's bytes and the result of the
    // chart that line leads to. A line of 30 bytes leading to a chart worth 60 gives 90 and beats
    // a final line of 50. It is a std::function because the lambda calls itself.
    std::function<std::size_t(int)> walk = [&](int chart) -> std::size_t {
        // Chart 0 and unknown charts add nothing; unknown ones have been reported above.
        if (chart == 0 || !charts.count(chart)) return 0;
        // An open chart has no stored result yet, so without this check a loop in the data would
        // recurse without end.
        if (open.count(chart)) {
            ADD_FAILURE() << "chart " << chart << " leads back to itself";
            return 0;
        }
        if (auto it = longest.find(chart); it != longest.end()) return it->second;
        open.insert(chart);
        std::size_t most = 0;
        for (const p_hist_def* line : charts[chart]) {
            most = std::max(most, history.text(line->text).size() + walk(line->next_chart));
        }
        // Closed again on the way out, because two branches may lead to the same chart without
        // forming a loop.
        open.erase(chart);
        // Stores the result, so a chart shared by many lines is walked once.
        return longest[chart] = most;
    };
    for (int r = 0; r < races.header.record_count; r++) {
        const auto& race = races.record<p_race_def>(r);
        EXPECT_LE(walk(race.first_chart), history_bytes) << races.name(race.name);
    }
}

// The styles each class needs for its specialty titles, and the styles old
// savefiles are given (2: HAFTED, 4: BOW).
TEST_F(CharacterContent, StylesOfferEverySpecialtyAndOnlyBenefitsThatCanApply)
{
    // clang-format off
    const std::map<int, std::vector<const char*>> specialties = {
        {0, {"UNARMED", "ONE-HANDED", "TWO-HANDED", "WEAPON&SHIELD", "TWO-WEAPON", "HAFTED",
             "SWORD", "POLEARM", "THROWN", "BOW", "RING", "SLAY_ORC", "SLAY_TROLL",
             "SLAY_GIANT", "SLAY_DRAGON"}},
        {1, {"POTION", "SCROLL", "AMULET", "RING", "WAND", "STAFF", "MAGIC_BOOK"}},
        {2, {"UNARMED", "HAFTED", "SLAY_EVIL", "SLAY_UNDEAD", "SLAY_DEMON"}},
        {3, {"POTION", "SCROLL", "AMULET", "RING"}},
        {4, {"ONE-HANDED", "TWO-WEAPON", "BOW", "SLAY_ORC", "SLAY_TROLL", "SLAY_GIANT",
             "SLAY_ANIMAL"}},
        {5, {"ONE-HANDED", "WEAPON&SHIELD", "SLAY_DRAGON", "PRAYER_BOOK"}},
        {6, {"UNARMED", "ONE-HANDED", "TWO-HANDED", "TWO-WEAPON", "THROWN", "BACKSTAB",
             "POTION", "SCROLL", "AMULET", "RING", "SLAY_UNDEAD", "SLAY_DEMON"}},
        {7, {"SLING", "BOW", "XBOW"}},
        {8, {"UNARMED", "PRAYER_BOOK"}},
        {9, {"UNARMED", "THROWN", "INSTRUMENT", "SONG_BOOK"}},
    };
    // clang-format on
    auto bit = [](const char* name) {
        // The position in the keyword list is the style's bit number.
        const int position = find_named_entry(weapon_style_keywords, weapon_style_count, name);
        EXPECT_GE(position, 0) << name;
        return 1u << position;
    };
    // Benefits are plain numbers, compared for equality, not bits like the styles.
    auto benefit = [](const char* name) {
        return find_named_entry(style_benefit_keywords, style_benefit_count, name);
    };
    // Bits the equipment can set, those the melee and missile masks add, and
    // the device styles the ID benefit reads.
    std::uint32_t equipment = 0, fighting = 0, devices = 0;
    for (const char* s :
         {"NONE", "UNARMED", "ONE-HANDED", "TWO-HANDED", "WEAPON&SHIELD", "TWO-WEAPON", "HAFTED",
          "SWORD", "POLEARM", "THROWN", "SLING", "BOW", "XBOW", "INSTRUMENT"})
        equipment |= bit(s);
    // Starts from the equipment bits, so whatever equipment can match also matches in a fight.
    fighting = equipment | bit("BACKSTAB");
    for (const char* s : {"SLAY_ORC", "SLAY_TROLL", "SLAY_GIANT", "SLAY_DRAGON", "SLAY_EVIL",
                          "SLAY_UNDEAD", "SLAY_ANIMAL", "SLAY_DEMON"})
        fighting |= bit(s);
    for (const char* s : {"POTION", "SCROLL", "AMULET", "RING", "WAND", "STAFF"}) devices |= bit(s);
    const std::uint32_t books = bit("MAGIC_BOOK") | bit("PRAYER_BOOK") | bit("SONG_BOOK");

    const parsed_data_file& styles = load(style_file);
    const parsed_data_file& classes = load(p_class_file);
    // All styles a class is offered, gathered over its records whatever their level or benefit.
    std::map<int, std::uint32_t> offered;
    for (int i = 0; i < styles.header.record_count; i++) {
        const auto& style = styles.record<style_def>(i);
        if (style.class_ == 0 && style.min_level == 0) continue;  // room left in the limits
        SCOPED_TRACE("style record " + std::to_string(i));
        EXPECT_LT(style.class_, classes.header.record_count);
        EXPECT_GE(style.min_level, 1);
        EXPECT_LE(style.min_level, 50);
        offered[style.class_] |= style.styles;
        const std::uint32_t mask = style.styles;
        // Each benefit looks at its own group of style bits, and a record whose mask misses that
        // group would have no effect. A mask of 0 passes for every benefit except ID, which needs
        // at least one device style. One fitting bit is enough except for POWER and HOLD_SONG,
        // where the mask must be INSTRUMENT exactly.
        if (style.benefit == benefit("HIT") || style.benefit == benefit("DAM") ||
            style.benefit == benefit("CRITICAL")) {
            EXPECT_TRUE(mask == 0 || (mask & fighting)) << "never matched in a fight";
        } else if (style.benefit == benefit("ID")) {
            EXPECT_NE(i, 0) << "level-up learning starts at the second record";
            EXPECT_TRUE(mask & devices);
        } else if (style.benefit == benefit("POWER") || style.benefit == benefit("HOLD_SONG")) {
            EXPECT_TRUE(mask == 0 || mask == bit("INSTRUMENT"))
                << "book styles are no equipment bits";
        } else if (style.benefit != benefit("NONE")) {
            EXPECT_TRUE(mask == 0 || (mask & equipment)) << "only equipment bits reach it";
        }
        // Book styles may be offered, but not together with a benefit.
        if (mask & books) {
            EXPECT_EQ(style.benefit, benefit("NONE")) << "such a record never applies";
        }
    }

    for (const auto& [cls, names] : specialties) {
        for (const char* name : names) {
            // A class without any style record reads as 0 here and fails for each of its names.
            EXPECT_TRUE(offered[cls] & bit(name)) << "class " << cls << " lacks " << name;
        }
    }
    EXPECT_TRUE(offered[2] & bit("HAFTED"));
    EXPECT_TRUE(offered[4] & bit("BOW"));
    // clang-format off
    const std::pair<const char*, int> book_styles[] = {
        {"MAGIC_BOOK", tval_magic_book}, {"PRAYER_BOOK", tval_prayer_book},
        {"SONG_BOOK", tval_song_book}};
    // clang-format on
    for (const auto& [cls, mask] : offered) {
        for (const auto& [name, tval] : book_styles) {
            // A class that is offered a book style needs at least one object kind of that book
            // type.
            if (!(mask & bit(name))) continue;
            bool any = false;
            for (const auto& [pair, kind] : kinds().by_pair) any |= pair.first == tval;
            EXPECT_TRUE(any) << "class " << cls << ": " << name << " offers no book";
        }
    }
}

TEST_F(CharacterContent, SpellsNameRealItemsClassesAndActions)
{
    const parsed_data_file& spells = load(spell_file);
    const parsed_data_file& classes = load(p_class_file);
    const parsed_data_file& runes = load(rune_file);
    ASSERT_LE(spells.header.record_count, 256) << "spell order entries are bytes";
    EXPECT_EQ(spells.record<spell_def>(0).name, 0u) << "spell 0 is the empty spell";

    // Keyword list 2 belongs to flags3, just as list 0 belongs to flags1.
    const int hold_song = flag_bit(spell_flag_keywords[2], "HOLD_SONG");
    auto action = [](const char* name) {
        return find_named_entry(spell_parameter_keywords, spell_parameter_count, name);
    };
    // The action values that a SUMMON spell may carry.
    const std::set<int> summon_kinds = {0, 11, 12, 13, 14, 15, 16, 17, 18, 26, 27, 28, 31, 32, 33};
    // For each book, by tval and sval, the menu places taken so far by the spells visited.
    std::map<std::pair<int, int>, std::set<int>> places;

    for_each_spell([&](const spell_def& spell, const parsed_data_file& file) {
        SCOPED_TRACE(file.name(spell.name));
        EXPECT_LE(file.name(spell.display_name).size(), spell_menu_name_bytes);
        bool in_song_book = false;
        for (const spell_carrier& carrier : spell.carriers) {
            // A tval of 0 is an unused carrier slot.
            if (carrier.tval == 0) continue;
            EXPECT_NE(kinds().find(carrier.tval, carrier.sval), nullptr)
                << "carrier " << int(carrier.tval) << "/" << int(carrier.sval);
            if (carrier.tval >= tval_magic_book && carrier.tval <= tval_song_book) {
                // Places 1 to 26 stand for the menu letters a to z.
                EXPECT_TRUE(carrier.place >= 1 && carrier.place <= 26);
                // insert() reports false in second when the value was already there, so the later
                // of two spells at one place is the one named in the failure.
                const bool free_place =
                    places[std::make_pair(carrier.tval, carrier.sval)].insert(carrier.place).second;
                EXPECT_TRUE(free_place) << "two spells at one menu letter of " << int(carrier.tval)
                                        << "/" << int(carrier.sval);
            }
            if (carrier.tval == tval_rune_stone) {
                // A rune stone's sval is the number of its rune, and rune 0 is empty.
                EXPECT_TRUE(carrier.sval >= 1 && carrier.sval < runes.header.record_count);
            }
            // Collected over all carriers, because a held song may have other carriers as long as
            // one is a song book.
            in_song_book |= carrier.tval == tval_song_book;
        }
        for (const spell_caster& caster : spell.casters) {
            // Class 0 marks an unused entry, so a spell cannot name class 0 as a caster. That is
            // why class 0 must be one that does not cast.
            if (caster.class_ == 0) continue;
            // Guards the index in the next check. Inside this lambda ASSERT leaves the current
            // spell only, and the remaining spells are still checked.
            ASSERT_LT(caster.class_, classes.header.record_count);
            EXPECT_LE(classes.record<p_class_def>(caster.class_).spell_first, 50)
                << "class " << int(caster.class_) << " casts nothing";
            EXPECT_TRUE(caster.level >= 1 && caster.level <= 50);
            EXPECT_GE(caster.mana, 1);
            EXPECT_LT(caster.failure, 100);
        }
        if (spell.flags3 & (1u << hold_song)) {
            EXPECT_TRUE(in_song_book) << "only songs are held";
        }

        const int act = spell.action;
        // Relies on XXX1 to XXX8 standing together in the keyword list.
        EXPECT_FALSE(act >= action("XXX1") && act <= action("XXX8")) << "names a pack slot";
        // Actions from INVEN_WIELD to the end of the keyword list are treated as conjuring an
        // object, with the action value as its kind. A keyword added after INVEN_WIELD comes under
        // these checks too.
        if (act >= action("INVEN_WIELD")) {
            const parsed_data_file& objects = load(object_file);
            ASSERT_LT(spell.action_value, objects.header.record_count);
            const auto& kind = objects.record<object_def>(spell.action_value);
            EXPECT_EQ(kind.tval, tval_conjured) << "conjured kinds vanish when taken off";
            EXPECT_NE(kind.sval, 0) << "a second casting only lengthens a non-zero sval";
            // The sum is 0 only if both parts are, and then the conjured object would have no
            // duration.
            EXPECT_NE(spell.duration_bonus + spell.duration_dice, 0);
        }
        if (act == action("SUMMON")) {
            EXPECT_TRUE(summon_kinds.count(spell.action_value));
        }
        // For these two actions the value is an item type, and some kind must have it.
        if (act == action("ENCHANT_TVAL") || act == action("IDENT_TVAL")) {
            bool any = false;
            for (const auto& [pair, kind] : kinds().by_pair)
                any |= pair.first == spell.action_value;
            EXPECT_TRUE(any) << "no kind of tval " << spell.action_value;
        }
    });
}

TEST_F(CharacterContent, EveryUsableKindCarriesAPower)
{
    // The pairs that at least one spell lists as a carrier, gathered first so that the kinds can
    // be checked in a single pass.
    std::set<std::pair<int, int>> carried;
    for_each_spell([&](const spell_def& spell, const parsed_data_file&) {
        for (const spell_carrier& carrier : spell.carriers) {
            if (carrier.tval != 0) carried.insert({carrier.tval, carrier.sval});
        }
    });
    // Item types that need a power whatever their flags say.
    const std::set<int> used_up = {
        tval_staff, tval_wand,       tval_rod,         tval_scroll,    tval_potion,
        tval_food,  tval_magic_book, tval_prayer_book, tval_song_book, tval_rune_stone};
    const int activate = flag_bit(object_flag_keywords[2], "ACTIVATE");
    for (const auto& [pair, kind] : kinds().by_pair) {
        // Kinds of other types are checked only if they have ACTIVATE, so a ring without the flag
        // is skipped and one with it needs a spell.
        if (!used_up.count(pair.first) && !(kind->flags3 & (1u << activate))) continue;
        EXPECT_TRUE(carried.count(pair))
            << "kind " << pair.first << "/" << pair.second << " has no power to use";
    }
}

TEST_F(CharacterContent, EveryCasterHasSpellsFromItsFirstLevelOnInItsOwnBooks)
{
    const parsed_data_file& classes = load(p_class_file);
    // The levels at which each class gets its spells, one entry per spell.
    std::map<int, std::vector<int>> levels;
    for_each_spell([&](const spell_def& spell, const parsed_data_file& file) {
        for (const spell_caster& caster : spell.casters) {
            if (caster.class_ == 0) continue;
            const auto& cls = classes.record<p_class_def>(caster.class_);
            levels[caster.class_].push_back(caster.level);
            bool in_own_book = false;
            for (const spell_carrier& carrier : spell.carriers) {
                // One carrier of the class's book type is enough; the others may be scrolls, wands
                // or books of another class.
                in_own_book |= carrier.tval == cls.book_tval;
            }
            EXPECT_TRUE(in_own_book) << file.name(spell.name) << " for class " << int(caster.class_)
                                     << " lies in no book it reads";
        }
    });
    for (int c = 0; c < classes.header.record_count; c++) {
        const auto& cls = classes.record<p_class_def>(c);
        if (cls.spell_first > 50) {
            // count() looks without inserting, whereas levels[c] would create the very entry whose
            // absence is tested.
            EXPECT_FALSE(levels.count(c)) << "class " << c;
            continue;
        }
        SCOPED_TRACE("class " + std::to_string(c));
        // Here the inserting lookup is wanted: a caster without spells gets an empty list, which
        // the next line reports.
        std::vector<int>& list = levels[c];
        ASSERT_FALSE(list.empty());
        // Sorting puts the lowest level in front and makes neighbours comparable, since the spell
        // file need not be ordered by level.
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list.front(), cls.spell_first) << "the first spell comes with the mana";
        for (std::size_t i = 1; i < list.size(); i++) {
            // With spells at levels 5 and 11 the gap of 6 passes; 5 and 12 would fail.
            EXPECT_LE(list[i] - list[i - 1], 6) << "nothing new from level " << list[i - 1];
        }
        EXPECT_GE(list.back(), 40);
    }
}

TEST_F(CharacterContent, ArtifactActivationsNameSpells)
{
    const parsed_data_file& artifacts = load(artifact_file);
    const parsed_data_file& spells = load(spell_file);
    for (int i = 1; i < artifacts.header.record_count; i++) {
        const auto& artifact = artifacts.record<artifact_def>(i);
        // An activation of 0 means that the artifact has none.
        if (artifact.name == 0 || artifact.activation == 0) continue;
        // The activation is used as an index into the spell file below, so its range must hold
        // first.
        ASSERT_LT(artifact.activation, spells.header.record_count) << artifacts.name(artifact.name);
        EXPECT_NE(spells.record<spell_def>(artifact.activation).name, 0u)
            << artifacts.name(artifact.name);
    }
}

TEST_F(CharacterContent, RunesMatchTheirStones)
{
    const parsed_data_file& runes = load(rune_file);
    // Rune numbers and stone svals are checked against the record count, so it has to agree with
    // the limits.
    ASSERT_EQ(runes.header.record_count, lim->rune_count);
    EXPECT_EQ(runes.record<rune_def>(0).name, 0u) << "a stone of sval 0 powers nothing";
    for (int r = 1; r < runes.header.record_count; r++) {
        SCOPED_TRACE("rune " + std::to_string(r));
        const auto& rune = runes.record<rune_def>(r);
        ASSERT_NE(rune.name, 0u);
        EXPECT_NE(rune.power_counts[0], 0) << "a rune that grants nothing";
        EXPECT_NE(kinds().find(tval_rune_stone, r), nullptr);
        for (int p = 1; p < rune_power_slots; p++) {
            // Unused slots hold 0 and are skipped. Counts such as 2, 5, 9, 0 pass, while 2, 5, 5
            // fails because the third power would come with the second.
            if (rune.power_counts[p] != 0) {
                EXPECT_GT(rune.power_counts[p], rune.power_counts[p - 1]);
            }
        }
    }
    // The other direction: the loop above finds a stone for each rune, this one a rune for each
    // stone.
    for (const auto& [pair, kind] : kinds().by_pair) {
        if (pair.first != tval_rune_stone) continue;
        EXPECT_TRUE(pair.second >= 1 && pair.second < runes.header.record_count)
            << "stone " << pair.second << " names no rune";
    }
}

TEST_F(CharacterContent, ShopsStockWhatTheyTradeAndCanAlwaysRestock)
{
    // What each store type buys; the general store also keeps song books,
    // which no shop buys.
    const std::vector<std::set<int>> buys = {
        {5, 16, 17, 18, 20, 24, 35, 39, 72, 77, 80, tval_song_book},
        {30, 31, 32, 33, 34, 35, 36, 37, 38},
        {16, 17, 18, 19, 20, 21, 22, 23},
        {21, 70, 75, 91},
        {70, 75, 93},
        {40, 45, 55, 65, 66, 70, 75, 90, 93},
    };
    const parsed_data_file& stores = load(store_file);
    ASSERT_GE(stores.header.record_count, 8);
    // The store number doubles as the index into buys, which has entries for stores 0 to 5.
    for (int s = 0; s < 8; s++) {
        SCOPED_TRACE("store " + std::to_string(s));
        const auto& store = stores.record<store_def>(s);
        ASSERT_NE(store.name, 0u);
        int worth = 0;
        for (int e = 0; e < store_stock_slots; e++) {
            if (store.stock_tval[e] == 0) continue;
            // Also protects buys[s] below: a stock entry in store 6 or 7 ends the test before the
            // list is read out of range.
            ASSERT_LT(s, int(buys.size())) << "the home and the black market take no table";
            const object_def* kind = kinds().find(store.stock_tval[e], store.stock_sval[e]);
            // Fatal, because the checks below read through the pointer.
            ASSERT_NE(kind, nullptr) << int(store.stock_tval[e]) << "/" << int(store.stock_sval[e]);
            EXPECT_TRUE(buys[s].count(kind->tval)) << "tval " << int(kind->tval);
            EXPECT_GT(store.stock_weight[e], 0);
            // A shop never stocks what it could not price.
            EXPECT_GT(kind->cost, 0) << int(kind->tval) << "/" << int(kind->sval);
            // Counts the entries with both a price and a weight. A shop with none of them would
            // have nothing it could put on its shelves.
            if (kind->cost > 0 && store.stock_weight[e] > 0) worth++;
        }
        if (s < int(buys.size())) {
            EXPECT_GT(worth, 0) << "turnover would draw forever";
        }
    }
    EXPECT_EQ(stores.record<store_def>(home_store).stock_tval[0], 0);
    EXPECT_EQ(stores.record<store_def>(black_market).stock_tval[0], 0);
}

// An entrance opens the store record its power names; the numbered shops are
// read as store types, so their record is the type itself.
TEST_F(CharacterContent, EveryShopEntranceOpensANamedStore)
{
    const parsed_data_file& terrain = load(terrain_file);
    const parsed_data_file& stores = load(store_file);
    // ENTER comes from list 0 and is therefore tested in flags1.
    const int enter = flag_bit(terrain_flag_keywords[0], "ENTER");
    int entrances = 0;
    for (int t = 0; t < terrain.header.record_count; t++) {
        const auto& feature = terrain.record<terrain_def>(t);
        if (feature.name == 0 || !(feature.flags1 & (1u << enter))) continue;
        SCOPED_TRACE(terrain.name(feature.name));
        entrances++;
        // The power is an index into the store file and must be in range before the name is read.
        ASSERT_LT(feature.power, stores.header.record_count);
        EXPECT_NE(stores.record<store_def>(feature.power).name, 0u);
        if (feature.default_symbol >= '1' && feature.default_symbol <= '8') {
            // Symbol '1' stands for store 0 and '8' for store 7, the home. Entrances with other
            // symbols may name any store that has a name.
            EXPECT_EQ(feature.power, feature.default_symbol - '1');
        }
    }
    EXPECT_GE(entrances, 8);
}

TEST_F(CharacterContent, EveryShopHasSeveralOwnersOfKnownRaces)
{
    const parsed_data_file& owners = load(shop_own_file);
    ASSERT_GE(lim->owners_per_store, 2) << "a new owner must differ from the old";
    // Stops before the home, which has no owner to check.
    for (int s = 0; s < home_store; s++) {
        for (int o = 0; o < lim->owners_per_store; o++) {
            SCOPED_TRACE("store " + std::to_string(s) + " owner " + std::to_string(o));
            // Owners lie in blocks, one block per store. With 4 owners per store, owner 1 of store
            // 2 is record 2 * 4 + 1 = 9.
            const auto& owner = owners.record<shop_own_def>(s * lim->owners_per_store + o);
            ASSERT_NE(owner.name, 0u);
            EXPECT_LT(owner.race, lim->player_race_count);
            EXPECT_GT(owner.purse, 0);
            // Together with the next check this keeps both ends of the inflation range at 100 or
            // more.
            EXPECT_GE(owner.max_inflation, owner.min_inflation);
            EXPECT_GE(owner.min_inflation, 100);
            EXPECT_GT(owner.haggle, 0);
            EXPECT_GT(owner.insult_limit, 0);
        }
    }
}

TEST_F(CharacterContent, PriceTableHasARowForEveryShopkeeperRace)
{
    const parsed_data_file& prices = load(cost_adj_file);
    // A square table laid out flat, shopkeeper race by player race. With 10 races, entry 23 is
    // shopkeeper race 2 facing player race 3.
    ASSERT_EQ(prices.header.record_count, lim->player_race_count * lim->player_race_count);
    for (int i = 0; i < prices.header.record_count; i++) {
        // A record here is a single byte, so the record number is also the byte offset.
        const std::uint8_t value = static_cast<const std::uint8_t*>(prices.header.records)[i];
        EXPECT_GE(value, 80) << "shopkeeper race " << i / lim->player_race_count << ", player race "
                             << i % lim->player_race_count;
    }
}

}  // namespace
