/*
 * Checks the wording and colours of item descriptions by pointing the global text output function
 * at capture(), which collects the joined text and the coloured pieces. describe() restarts the
 * capture, so an expectation sees one description alone and colour_of() asks about the latest one.
 * Teardown puts the screen writer back. A derived fixture adds a small spell table for item
 * powers, and two tests let the text go to a recording terminal and to a temporary file instead.
 */
#include "objects/item_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/spell_defs.h"
#include "effects/spell_flags.h"
#include "game/player_record.h"
#include "objects/item_names.h"
#include "objects/name_world.h"
#include "objects/object_knowledge.h"
#include "support/recording_terminal.h"
#include "support/screen_text.h"

namespace {

// What a description emits: the texts joined, and each piece with its colour.
std::string captured;
std::vector<std::pair<int, std::string>> pieces;

// Only appends, so the many calls made for one description build up one string; start_capture()
// has to drop the older text first.
void capture(std::uint8_t colour, const char* text)
{
    captured += text;
    pieces.emplace_back(colour, text);
}

void start_capture()
{
    captured.clear();
    pieces.clear();
    text_output_function = capture;
}

// Gives the colour of the first piece that contains the text, or -1 if none does. The text must
// lie within a single piece: a phrase split between two pieces is not found.
int colour_of(const std::string& text)
{
    for (const auto& piece : pieces)
        if (piece.second.find(text) != std::string::npos) return piece.first;
    return -1;
}

class ItemDescriptionTest : public ::testing::Test {
protected:
    name_world world;

    void SetUp() override
    {
        world.set_up();
        start_capture();
    }
    void TearDown() override
    {
        // The output function is global and would otherwise keep pointing at capture() after this
        // fixture is gone.
        text_output_function = wrap_text_to_screen;
        world.tear_down();
    }

    object_def& kind(int index) { return world.objects.kinds[index]; }

    item make(int kind_index, int number = 1)
    {
        item object{};
        init_item_from_kind(object, kind_index);
        // Set after the kind is copied in, since that step resets the whole record and leaves a
        // count of one.
        object.number = static_cast<std::uint8_t>(number);
        return object;
    }

    // Takes the item by value, so the caller's item stays as it was and can be described again in
    // another mode.
    static std::string describe(item object, int mode)
    {
        start_capture();
        write_item_description(object, mode);
        return captured;
    }
};

TEST_F(ItemDescriptionTest, ArrowStackGivesTheWeightOfOneArrow)
{
    const int arrows = world.add_kind(17, 1, "矢", FLAG1_BRAND_FIRE);
    // One unit of weight prints as 0.05 kg, so 3 gives 0.15 kg. The stack of three must give that
    // same figure for one arrow, not 0.45 kg.
    kind(arrows).weight = 3;
    item stack = make(arrows, 3);
    make_item_known(stack);
    EXPECT_EQ(describe(stack, DESCRIBE_KNOWN),
              "これらの矢の重さはそれぞれ 0.15 kg だ。"
              "それは火炎によって大きなダメージを与える。\n");

    item one = make(arrows);
    make_item_known(one);
    EXPECT_EQ(describe(one, DESCRIBE_KNOWN),
              "この矢の重さは 0.15 kg だ。それは火炎によって大きなダメージを与える。\n");
}

TEST_F(ItemDescriptionTest, PlainCurseShowsOnlyWhenKnownOrFeltCursed)
{
    const int sword = world.add_kind(23, 1, "ロングソード");
    kind(sword).weight = 30;
    item blade = make(sword);
    // The curse is on the item but nothing has revealed it, so the text stops after the weight.
    blade.ident |= IDENT_CURSED;
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN), "この剣の重さは 1.50 kg だ。\n");

    // The code and the felt mark are set together; the curse sentence is checked with both in
    // place, not with either alone.
    blade.discount_code = 103;
    blade.ident |= IDENT_FELT;
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN),
              "この剣の重さは 1.50 kg だ。それは呪われている。\n");
    EXPECT_EQ(colour_of("呪われている"), 4);
}

TEST_F(ItemDescriptionTest, HeavyCurseIsNamedOnceItsFlagIsKnown)
{
    // The arguments after the name are the three flag words of the kind, so the zeros leave the
    // first two empty.
    const int sword = world.add_kind(23, 1, "ロングソード", 0, 0, FLAG3_HEAVY_CURSE);
    item blade = make(sword);
    blade.ident |= IDENT_CURSED;
    // Searching for the single character catches the plain curse sentence as well as the heavy
    // one.
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN).find("呪"), std::string::npos);
    EXPECT_NE(describe(blade, DESCRIBE_ALL).find("それは強力な呪いがかけられている。"),
              std::string::npos);
    // Set before make_item_known(), after which the mode that was silent above names the curse.
    player_options.options[OPT_variant_learn_id] = 1;
    make_item_known(blade);
    EXPECT_NE(describe(blade, DESCRIBE_KNOWN).find("それは強力な呪いがかけられている。"),
              std::string::npos);
}

