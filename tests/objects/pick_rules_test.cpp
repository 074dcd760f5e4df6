/*
 * Tests pick rules from the parsing of a single line, through the rule list and the matching of
 * items, to their effect on a floor pile and their reloading from files. The parse tests fill a
 * local pick_rule, while the others share the global rule list and so clear it before they fill
 * it. The PickRules fixture supplies a world with five item kinds, and PickRuleReload adds a
 * temporary directory for rule files. Effects are read back from the pile, the pack and the
 * message log, with scripted keys answering the questions. Byte lengths and trail bytes assume two
 * bytes for each Japanese character.
 */
#include "objects/pick_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "objects/inventory_world.h"
#include "objects/item_names.h"
#include "objects/list_invariants.h"
#include "player/floor_pickup.h"
#include "screens/interface_commands.h"
#include "screens/pref_file.h"
#include "support/message_log.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_POTION = 75;
constexpr int TV_MAGIC_BOOK = 90;
constexpr int TV_GOLD = 100;

// The fields expected from one line. book counts from zero, so "3冊目" gives 2; tval is set only
// beside PICK_NOUN_TVAL; dice is the bound of a PICK_MORE_DICE rule. A part the line lacks stays
// zero or empty.
struct parse_case {
    const char* line;
    std::uint8_t action;
    std::uint32_t adjectives;
    std::uint32_t noun;
    int tval;
    int book;
    int dice;
    const char* name;
};

// Signs are read first, then adjectives, then a noun, and the rest becomes the lower-cased name.
// Without a sign the action is to take; "~" gives action 0. A noun needs a colon or the end of the
// line after it: "武器" is a noun, but "武器 長剣" is a name as a whole. Likewise "more than dice" has
// no number and stays a name, while 99999 is held to 32767.
TEST(PickRuleParse, ReadsActionsAdjectivesNounsAndThePattern)
{
    // clang-format off
    const parse_case cases[] = {
        {"!未鑑定の武器:", PICK_ACTION_DESTROY, PICK_UNIDENTIFIED, 3, 0, 0, 0, ""},
        {";!未鑑定の武器:", PICK_ACTION_DESTROY | PICK_ACTION_ASK, PICK_UNIDENTIFIED, 3, 0, 0, 0, ""},
        {"!;~;!", PICK_ACTION_DESTROY | PICK_ACTION_ASK, 0, 0, 0, 0, 0, ""},  // no text: rejected below
        {"3冊目の魔法書:", PICK_ACTION_TAKE, PICK_BOOK_NUMBER, 9, 0, 2, 0, ""},
        {"third spellbooks:", PICK_ACTION_TAKE, PICK_BOOK_NUMBER, 9, 0, 2, 0, ""},
        {"more than 10 dice", PICK_ACTION_TAKE, PICK_MORE_DICE, 0, 0, 0, 10, ""},
        {"more than  99999 dice 長剣", PICK_ACTION_TAKE, PICK_MORE_DICE, 0, 0, 0, 32767, "長剣"},
        {"ダイス目12以上の武器", PICK_ACTION_TAKE, PICK_MORE_DICE, 3, 0, 0, 12, ""},
        {"more than dice", PICK_ACTION_TAKE, 0, 0, 0, 0, 0, "more than dice"},
        {"武器 長剣", PICK_ACTION_TAKE, 0, 0, 0, 0, 0, "武器 長剣"},
        {"武器", PICK_ACTION_TAKE, 0, 3, 0, 0, 0, ""},
        {"ALL Potions:Of Speed", PICK_ACTION_TAKE, PICK_ALL, PICK_NOUN_TVAL, 75, 0, 0, "of speed"},
        {"~未判明の 無価値の薬：毒", 0, PICK_UNAWARE | PICK_WORTHLESS, PICK_NOUN_TVAL, 75, 0, 0, "毒"},
        {"*鑑定*済みの伝説のアイテム:", PICK_ACTION_TAKE, PICK_FULLY_IDENTIFIED | PICK_ARTIFACT, 1, 0, 0, 0, ""},
        // Adjectives are retried in table order until a pass finds none.
        {"identified unidentified 鑑定済みの", PICK_ACTION_TAKE, PICK_IDENTIFIED | PICK_UNIDENTIFIED, 0, 0, 0, 0, ""},
        {"magical devices:^rod", PICK_ACTION_TAKE, 0, 8, 0, 0, 0, "^rod"},
    };
    // clang-format on
    for (const parse_case& c : cases) {
        // The rows share the same checks, so the trace is what tells which line failed.
        SCOPED_TRACE(c.line);
        pick_rule rule;
        const bool parsed = parse_pick_rule(rule, c.line);
        // The expected values of this row are never compared. The std::string makes this a
        // comparison of text, not of pointers.
        if (std::string(c.line) == "!;~;!") {
            EXPECT_FALSE(parsed);
            continue;
        }
        // An assertion, because the fields mean nothing after a failed parse.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(rule.action, c.action);
        EXPECT_EQ(rule.adjectives, c.adjectives);
        EXPECT_EQ(rule.noun, c.noun);
        EXPECT_EQ(rule.tval, c.tval);
        EXPECT_EQ(rule.book, c.book);
        EXPECT_EQ(rule.dice, c.dice);
        EXPECT_EQ(rule.name, c.name);
        EXPECT_FALSE(rule.has_inscription);
    }
}

