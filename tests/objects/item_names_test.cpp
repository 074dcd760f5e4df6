/*
 * Compares whole item names, byte for byte, with the expected Japanese text. Tests register kinds,
 * flavors, races, egos and artifacts in a shared name world, make an item from a kind, change
 * fields such as ident or number, and name it again to see what each field adds. The mode runs
 * from 0, the bare name, to 3, which adds the inscription and status in braces. Other tests cover
 * cutting at the length limit, flag summaries and random texts, where no double-byte character may
 * be split.
 */
#include "objects/item_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/player_record.h"
#include "objects/flavors.h"
#include "objects/name_world.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

class ItemNameTest : public ::testing::Test {
protected:
    name_world world;

    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }

    item make(int kind)
    {
        item object{};
        init_item_from_kind(object, kind);
        return object;
    }

    // The buffer is filled with Z first, so the end of the returned text comes from a terminator
    // the call wrote and not from a zero that happened to be there.
    static std::string name(const item& object, bool quantity = false, int mode = 0)
    {
        char buffer[ITEM_NAME_SIZE];
        std::memset(buffer, 'Z', sizeof buffer);
        build_item_name(buffer, sizeof buffer, object, quantity, mode);
        return buffer;
    }

    // The item stores the index of an interned text, not the text itself; 0 stands for no
    // inscription.
    void inscribe(item& object, const char* text)
    {
        object.inscription = static_cast<std::int16_t>(intern_string(text));
    }
};

// True when the text never ends inside a double-byte character.
bool whole_characters(const std::string& text)
{
    // A lead byte moves two places. If it is the last byte, at ends one past the size and the
    // comparison fails: a lead byte at index 2 of a 3-byte text gives 4.
    std::size_t at = 0;
    while (at < text.size()) at += is_sjis_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    return at == text.size();
}

TEST_F(ItemNameTest, QuantityPrefixCountsWithTheClassCounter)
{
    int arrow = world.add_kind(17, 1, "& 矢~");
    int pebble = world.add_kind(3, 1, "& 小石~");
    int sword = world.add_kind(23, 1, "& 長剣~");
    int blade = world.add_artifact(23, 1, "『星刃』");
    item arrows = make(arrow);
    arrows.number = 3;
    item pebbles = make(pebble);
    pebbles.number = 12;
    item few = make(pebble);
    few.number = 2;
    item artifact = make(sword);
    artifact.name1 = static_cast<std::uint8_t>(blade);
    artifact.ident |= IDENT_KNOWN;

    // The & of the template makes way for the number and counter, and the ~ is dropped. Without
    // the quantity both marks simply vanish.
    EXPECT_EQ(name(arrows, true), "3本の 矢");
    EXPECT_EQ(name(arrows, false), "矢");
    // The same class counts with 個 at twelve and つ at two; the word changes at ten.
    EXPECT_EQ(name(pebbles, true), "12個の 小石");
    EXPECT_EQ(name(few, true), "2つの 小石");
    // A known artifact gets the star and its own name after the kind's, and no count although the
    // quantity was asked for.
    EXPECT_EQ(name(artifact, true), "★長剣『星刃』");
    // Clearing the known bit hides star and artifact name again, even though name1 is still set.
    // The cast is there because ~ widens its operand to int.
    artifact.ident &= static_cast<std::uint8_t>(~IDENT_KNOWN);
    EXPECT_EQ(name(artifact, true), "長剣");
}

TEST_F(ItemNameTest, CounterWordsByClass)
{
    // clang-format off
    struct row { int tval, sval, number; const char* counter; } rows[] = {
        {17, 1, 1, "本"}, {55, 1, 1, "本"}, {66, 1, 1, "本"}, {19, 12, 1, "振"}, {23, 1, 1, "振"},
        {30, 1, 1, "足"}, {31, 1, 1, "組"}, {36, 1, 1, "着"}, {70, 1, 1, "巻"}, {75, 1, 1, "服"},
        {80, 33, 1, "切れ"}, {80, 32, 1, "つ"}, {91, 1, 1, "冊"}, {3, 1, 9, "つ"}, {3, 1, 10, "個"},
    };
    // clang-format on
    for (const row& r : rows) {
        // No kind is set: class, subtype and number are enough to pick the word. Subtype decides
        // between 切れ and つ in class 80, and number between つ at 9 and 個 at 10 in class 3.
        item object{};
        object.tval = static_cast<std::uint8_t>(r.tval);
        object.sval = static_cast<std::uint8_t>(r.sval);
        object.number = static_cast<std::uint8_t>(r.number);
        EXPECT_STREQ(counter_word_for(object), r.counter) << r.tval << "/" << r.sval;
    }
}