TEST_F(ItemDescriptionTest, EverythingKnownClosesTheFullDescription)
{
    const int ring = world.add_kind(45, 1, "指輪", 0, FLAG2_RES_FIRE);
    kind(ring).weight = 1;
    // Comparing the whole text also fixes the order: weight, powers, then the closing sentence.
    EXPECT_EQ(describe(make(ring), DESCRIBE_ALL),
              "この指輪の重さは 0.05 kg だ。それは火炎への耐性を授ける。"
              "このアイテムについて知らないことはない。\n");
}

TEST_F(ItemDescriptionTest, MaybeAndLackedFlagsAreToldForWearableItemsOnly)
{
    player_options.options[OPT_variant_learn_id] = 1;
    const int ring = world.add_kind(45, 1, "指輪");
    kind(ring).weight = 1;
    item worn = make(ring);
    // Index 1 is the second flag word, where the FLAG2 bits belong; in another word the same bit
    // would mean a different power.
    worn.maybe_flags[1] = FLAG2_RES_FIRE;
    // Two lacked flags with different wording: the missing resistance is denied, while the missing
    // acid protection is told as damage the item can take.
    worn.lacks_flags[1] = FLAG2_RES_COLD | FLAG2_IGNORE_ACID;
    EXPECT_EQ(describe(worn, DESCRIBE_KNOWN),
              "この指輪の重さは 0.05 kg だ。それは火炎への耐性を授けるかもしれない。"
              "それは冷気への耐性を授けない。それは酸によってダメージを受ける。\n");
    EXPECT_EQ(colour_of("授けるかもしれない"), 9);
    EXPECT_EQ(colour_of("授けない"), 2);

    const int potion = world.add_kind(75, 1, "薬");
    item drink = make(potion);
    // The ring above reports this same lacked flag; a potion cannot be worn, so it must not
    // mention cold at all.
    drink.lacks_flags[1] = FLAG2_RES_COLD;
    EXPECT_EQ(describe(drink, DESCRIBE_KNOWN).find("冷気"), std::string::npos);
}

TEST_F(ItemDescriptionTest, AnItemOfNoClassWithNothingKnownSaysSo)
{
    const int odd = world.add_kind(3, 1, "何か");
    // Even the weight sentence is absent here, so the fallback line stands alone.
    EXPECT_EQ(describe(make(odd), DESCRIBE_KNOWN),
              "このアイテムについて特に知っていることはない。\n");
}

TEST_F(ItemDescriptionTest, KnownArtifactMayHideMorePowers)
{
    const int sword = world.add_kind(23, 1, "ロングソード");
    // Shares class and subclass with the sword above, which is how make_artifact_item() finds the
    // base kind.
    const int artifact = world.add_artifact(23, 1, "『試し』");
    item blade{};
    ASSERT_TRUE(make_artifact_item(blade, artifact));
    blade.ident |= IDENT_KNOWN;
    EXPECT_NE(describe(blade, DESCRIBE_KNOWN).find("それは隠された力を秘めているかもしれない。"),
              std::string::npos);
    EXPECT_EQ(colour_of("隠された力"), 10);

    // Once all flags count as known there is nothing left to hint at.
    blade.ident |= IDENT_ALL_FLAGS;
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN).find("隠された力"), std::string::npos);
    // An ordinary sword, known but without the all-flags mark, shows that the hint depends on the
    // item being an artifact.
    item plain = make(sword);
    plain.ident |= IDENT_KNOWN;
    EXPECT_EQ(describe(plain, DESCRIBE_KNOWN).find("隠された力"), std::string::npos);
}