TEST(PickRuleParse, TheInscriptionIsCutOffAndAloneItIsNoRule)
{
    pick_rule rule;
    ASSERT_TRUE(parse_pick_rule(rule, "^長剣#@w1 Sharp"));
    EXPECT_EQ(rule.name, "^長剣");
    EXPECT_TRUE(rule.has_inscription);
    EXPECT_EQ(rule.inscription, "@w1 Sharp");  // not lower-cased
    // None of these leaves anything to match: a note alone, a sign with a note, an empty line and
    // a sign alone.
    for (const char* line : {"#メモ", "!#x", "", "~"})
        EXPECT_FALSE(parse_pick_rule(rule, line)) << line;

    // A trail byte that looks like a capital stays as it is: "ア" is 0x83 0x41.
    ASSERT_TRUE(parse_pick_rule(rule, "アA"));
    // Only the last byte changes: 0x83 0x41 0x41 becomes 0x83 0x41 0x61.
    EXPECT_EQ(rule.name, "アa");

    // A long line keeps at most 1023 bytes, on a character boundary.
    std::string long_line = "x";
    // The line has 1 + 600 * 2 = 1201 bytes, and 1 + 511 * 2 = 1023 fits the limit exactly.
    for (int i = 0; i < 600; ++i)
        long_line += "剣";
    ASSERT_TRUE(parse_pick_rule(rule, long_line.c_str()));
    EXPECT_EQ(rule.name.size(), 1023u);
    std::string tail_line = "xx";
    // Now 1023 would split a character: 2 + 510 * 2 = 1022 fits, and one more character would make
    // 1024.
    for (int i = 0; i < 600; ++i)
        tail_line += "剣";
    ASSERT_TRUE(parse_pick_rule(rule, tail_line.c_str()));
    EXPECT_EQ(rule.name.size(), 1022u);
}