TEST_F(ItemNameTest, FlavoredClassesByAwareness)
{
    int cure = world.add_kind(75, 1, "体力回復");
    world.give_flavor(cure, "赤い");
    int water = world.add_kind(75, 2, "水");
    world.give_flavor(water, "透明な");
    int juice = world.add_kind(75, 3, "リンゴジュース");
    world.give_flavor(juice, "黄色い");
    int poison = world.add_kind(75, 4, "毒");
    world.give_flavor(poison, "黒い");
    int gold = world.add_kind(45, 37, "耐火");
    world.give_flavor(gold, "金の");
    int amulet = world.add_kind(40, 1, "知恵");
    world.give_flavor(amulet, "銀の");
    int scroll = world.add_kind(70, 5, "光");
    world.give_flavor(scroll, "");
    // Scrolls show a title instead of a flavor, and entry 5 belongs to the scroll whose sval is 5.
    std::strcpy(scroll_titles[5], "アブラ");

    EXPECT_EQ(name(make(cure)), "赤い薬");
    // This ring, sval 37, shows a fixed text while unaware, in place of the flavor it was given.
    EXPECT_EQ(name(make(gold)), "Plain Gold指輪");
    EXPECT_EQ(name(make(amulet)), "銀のアミュレット");
    EXPECT_EQ(name(make(scroll)), "\"アブラ\"と書かれた巻物");
    item shown = make(cure);
    // The shown bit reveals the real name of this one item while its kind is still unaware.
    shown.ident |= IDENT_SHOWN;
    EXPECT_EQ(name(shown), "体力回復の薬");

    // Awareness belongs to the kind, so every item of these kinds now gets its real name.
    for (int kind : {cure, water, juice, poison, gold, amulet, scroll})
        world.objects.kinds[kind].aware = 1;
    EXPECT_EQ(name(make(cure)), "体力回復の薬");
    // Most potions are the name followed by の薬, but three differ: water is described as a bottle
    // of it, juice stands alone, and poison joins 薬 directly without the particle.
    EXPECT_EQ(name(make(water)), "水の入ったビン");
    EXPECT_EQ(name(make(juice)), "リンゴジュース");
    EXPECT_EQ(name(make(poison)), "毒薬");
    EXPECT_EQ(name(make(gold)), "耐火の指輪");
    EXPECT_EQ(name(make(amulet)), "知恵のアミュレット");
    EXPECT_EQ(name(make(scroll)), "光の巻物");

    // With this option the flavor returns beside the real name, in front of it for the potion and
    // after it for the ring, which now uses its given flavor and not the fixed text.
    player_options.options[OPT_show_flavors] = 1;
    EXPECT_EQ(name(make(cure)), "赤い体力回復の薬");
    EXPECT_EQ(name(make(gold)), "耐火の金の指輪");
}

TEST_F(ItemNameTest, RemainsBottlesAndStatuesByRace)
{
    int corpse = world.add_kind(6, 1, "& #死体~");
    int egg = world.add_kind(9, 1, "& #卵~");
    int doll = world.add_kind(12, 1, "& #人形~");
    int bottle = world.add_kind(2, 1, "& #瓶~");
    int statue = world.add_kind(11, 1, "& #像~");
    int orc = world.add_race("オーク");
    int king = world.add_race("オーク王", true);

    // Without a race the # in the template is filled by a fixed word that depends on the class:
    // broken, dried up or empty.
    EXPECT_EQ(name(make(egg)), "割れた卵");
    EXPECT_EQ(name(make(doll)), "壊れた人形");
    EXPECT_EQ(name(make(corpse)), "ひからびた死体");
    EXPECT_EQ(name(make(bottle)), "空の瓶");
    item body = make(corpse);
    body.race = static_cast<std::int16_t>(orc);
    body.number = 2;
    // With a race the # becomes the race name and の, and the count still goes in front.
    EXPECT_EQ(name(body, true), "2つの オークの死体");
    body.race = static_cast<std::int16_t>(king);
    EXPECT_EQ(name(body, true), "2つの オーク王の死体");
    // A bottle with a race is sealed, and its contents are only called 何か until the item is known.
    item sealed = make(bottle);
    sealed.race = static_cast<std::int16_t>(orc);
    EXPECT_EQ(name(sealed), "何かが入った封印された瓶");
    sealed.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(sealed), "オークが入った封印された瓶");
    item stone = make(statue);
    stone.race = static_cast<std::int16_t>(orc);
    EXPECT_EQ(name(stone), "オークの石の像");
}