TEST_F(ItemDescriptionTest, DumpFormTellsOnlyInscriptionFlags)
{
    const int sword = world.add_kind(23, 1, "ロングソード", FLAG1_SLAY_EVIL);
    item plain = make(sword);
    // Curse and slay are both there and the item is known, yet the dump form passes over them.
    plain.ident |= IDENT_CURSED | IDENT_KNOWN;
    // Nothing to say: not even the line break.
    EXPECT_EQ(describe(plain, DESCRIBE_DUMP), "");

    const int artifact = world.add_artifact(23, 1, "『試し』");
    // Of these two flags only the resistance reaches the dump; the fire protection is left out.
    world.objects.artifacts[artifact].flags2 = FLAG2_RES_DARK | FLAG2_IGNORE_FIRE;
    item blade{};
    ASSERT_TRUE(make_artifact_item(blade, artifact));
    blade.ident |= IDENT_KNOWN | IDENT_ALL_FLAGS;
    EXPECT_EQ(describe(blade, DESCRIBE_DUMP), "それは強力な闇への耐性を授ける。\n");
}

// Item powers: a small spell table whose records say "盲目を癒す" and
// "恐怖を癒す".
class ItemUseTextTest : public ItemDescriptionTest {
protected:
    // The global spell table points into this member, so it is valid only while the fixture lives.
    // Entry 0 and entry 3 stay blank.
    spell_def spells[4]{};

    void SetUp() override
    {
        // The base setup comes first because the spell count below is written into the limits it
        // prepares.
        ItemDescriptionTest::SetUp();
        // Spell flags are numbered across 32-bit words. The third word starts at 64, so
        // subtracting 64 gives the bit within it.
        spells[1].flags3 = 1u << (SF_CURE_BLIND - 64);
        spells[2].flags3 = 1u << (SF_CURE_FEAR - 64);
        world.objects.limits.spell_count = 4;
        spell_defs = spells;
    }
    void TearDown() override
    {
        spell_defs = nullptr;
        ItemDescriptionTest::TearDown();
    }
    // Overwrites the first carrier entry, so a spell has one carrier here and a second call for it
    // replaces the first.
    void carry_spell(int spell, int tval, int sval, int place)
    {
        spells[spell].carriers[0] = {static_cast<std::uint8_t>(tval),
                                     static_cast<std::uint8_t>(sval),
                                     static_cast<std::uint8_t>(place)};
    }
};

TEST_F(ItemUseTextTest, AnUnawarePotionKeepsWhatItDoesToItself)
{
    const int potion = world.add_kind(75, 1, "薬");
    kind(potion).weight = 4;
    carry_spell(1, 75, 1, 1);
    EXPECT_EQ(describe(make(potion), DESCRIBE_KNOWN), "この薬の重さは 0.20 kg だ。\n");
    // The full mode tells the effect although the player does not know the potion.
    EXPECT_EQ(describe(make(potion), DESCRIBE_ALL),
              "この薬の重さは 0.20 kg だ。それを飲めば盲目を癒す。"
              "このアイテムについて知らないことはない。\n");
    // Awareness belongs to the kind, so a newly made potion tells its effect without any mark of
    // its own.
    kind(potion).aware = 1;
    EXPECT_EQ(describe(make(potion), DESCRIBE_KNOWN),
              "この薬の重さは 0.20 kg だ。それを飲めば盲目を癒す。\n");
}

TEST_F(ItemUseTextTest, RodPowersAreAlternativesAndTheRechargeNeedsUse)
{
    const int rod = world.add_kind(66, 2, "ロッド");
    kind(rod).weight = 15;
    kind(rod).aware = 1;
    carry_spell(1, 66, 2, 1);
    carry_spell(2, 66, 2, 2);
    item wand = make(rod);
    // The recharge die is read from here, giving d50. With no uses yet, the text leaves the
    // recharge out.
    wand.pval = 50;
    EXPECT_EQ(describe(wand, DESCRIBE_KNOWN),
              "このロッドの重さは 0.75 kg だ。それを使えば盲目を癒すか、恐怖を癒す。\n");
    // One use more than the die of 50, which is enough for the recharge to be told.
    kind(rod).uses = 51;
    EXPECT_EQ(describe(wand, DESCRIBE_KNOWN),
              "このロッドの重さは 0.75 kg だ。それを使えば盲目を癒すか、恐怖を癒す(d50 ターン毎)。\n");
}