TEST(PickRuleList, DuplicatesAreDroppedAndTheListStopsAtItsLimit)
{
    clear_pick_rules();
    EXPECT_EQ(append_pick_rule("!武器:"), 0);
    // A dropped duplicate and a line that is no rule both return 0, just like a stored rule. Only
    // a full list returns 1, so the count is what shows that nothing was added.
    EXPECT_EQ(append_pick_rule("武器:"), 0);  // the same rule for another action
    EXPECT_EQ(append_pick_rule("#only a note"), 0);
    EXPECT_EQ(pick_rule_count, 1);
    // Starts at 1 because one rule is already stored. The number keeps each line distinct, or it
    // would be dropped as a duplicate.
    for (int i = 1; i < PICK_RULE_LIMIT; ++i)
        EXPECT_EQ(append_pick_rule(("rule " + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(pick_rule_count, PICK_RULE_LIMIT);
    EXPECT_EQ(append_pick_rule("one more"), 1);
    clear_pick_rules();
    EXPECT_EQ(pick_rule_count, 0);
    // Clearing empties the records too, not just the count.
    EXPECT_TRUE(pick_rules[0].name.empty());
}

// The rule list is global and outlives a test, so it is cleared both before and after each one.
class PickRules : public ::testing::Test {
protected:
    inventory_world world;
    int sword = 0, potion = 0, book = 0, gold = 0, small = 0;

    void SetUp() override
    {
        clear_pick_rules();
        sword = world.add_kind(TV_SWORD, 1, "長剣", 130);
        potion = world.add_kind(TV_POTION, 1, "回復", 4);
        book = world.add_kind(TV_MAGIC_BOOK, 2, "魔術", 30);
        gold = world.add_kind(TV_GOLD, 1, "金貨", 0);
        small = world.add_kind(75, 2, "ヂ", 4);  // 0x83 0x61: its trail byte is "a"
    }
    void TearDown() override { clear_pick_rules(); }

    // Replaces the whole list, in the order given. The result of append_pick_rule is ignored, so a
    // line that is no rule would go unnoticed here.
    static void rules(std::initializer_list<const char*> lines)
    {
        clear_pick_rules();
        for (const char* line : lines)
            append_pick_rule(line);
    }

    // The item is a free copy, on no pile and in no slot, so a test can alter it without upsetting
    // the world.
    static item made(int kind)
    {
        item object{};
        init_item_from_kind(object, kind);
        object.number = 1;
        return object;
    }

    // Searches the whole log, so a text from an earlier step of the same test is found as well.
    bool said(const std::string& text) const { return world.messages().find(text) != std::string::npos; }

    int pile_size() const
    {
        int count = 0;
        for (int i = grid_item[player.grid_y][player.grid_x]; i; i = item_list[i].next_in_pile)
            count++;
        return count;
    }
};

TEST_F(PickRules, AdjectivesNounsAndPatternsDecideTheMatch)
{
    item unknown = made(sword);
    item felt = made(sword);
    // A felt item no longer counts as unidentified, though it is not known either.
    felt.ident = IDENT_FELT;
    felt.discount_code = 110;
    item known = made(sword);
    known.ident = IDENT_KNOWN;
    // Copied from known, so it carries both flags; "*identified*" matches this one and not the
    // merely known sword.
    item full = known;
    full.ident |= IDENT_ALL_FLAGS;
    item big = made(sword);
    // The dice rule takes dice times sides and includes its bound. For "more than 10 dice", 2 * 5
    // = 10 and 3 * 4 = 12 match, while 2 * 4 = 8 does not.
    big.damage_dice = 2;
    big.damage_sides = 5;
    item bigger = big;
    bigger.damage_dice = 3;
    bigger.damage_sides = 4;
    item small_dice = big;
    small_dice.damage_sides = 4;
    // The book kind has sval 2, which counted from zero is the third book, so "2冊目" must miss it.
    item third_book = made(book);
    item heal = made(potion);
    struct row {
        const char* rule;
        const item* object;
        bool matches;
    } rows[] = {
        {"!未鑑定の武器:", &unknown, true},
        {"!未鑑定の武器:", &felt, false},
        {"!未鑑定の武器:", &known, false},
        {"!未鑑定の武器:", &heal, false},
        {"^長剣", &unknown, true},
        {"^剣", &unknown, false},
        {"剣", &unknown, true},
        {"3冊目の魔法書:", &third_book, true},
        {"2冊目の魔法書:", &third_book, false},
        {"third spellbooks:", &third_book, true},
        {"more than 10 dice", &big, true},
        {"more than 10 dice", &bigger, true},
        {"more than 10 dice", &small_dice, false},
        {"more than 99999 dice", &bigger, false},  // held to 32767, never wrapped
        {"*identified*", &full, true},
        {"*identified*", &known, false},
        {"*鑑定*済みの", &full, true},
        {"identified weapons:", &known, true},
        {"dice boosted", &big, true},
        {"dice boosted", &unknown, false},
        {"薬:回復", &heal, true},
        {"potions:", &unknown, false},
        {"すべての", &heal, true},
    };
    for (const row& r : rows) {
        // With a single rule in the list, a match is index 0 and a miss is -1. The "^" ties a
        // pattern to the start of the name: "剣" is found in "長剣", "^剣" is not.
        rules({r.rule});
        EXPECT_EQ(find_pick_rule(*r.object) == 0, r.matches) << r.rule;
    }
}

TEST_F(PickRules, GoldAndSplitCharactersNeverMatch)
{
    // This rule matches any other item, as the potion in the table above shows, so the miss comes
    // from the item being gold.
    rules({"すべての"});
    item coins = made(gold);
    coins.pval = 50;
    EXPECT_EQ(find_pick_rule(coins), -1);

    // "a" lies inside "ヂ" as its trail byte, and "ア" (0x83 0x41) lower-cased is not "ヂ".
    rules({"a", "ア"});
    EXPECT_EQ(find_pick_rule(made(small)), -1);
}

TEST_F(PickRules, TheFirstMatchingRuleDecides)
{
    // Both rules match the sword. The first says to leave it, so the destroy rule behind it is
    // never applied.
    rules({"~長剣", "!長剣"});
    world.put_on_floor(sword);
    handle_floor_pile(false);
    EXPECT_EQ(pile_size(), 1);
    EXPECT_FALSE(said("自動破壊"));
}

TEST_F(PickRules, APileIsDestroyedAskedAndPickedUpByRule)
{
    // The sword is freshly made and thus unidentified, which the destroy rule requires. The potion
    // rule has no sign and therefore picks up.
    rules({"!未鑑定の武器:", "薬"});
    world.put_on_floor(sword);
    world.put_on_floor(potion);
    handle_floor_pile(false);
    EXPECT_EQ(pile_size(), 0);
    EXPECT_TRUE(said("自動破壊: "));
    EXPECT_EQ(carried_items[0].kind, potion);
    EXPECT_TRUE(said("を拾った。"));
    EXPECT_TRUE(find_list_faults().empty());

    // Ask first: "n" leaves the sword to the usual floor handling.
    rules({";!武器:"});
    world.put_on_floor(sword);
    // Keys are queued before the call that reads them. The refused sword stays on the pile, and
    // the "y" further down is asked about that same sword.
    world.screen.script_keys("n");
    handle_floor_pile(false);
    EXPECT_EQ(pile_size(), 1);
    world.screen.script_keys("y");
    handle_floor_pile(false);
    EXPECT_EQ(pile_size(), 0);

    rules({";薬"});
    world.put_on_floor(potion);
    world.screen.script_keys("y");
    handle_floor_pile(false);
    EXPECT_EQ(pile_size(), 0);
    // The potion picked up in the first part is still in slot 0, so the new one joins it there and
    // makes two.
    EXPECT_EQ(carried_items[0].number, 2);
}

TEST_F(PickRules, ARuleNeverDestroysAnArtifactNorPicksUpIntoAFullPack)
{
    rules({"!すべての"});
    const int index = world.put_on_floor(sword);
    // A non-zero name1 makes the sword an artifact. Destruction is refused both while it is
    // unidentified and once it is known.
    item_list[index].name1 = 1;
    EXPECT_FALSE(destroy_by_rule(index));
    item_list[index].ident = IDENT_KNOWN;
    EXPECT_FALSE(destroy_by_rule(index));
    EXPECT_EQ(item_list[index].kind, sword);

    rules({"すべての"});
    // Each potion gets its own pval, from 1 upwards, so no two are alike and every pack slot is
    // taken.
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot)
        world.carry(slot, potion).pval = static_cast<std::int16_t>(slot + 1);
    // An ordinary sword again, so the full pack is what decides the refusal.
    item_list[index].name1 = 0;
    EXPECT_FALSE(pick_up_by_rule(index));
    EXPECT_EQ(item_list[index].kind, sword);
}

TEST_F(PickRules, ADestroyRuleSparesTheQuestionOfTheDestroyCommand)
{
    rules({"!回復"});
    // True only when the matching rule destroys: the sword matches no rule, and the same pattern
    // without "!" picks up.
    EXPECT_TRUE(test_autodestroy_rule(made(potion)));
    EXPECT_FALSE(test_autodestroy_rule(made(sword)));
    rules({"回復"});
    EXPECT_FALSE(test_autodestroy_rule(made(potion)));
}

// "$": the character's file, then "autopick.prf" after a faulty read.
class PickRuleReload : public PickRules {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        // The base comes first: it clears the rules and adds the kinds that these tests match
        // against.
        PickRules::SetUp();
        char pattern[] = "/tmp/pick_rules_XXXXXX";
        // mkdtemp writes the created path over the X's, so the pattern has to be a writable array.
        // A failure ends SetUp before any path is set.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        user_dir = dir.string();
        autopick_dir = (dir / "autopick").string();
        std::filesystem::create_directory(autopick_dir);
        // The base name decides the character's file, here "Hero.prf".
        std::snprintf(player_options.base_name, sizeof player_options.base_name, "%s", "Hero");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        // The paths are globals; left set, they would point later tests at a removed directory.
        user_dir.clear();
        autopick_dir.clear();
        PickRules::TearDown();
    }
    void write(const char* name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // reload reads it. An existing file is replaced.
        std::ofstream(std::filesystem::path(autopick_dir) / name) << text;
    }
};

TEST_F(PickRuleReload, AFullCharacterFileIsReportedAndTheSharedFileReadNext)
{
    std::string many;
    // The "<=" writes one rule more than the list holds, and that last line makes the read fail.
    for (int i = 0; i <= PICK_RULE_LIMIT; ++i)
        many += "rule " + std::to_string(i) + "\n";
    write("Hero.prf", many);
    // Only a note, so reading it adds no rule and the count stays at the limit.
    write("autopick.prf", "# shared rules\n");
    append_pick_rule("stale");

    // Answers the question asked before a reload; "n" leaves the list as it was.
    world.screen.script_keys("y");
    reload_pick_rules();
    EXPECT_EQ(pick_rule_count, PICK_RULE_LIMIT);
    EXPECT_TRUE(said("自動拾い設定ファイル'Hero.prf'の読み込みに失敗しました。"));
    EXPECT_TRUE(said("autopick.prfを読み込みました。"));
    EXPECT_EQ(find_pick_rule(made(sword)), -1);  // "stale" went with the clearing

    // The same count after every reload.
    world.screen.script_keys("y");
    reload_pick_rules();
    EXPECT_EQ(pick_rule_count, PICK_RULE_LIMIT);

    // Refused: nothing changes.
    world.screen.script_keys("n");
    reload_pick_rules();
    EXPECT_EQ(pick_rule_count, PICK_RULE_LIMIT);
}

TEST_F(PickRuleReload, TheCharacterFileWinsAndAMissingOneFallsBackSilently)
{
    write("autopick.prf", "薬\n");
    world.screen.script_keys("y");
    reload_pick_rules();
    EXPECT_EQ(pick_rule_count, 1);
    // With no "Hero.prf" yet, the shared file is read without any report of failure.
    EXPECT_FALSE(said("失敗"));
    EXPECT_TRUE(said("autopick.prfを読み込みました。"));

    write("Hero.prf", "!武器:\n長剣\n");
    world.screen.script_keys("y");
    reload_pick_rules();
    // Just the two lines of "Hero.prf". The shared file still exists but was not read, which is
    // why the potion below no longer matches.
    EXPECT_EQ(pick_rule_count, 2);
    EXPECT_TRUE(said("Hero.prfを読み込みました。"));
    EXPECT_EQ(find_pick_rule(made(potion)), -1);
}

}  // namespace