TEST_F(ItemNameTest, MarkersAreNeverReadInsideADoubleByteCharacter)
{
    // ミ is 0x83 0x7E: its second byte is "~".
    int mimic = world.add_kind(3, 1, "& ミミック~");
    int book = world.add_kind(90, 1, "魔術入門");
    int plain = world.add_kind(100, 1, "& 特別~");
    // Put together by hand with a class that has no naming rule, which gives the fallback name
    // (なし).
    item odd{};
    odd.kind = static_cast<std::int16_t>(world.add_kind(200, 1, "x"));
    odd.tval = 200;
    EXPECT_EQ(name(make(mimic)), "ミミック");
    EXPECT_EQ(name(make(book)), "魔術入門呪文書");
    // Class 100 prints its template as it stands, & and ~ included.
    EXPECT_EQ(name(make(plain)), "& 特別~");
    EXPECT_EQ(name(odd), "(なし)");
}

TEST_F(ItemNameTest, GuessesStandBeforeOrAfterTheName)
{
    int sword = world.add_kind(23, 1, "& 長剣~");
    int flame = world.add_ego(23, "炎の");
    int blessed = world.add_ego(23, "(祝福)");
    int quoted = world.add_artifact(23, 1, "'Dawn'");
    item object = make(sword);
    object.guessed_ego = static_cast<std::uint8_t>(flame);
    // An ego name that reads as a prefix goes before the kind's name, guessed or known. One that
    // starts with a bracket goes after it, and a guess then gets a second pair of brackets around
    // it.
    EXPECT_EQ(name(object), "(炎の?)長剣");
    object.guessed_ego = static_cast<std::uint8_t>(blessed);
    EXPECT_EQ(name(object), "長剣 ((祝福)?)");
    // The ego guess is still set, but the artifact guess takes precedence over it. The single
    // quotes of the stored name come out as 『 and 』.
    object.guessed_artifact = static_cast<std::uint8_t>(quoted);
    EXPECT_EQ(name(object), "長剣 (『Dawn』?)");

    object.guessed_artifact = object.guessed_ego = 0;
    object.name2 = static_cast<std::uint8_t>(flame);
    object.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(object), "炎の長剣");
    object.name2 = static_cast<std::uint8_t>(blessed);
    EXPECT_EQ(name(object), "長剣(祝福)");

    int ring = world.add_kind(45, 2, "耐火");
    world.give_flavor(ring, "ルビーの");
    int guessed = world.add_kind(45, 3, "耐冷");
    world.give_flavor(guessed, "翡翠の");
    // A guess is stored as the guessed sval plus one, so that 0 can mean no guess. Here 3 + 1
    // points at the 耐冷 ring, and the name still shows the real flavor.
    world.objects.kinds[ring].guess = 3 + 1;
    EXPECT_EQ(name(make(ring)), "(耐冷の?)ルビーの指輪");
}