TEST_F(ItemUseTextTest, AKnownArtifactTellsItsActivation)
{
    const int sword = world.add_kind(23, 1, "ロングソード");
    kind(sword).weight = 30;
    kind(sword).aware = 1;
    const int artifact = world.add_artifact(23, 1, "『試し』");
    artifact_def& record = world.objects.artifacts[artifact];
    record.flags3 = FLAG3_ACTIVATE;
    // Selects spell 1, the blindness cure, directly; no carrier entry is filled in for the sword.
    record.activation = 1;
    record.recharge_time = 10;
    record.recharge_random = 20;
    record.weight = 30;
    item blade{};
    ASSERT_TRUE(make_artifact_item(blade, artifact));
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN).find("始動"), std::string::npos)
        << "not known yet";
    // With all flags known the recharge is told although the artifact has not been used: 10 fixed
    // turns plus d20.
    blade.ident |= IDENT_KNOWN | IDENT_ALL_FLAGS;
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN),
              "この剣の重さは 1.50 kg だ。それを始動すれば盲目を癒す(10 + d20 ターン毎)。\n");
    // Without the all-flags mark the recharge depends on use again. 20 uses do not exceed d20, so
    // it disappears while the activation itself stays, and the hint of hidden powers returns.
    blade.ident &= static_cast<std::uint8_t>(~IDENT_ALL_FLAGS);
    record.uses = 20;  // not beyond the random recharge yet
    EXPECT_EQ(describe(blade, DESCRIBE_KNOWN),
              "この剣の重さは 1.50 kg だ。それを始動すれば盲目を癒す。"
              "それは隠された力を秘めているかもしれない。\n");
}

// One row of the table: three flag words and how sure the player is of them. Certainty 1 states
// the power, 2 says it may be there, 3 denies it, and 4 yields no text.
struct flag_case {
    const char* label;
    std::uint32_t flags[3];
    int certainty;
    const char* text;
};

// The rows pin down how flags are grouped. Six stats shrink to one phrase while five are listed by
// name; sound resistance alone produces two sentences; hold life joins the resistances. Bits
// without wording give an empty text.
const flag_case flag_cases[] = {
    {"all six stats",
     {FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX | FLAG1_CON | FLAG1_CHR | FLAG1_STEALTH, 0, 0},
     1,
     "それは全てのステータス、隠密能力に影響を与える。"},
    {"five stats",
     {FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX | FLAG1_CON, 0, 0},
     3,
     "それは腕力、知能、賢さ、器用さ、耐久力に影響を与えない。"},
    {"all sustains",
     {0, FLAG2_SUST_STR | FLAG2_SUST_INT | FLAG2_SUST_WIS | FLAG2_SUST_DEX | FLAG2_SUST_CON |
             FLAG2_SUST_CHR,
      0},
     2,
     "それは全てのステータスを維持するかもしれない。"},
    {"sound in two categories",
     {0, FLAG2_RES_SOUND, 0},
     1,
     "それは轟音への耐性を授ける。それは朦朧に対する完全な免疫を授ける。"},
    {"free action twice",
     {0, 0, FLAG3_FREE_ACT},
     1,
     "それは麻痺、魔法による速度低下に対する完全な免疫を授ける。"},
    {"category order with the lone sentences",
     {FLAG1_KILL_DRAGON, FLAG2_IGNORE_THEFT | FLAG2_IGNORE_WATER,
      FLAG3_IMPACT | FLAG3_SEE_INVIS | FLAG3_BLESSED | FLAG3_THROWING | FLAG3_ESP_ORC |
          FLAG3_TELEPORT},
     1,
     "それは地震によって大きなダメージを与える。それはドラゴンにとっての天敵である。"
     "それは装備する者に透明視認の能力を与える。"
     "それは神に祝福されており、プリーストが装備することができる。"
     "それは投げるためにバランスが取られている。それはオークを感知する。"
     "それは水によってダメージを受けない。それはザックから盗まれることはない。"
     "それは装備する者にランダムなテレポートを引き起こす。"},
    {"lacked theft guard",
     {0, FLAG2_IGNORE_THEFT, FLAG3_AGGRAVATE},
     3,
     "それはザックから盗まれる可能性がある。"
     "それは装備する者にエキサイト・モンスターを引き起こすことはない。"},
    {"hold life among the resistances",
     {0, FLAG2_RES_NETHR, FLAG3_HOLD_LIFE},
     1,
     "それは地獄、経験値吸収への耐性を授ける。"},
    {"slays and brands",
     {FLAG1_SLAY_ORC | FLAG1_SLAY_EVIL | FLAG1_BRAND_COLD, 0, 0},
     2,
     "それは冷気によって大きなダメージを与えるかもしれない。"
     "それは邪悪なる存在、オークに対して特に恐るべき力を発揮するかもしれない。"},
    {"unnamed bits", {FLAG1_XXX1, 0, FLAG3_EASY_KNOW | FLAG3_ACTIVATE}, 1, ""},
    {"certainty out of range", {FLAG1_STR, 0, 0}, 4, ""},
};