TEST_F(ItemNameTest, DetailModesShowDiceBonusesAndCharges)
{
    int dagger = world.add_kind(23, 1, "& 短剣~");
    int bow = world.add_kind(19, 12, "& 長弓~");
    int mail = world.add_kind(37, 1, "& 鎖帷子~");
    int ring = world.add_kind(45, 1, "守り");
    int wand = world.add_kind(65, 1, "火球");
    int torch = world.add_kind(39, 1, "& 松明~");
    int speed = world.add_kind(45, 2, "加速", FLAG1_SPEED);
    int hidden = world.add_kind(45, 3, "力", FLAG1_STR | FLAG1_SPEED, 0, FLAG3_HIDE_TYPE);
    int rod = world.add_kind(66, 1, "照明");
    // Made aware so that the names below use the real kind names; the other kinds here have no
    // flavor.
    for (int kind : {ring, wand, speed, hidden, rod}) world.objects.kinds[kind].aware = 1;

    item blade = make(dagger);
    blade.damage_dice = 1;
    blade.damage_sides = 4;
    blade.to_h = 3;
    blade.to_d = -2;
    // Mode 0 has no details. Mode 1 adds the dice even to an unidentified weapon, but the hit and
    // damage bonuses wait until it is sensed or known.
    EXPECT_EQ(name(blade, false, 0), "短剣");
    EXPECT_EQ(name(blade, false, 1), "短剣(1d4)");
    blade.ident |= IDENT_SENSED;
    EXPECT_EQ(name(blade, false, 1), "短剣(1d4)(+3,-2)");

    EXPECT_EQ(name(make(bow), false, 1), "長弓(x2)");
    item armour = make(mail);
    armour.ac = 5;
    armour.to_a = 2;
    // The base armour value is always printed in this mode, while the +2 appears only once the
    // item is known.
    EXPECT_EQ(name(armour, false, 1), "鎖帷子[5]");
    armour.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(armour, false, 1), "鎖帷子[5,+2]");
    item guard = make(ring);
    guard.to_a = 3;
    guard.ident |= IDENT_KNOWN;
    // A ring prints just the bonuses it has: the armour bonus alone in square brackets, then the
    // hit bonus alone in round ones.
    EXPECT_EQ(name(guard, false, 1), "守りの指輪[+3]");
    guard.to_h = 4;
    EXPECT_EQ(name(guard, false, 1), "守りの指輪(+4)[+3]");

    item charges = make(wand);
    charges.pval = 5;
    // Charges stay hidden until the wand is known, whereas the torch below shows its remaining
    // turns without any identification.
    EXPECT_EQ(name(charges, false, 2), "火球の魔法棒");
    charges.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(charges, false, 2), "火球の魔法棒(5回分)");
    item light = make(torch);
    light.pval = 1000;
    EXPECT_EQ(name(light, false, 2), "松明(1000ターンの寿命)");
    item fast = make(speed);
    fast.pval = 10;
    fast.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(fast, false, 2), "加速の指輪(加速+10)");
    // A plain assignment, not |=, so the known bit is lost and only the sensed one remains. The
    // number is still shown then, but without the word for the ability.
    fast.ident = IDENT_SENSED;
    EXPECT_EQ(name(fast, false, 2), "加速の指輪(+10)");
    item strong = make(hidden);
    strong.pval = -2;
    strong.ident |= IDENT_KNOWN;
    // FLAG3_HIDE_TYPE keeps the ability word out even for a known item, leaving the bare -2.
    EXPECT_EQ(name(strong, false, 2), "力の指輪(-2)");

    item charging = make(rod);
    charging.timeout = 7;
    // A running timeout marks the rod as charging. A nonzero spread adds how many, here two, and
    // mode 1 shows none of it.
    EXPECT_EQ(name(charging, false, 2), "照明のロッド(充填中)");
    charging.spread = 2;
    EXPECT_EQ(name(charging, false, 2), "照明のロッド(2本充填中)");
    EXPECT_EQ(name(charging, false, 1), "照明のロッド");
}

TEST_F(ItemNameTest, ModeThreeBracesInscriptionAndStatus)
{
    int potion = world.add_kind(75, 1, "体力回復");
    world.give_flavor(potion, "赤い");
    int sword = world.add_kind(23, 1, "& 長剣~");
    item object = make(sword);
    object.damage_dice = 2;
    object.damage_sides = 5;
    object.discount_code = 20;
    // Discount codes below 100 here read as a percentage; 107 stands for a fixed text and 100
    // prints nothing.
    EXPECT_EQ(name(object, false, 3), "長剣(2d5){20%引き}");
    inscribe(object, "@w1");
    // The player's inscription comes first, with the discount after a comma inside the same
    // braces.
    EXPECT_EQ(name(object, false, 3), "長剣(2d5){@w1,20%引き}");
    object.discount_code = 0;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5){@w1}");
    object.inscription = 0;
    object.discount_code = 107;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5){高級品}");
    object.discount_code = 100;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5)");
    object.discount_code = 0;
    object.ident |= IDENT_CURSED;
    // The curse is set but not mentioned until the item is known, which also brings out the two
    // zero bonuses.
    EXPECT_EQ(name(object, false, 3), "長剣(2d5)");
    object.ident |= IDENT_KNOWN;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5)(+0,+0){呪われている}");

    item tried = make(potion);
    world.objects.kinds[potion].tried = 1;
    // A tried but still unaware kind keeps its flavor name and gets 未判明 as its status.
    EXPECT_EQ(name(tried, false, 3), "赤い薬{未判明}");

    world.name_rune(1, "炎");
    // Clears the known and cursed bits, so that neither bonuses nor status stand between the dice
    // and the rune.
    object.ident = 0;
    // Power kinds from RUNE_POWER_BASE upward name a rune, so base + 1 is rune 1. A value of 1
    // prints just the rune name; 3 adds the number and a space.
    object.power_kind = RUNE_POWER_BASE + 1;
    object.power_value = 1;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5) <炎>");
    object.power_value = 3;
    EXPECT_EQ(name(object, false, 3), "長剣(2d5) <炎3 >");
}

TEST_F(ItemNameTest, CutsKeepCharactersWholeAndBracesClosed)
{
    // Forty kanji: the 79th byte is the first of the last one.
    std::string long_name;
    for (int i = 0; i < 40; ++i) long_name += "剣";
    item object = make(world.add_kind(3, 1, long_name.c_str()));
    std::string cut = name(object);
    // Forty two-byte characters make 80 bytes, one more than the limit of 79. Cutting there would
    // split the last one, so the whole character goes and 78 bytes remain.
    EXPECT_EQ(cut.size(), 78u);
    EXPECT_TRUE(whole_characters(cut));

    char small[10];
    std::memset(small, 'Z', sizeof small);
    // Six bytes leave five for text. Two characters take four, and a third would need a sixth
    // byte, so the text ends after two. The first byte past the given size must keep its Z.
    build_item_name(small, 6, object, false, 0);
    EXPECT_EQ(std::string(small), "剣剣");
    EXPECT_EQ(small[6], 'Z');

    // 73 bytes and the brace: one inscription character fits below 75, then
    // only the closing brace.
    std::string name73 = "a";
    for (int i = 0; i < 36; ++i) name73 += "盾";
    item shield = make(world.add_kind(3, 2, name73.c_str()));
    inscribe(shield, "漢字abc");
    shield.discount_code = 10;
    // The name is 1 + 36 * 2 = 73 bytes. With the opening brace, 漢 and the closing brace the
    // result is 77; the rest of the inscription and the 10% discount are dropped so that the brace
    // can still close.
    EXPECT_EQ(name(shield, false, 3), name73 + "{漢}");
}

// Stronger flags hide weaker ones: fire immunity with fire resistance prints 火 once, under *, and
// killing dragons replaces slaying them. The ; appears only when another group stands before it,
// so free action alone is just 麻. No flags at all give a single space.
TEST_F(ItemNameTest, FlagSummariesByCategory)
{
    // clang-format off
    struct row { std::uint32_t f1, f2, f3; const char* summary; } rows[] = {
        {0, 0, 0, " "},
        {FLAG1_STR | FLAG1_SPEED, 0, 0, "+速腕"},
        {0, FLAG2_IM_FIRE | FLAG2_RES_FIRE | FLAG2_RES_COLD, 0, "*火r冷"},
        {0, 0, FLAG3_FREE_ACT, "麻"},
        {FLAG1_STR | FLAG1_SHOTS, 0, FLAG3_FREE_ACT, "+腕;麻射"},
        {FLAG1_KILL_DRAGON | FLAG1_SLAY_DRAGON | FLAG1_SLAY_EVIL, 0, 0, "/X龍/邪"},
        {FLAG1_BRAND_COLD, FLAG2_SUST_CON, FLAG3_IMPACT | FLAG3_TELEPATHY | FLAG3_DRAIN_EXP, "|凍震~感(耐-経"},
    };
    // clang-format on
    for (const row& r : rows) {
        std::uint32_t flags[item_flag_words] = {r.f1, r.f2, r.f3};
        char out[FLAG_SUMMARY_SIZE];
        build_flag_summary(out, flags);
        EXPECT_STREQ(out, r.summary);
    }
}

TEST_F(ItemNameTest, InscriptionExpandsPercentAll)
{
    int ring = world.add_kind(45, 1, "腕力", FLAG1_STR, FLAG2_RES_FIRE);
    world.objects.kinds[ring].aware = 1;
    item object = make(ring);
    object.ident |= IDENT_KNOWN;
    inscribe(object, "a%allb%c");
    char out[ITEM_NAME_SIZE];
    expand_inscription(out, sizeof out, object);
    // The %all turns into the flag summary of the item. The later % starts no such word, so it
    // becomes a space.
    EXPECT_STREQ(out, "a+腕r火b c");
    // The pval ability of STR has no word of its own.
    EXPECT_EQ(name(object, false, 3), "腕力の指輪(+0){a+腕r火b c}");

    inscribe(object, "ァ%all");
    // Four bytes hold ァ, the first byte of the summary and the terminator. Three hold only ァ, and
    // two cannot hold even that, so the text is empty.
    expand_inscription(out, 4, object);
    EXPECT_STREQ(out, "ァ+");
    expand_inscription(out, 3, object);
    EXPECT_STREQ(out, "ァ");
    expand_inscription(out, 2, object);
    EXPECT_STREQ(out, "");
}