TEST_F(ItemDescriptionTest, FlagSentences)
{
    for (const flag_case& c : flag_cases) {
        SCOPED_TRACE(c.label);
        start_capture();
        const bool any = describe_flag_words(c.flags, c.certainty);
        EXPECT_EQ(captured, c.text);
        // The return value must be true exactly when something was written, so callers can rely on
        // it for rows with an empty text too.
        EXPECT_EQ(any, captured.size() > 0);
    }
}

TEST_F(ItemDescriptionTest, MakeArtifactItemCopiesTheArtifactOntoItsKind)
{
    const int sword = world.add_kind(23, 4, "ロングソード");
    const int artifact = world.add_artifact(23, 4, "『試し』");
    artifact_def& record = world.objects.artifacts[artifact];
    // The eight values all differ, so a field copied into the wrong place would show up below.
    record.pval = 3;
    record.ac = 2;
    record.dice_count = 4;
    record.dice_sides = 7;
    record.to_h = 9;
    record.to_d = 11;
    record.to_a = 5;
    record.weight = 130;
    item blade{};
    ASSERT_TRUE(make_artifact_item(blade, artifact));
    EXPECT_EQ(blade.kind, sword);
    EXPECT_EQ(blade.name1, artifact);
    EXPECT_EQ(blade.pval, 3);
    EXPECT_EQ(blade.ac, 2);
    EXPECT_EQ(blade.damage_dice, 4);
    EXPECT_EQ(blade.damage_sides, 7);
    EXPECT_EQ(blade.to_h, 9);
    EXPECT_EQ(blade.to_d, 11);
    EXPECT_EQ(blade.to_a, 5);
    EXPECT_EQ(blade.wgt, 130);

    const int unnamed = world.objects.add_artifact(23, 4, 0, 0, 0);
    // An artifact record without a name counts as unused and must be refused, although its sword
    // kind exists.
    world.objects.artifacts[unnamed].name = 0;
    // Has a name but no kind with subclass 9 to be built on, so it is refused as well.
    const int kindless = world.add_artifact(23, 9, "『無地』");
    item other{};
    EXPECT_FALSE(make_artifact_item(other, unnamed));
    EXPECT_FALSE(make_artifact_item(other, kindless));
    // Index 0 and the slot count itself lie outside the usable artifacts.
    EXPECT_FALSE(make_artifact_item(other, 0));
    EXPECT_FALSE(make_artifact_item(other, item_world::artifact_slots));
}

TEST_F(ItemDescriptionTest, ItemInfoScreenHasTheNameAboveTheText)
{
    recording_terminal screen;
    // Old text on row 5 that the screen must clear; the empty row is checked below.
    put_text_at("地図の残り", 5, 0);
    const int arrows = world.add_kind(17, 1, "矢");
    kind(arrows).weight = 3;
    item stack = make(arrows, 3);
    stack.ident |= IDENT_KNOWN;
    show_item_info(stack);
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, stack, true, 1);
    EXPECT_EQ(screen.grid_row_text(0), name);
    EXPECT_EQ(screen.grid_attribute_at(0, 0), 14);
    EXPECT_EQ(screen.grid_row_text(1), "これらの矢の重さはそれぞれ 0.15 kg だ。");
    EXPECT_EQ(screen.grid_row_text(5), "");
    // The screen writer is swapped in for the display, and the function installed before it must
    // be back afterwards.
    EXPECT_EQ(text_output_function, capture);
}

TEST_F(ItemDescriptionTest, DumpIsIndentedUnderTheItem)
{
    const int artifact = world.add_artifact(23, 1, "『試し』");
    world.add_kind(23, 1, "ロングソード");
    world.objects.artifacts[artifact].flags2 = FLAG2_RES_DARK;
    item blade{};
    ASSERT_TRUE(make_artifact_item(blade, artifact));
    blade.ident |= IDENT_KNOWN | IDENT_ALL_FLAGS;

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // The file writer sends its text to this global stream, so stream and writer are both in place
    // before the dump is written.
    text_output_stream = stream;
    text_output_function = wrap_text_to_file;
    write_item_info_to_dump(blade);
    // Cleared before the file is closed, so the global does not keep a dangling pointer.
    text_output_stream = nullptr;
    // Indent and wrap column are globals too; left set, they would shift any text written later.
    EXPECT_EQ(text_indent, 0);
    EXPECT_EQ(text_wrap_column, 0);
    // Switching a stream from writing to reading needs a repositioning call in between, and the
    // reading has to begin at the start.
    std::rewind(stream);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    std::fclose(stream);
    EXPECT_STREQ(line, "   それは強力な闇への耐性を授ける。\n");
}

}  // namespace