TEST_F(ItemNameTest, AnInscriptionEndingInALeadByteLosesIt)
{
    int sword = world.add_kind(23, 1, "& 長剣~");
    item object = make(sword);
    // "ァ" is 0x83 0x40: its lead byte alone at the end would take the brace.
    inscribe(object, "@w1\x83");
    EXPECT_EQ(name(object, false, 3), "長剣(0d0){@w1}");
    char out[ITEM_NAME_SIZE];
    // The expansion drops the lone lead byte by itself, before any name is built around it.
    expand_inscription(out, sizeof out, object);
    EXPECT_STREQ(out, "@w1");
}

TEST_F(ItemNameTest, RandomTextsStayWithinBoundsInEveryMode)
{
    seed_random(99);
    auto random_text = [](int length) {
        std::string text;
        // A mix of template marks, whole double-byte characters and two lone lead bytes, which can
        // pair with whatever piece follows. The 13 in the loop must match the number of entries
        // here.
        const char* pieces[] = {"%", "%all", "&", "~",  "#",    "剣",  "ミ",
                                "@", "a",    "(", "『", "\x81", "\xFC"};
        while (static_cast<int>(text.size()) < length) text += pieces[random_below(13)];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        // Rebuilt every round so the tables do not fill up. The fixture has already called set_up
        // once and calls tear_down once more after the last round, so both have to withstand two
        // calls in a row.
        world.set_up();
        int tval = static_cast<int>(random_below(101));
        int kind = world.add_kind(tval, static_cast<int>(random_below(40)),
                                  random_text(random_below(120)).c_str(), random_below(1u << 31),
                                  random_below(1u << 31), random_below(1u << 31));
        world.give_flavor(kind, random_text(random_below(60)).c_str());
        int ego = world.add_ego(tval, random_text(random_below(80)).c_str());
        item object = make(kind);
        object.number = static_cast<std::uint8_t>(random_below(256));
        object.ident = static_cast<std::uint8_t>(random_below(256));
        // The same ego is both the real and the guessed one; the random ident bits vary what is
        // shown.
        object.name2 = static_cast<std::uint8_t>(ego);
        object.guessed_ego = static_cast<std::uint8_t>(ego);
        object.discount_code = static_cast<std::uint8_t>(random_below(256));
        // The conversion to 16 bits makes the upper half of the range negative, so 65535 becomes
        // -1.
        object.pval = static_cast<std::int16_t>(random_below(65536));
        object.timeout = 1;
        object.spread = static_cast<std::uint8_t>(random_below(256));
        object.power_kind = static_cast<std::uint8_t>(random_below(256));
        object.power_value = static_cast<std::uint8_t>(random_below(256));
        object.inscription =
            static_cast<std::int16_t>(intern_string(random_text(random_below(200)).c_str()));
        for (int mode = 0; mode <= 3; ++mode) {
            std::string text = name(object, random_below(2) != 0, mode);
            // Whatever the pieces were, each mode must stay within 79 bytes and end on a whole
            // character.
            EXPECT_LE(text.size(), 79u);
            EXPECT_TRUE(whole_characters(text)) << text;
        }
        world.tear_down();
    }
}

}  // namespace

namespace {

TEST_F(ItemNameTest, KnowledgeMessagesNameTheItem)
{
    int ring = world.add_kind(45, 1, "守り");
    world.give_flavor(ring, "ルビーの");
    // Learning works on a slot number, so the ring has to be in place before the call.
    carried_items[INVEN_LEFT] = make(ring);
    player_options.options[OPT_variant_usage_id] = 1;
    player.wizard = 1;
    learn_item_by_usage(INVEN_LEFT);
    // The ring goes by its flavor because its kind is still unaware, and the count of uses stands
    // at 1 after this first call.
    EXPECT_EQ(item_world::messages(), "ルビーの指輪 (使用回数: 1)。");
}

}  // namespace
