/*
 * Checks how item flags are computed, how the player's knowledge of them grows, and which slot an
 * item is worn in. Each fixture builds on the one before: real flags come first, then learning,
 * then guessing and learning by use, each with its option switched on during set-up. Tests place
 * items in carried slots, feed in flag bits and read back the has, lacks and maybe words. Because
 * knowledge also lives in ego records and kinds shared between items, many checks look at more
 * than the item that was acted on.
 */
#include "objects/object_knowledge.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "support/message_log.h"
#include "support/random.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_SHIELD = 34;
constexpr int TV_BODY = 37;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_WAND = 65;
constexpr int TV_POTION = 75;

// Wraps the three words in a struct so that they can be returned by value and written as braces
// inside case tables; a bare array allows neither return nor assignment.
struct flag_words {
    std::uint32_t w[item_flag_words];
};

flag_words real_flags(const item& object)
{
    flag_words out{};
    get_item_flags(object, out.w);
    return out;
}

bool same(const std::uint32_t a[item_flag_words], const flag_words& b)
{
    return a[0] == b.w[0] && a[1] == b.w[1] && a[2] == b.w[2];
}

class ObjectFlagsTest : public ::testing::Test {
protected:
    item_world world;
    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }
};

// One sword kind is tried plain, as an artifact and as an ego with a power. The artifact's words
// replace the kind's entirely, so even SHOW_MODS goes, while the ego and the power are added to
// what the kind has.
TEST_F(ObjectFlagsTest, RealFlagsTakeArtifactOverKindThenEgoAndPower)
{
    int sword = world.add_kind(TV_SWORD, 1, FLAG1_SLAY_EVIL, 0, FLAG3_SHOW_MODS);
    int artifact = world.add_artifact(TV_SWORD, 1, FLAG1_STR, FLAG2_IGNORE_ALL | FLAG2_RES_FIRE, 0);
    int ego = world.add_ego(TV_SWORD, 0, 9, FLAG1_BRAND_FIRE, 0, FLAG3_SEE_INVIS, 10, 2);

    item plain{};
    init_item_from_kind(plain, sword);
    EXPECT_EQ(real_flags(plain).w[0], FLAG1_SLAY_EVIL);

    item named = plain;
    named.name1 = static_cast<std::uint8_t>(artifact);
    flag_words f = real_flags(named);
    EXPECT_EQ(f.w[0], FLAG1_STR);  // the kind's slay is replaced
    EXPECT_EQ(f.w[2], 0u);

    item fiery = plain;
    fiery.name2 = static_cast<std::uint8_t>(ego);
    fiery.power_kind = 2;  // high resistances from RES_POIS
    fiery.power_value = 3;
    f = real_flags(fiery);
    EXPECT_EQ(f.w[0], FLAG1_SLAY_EVIL | FLAG1_BRAND_FIRE);
    // The member number counts up from the family's first bit, so value 3 means RES_POIS shifted
    // left by three.
    EXPECT_EQ(f.w[1], FLAG2_RES_POIS << 3);
    EXPECT_EQ(f.w[2], FLAG3_SHOW_MODS | FLAG3_SEE_INVIS);
}

TEST_F(ObjectFlagsTest, PowerBitsOfFamiliesAndRunes)
{
    int sword = world.add_kind(TV_SWORD, 1);
    // Rune powers pair a needed count with a flag number, where 0 to 31 is the first word, 32 to
    // 63 the second and 64 upward the third. Number 46 is thus bit 14 of the second word. A power
    // value of 2 reaches the entries needing 1 and 2 but not the one needing 3, which is why
    // IM_FIRE appears only in the case with value 3.
    world.runes[1].power_counts[0] = 1;
    world.runes[1].power_flags[0] = 5;  // CHR
    world.runes[1].power_counts[1] = 3;
    world.runes[1].power_flags[1] = 32 + 14;  // IM_FIRE
    world.runes[1].power_counts[2] = 2;
    world.runes[1].power_flags[2] = 64 + 6;  // FREE_ACT

    struct power_case {
        int kind, value;
        flag_words expected;
    };
    // clang-format off
    const power_case cases[] = {
        {8, 0, {{FLAG1_BRAND_COLD, 0, 0}}},  // the one cold brand member inside the word
        {8, 1, {{0, 0, 0}}},                 // past bit 31: no flag, no undefined shift
        {8, 2, {{0, 0, 0}}},
        {3, 14, {{0, 0, FLAG3_ESP_NATURE}}},
        {3, 15, {{0, 0, 0}}},                // not a member
        {14, 0, {{0, FLAG2_IGNORE_THEFT, 0}}},
        {RUNE_POWER_BASE + 1, 2, {{FLAG1_CHR, 0, FLAG3_FREE_ACT}}},
        {RUNE_POWER_BASE + 1, 3, {{FLAG1_CHR, FLAG2_IM_FIRE, FLAG3_FREE_ACT}}},
        {RUNE_POWER_BASE + 5, 3, {{0, 0, 0}}},  // no such rune
    };
    // clang-format on
    for (const power_case& c : cases) {
        item object{};
        init_item_from_kind(object, sword);
        object.power_kind = static_cast<std::uint8_t>(c.kind);
        object.power_value = static_cast<std::uint8_t>(c.value);
        flag_words f = real_flags(object);
        EXPECT_TRUE(same(f.w, c.expected)) << "family " << c.kind << " member " << c.value;
    }
}

// The same item is asked three times while its ident bits grow. Unidentified gives nothing,
// IDENT_KNOWN alone still gives nothing, and only with IDENT_ALL_FLAGS as well do the artifact's
// and the power's flags come out, with the IGNORE bits removed.
TEST_F(ObjectFlagsTest, InscriptionFlagsNeedEveryFlagKnownAndLeaveKindEgoAndIgnores)
{
    int sword = world.add_kind(TV_SWORD, 1, FLAG1_SLAY_EVIL);
    int artifact = world.add_artifact(TV_SWORD, 1, FLAG1_STR, FLAG2_IGNORE_ALL | FLAG2_RES_FIRE, 0);
    item object{};
    init_item_from_kind(object, sword);
    object.name1 = static_cast<std::uint8_t>(artifact);
    object.power_kind = 1;
    object.power_value = 2;  // SUST_WIS
    flag_words f{};
    get_item_flags_for_inscription(object, f.w);
    EXPECT_TRUE(same(f.w, flag_words{{0, 0, 0}}));
    object.ident |= IDENT_KNOWN;
    get_item_flags_for_inscription(object, f.w);
    EXPECT_TRUE(same(f.w, flag_words{{0, 0, 0}}));
    object.ident |= IDENT_ALL_FLAGS;
    get_item_flags_for_inscription(object, f.w);
    EXPECT_TRUE(same(f.w, flag_words{{FLAG1_STR, FLAG2_RES_FIRE | FLAG2_SUST_WIS, 0}}));

    // A sword whose one flag comes from its kind has nothing to inscribe. The words in f still
    // hold the artifact's flags here, so zeros also prove that the call overwrites its output.
    item plain{};
    init_item_from_kind(plain, sword);
    plain.ident |= IDENT_KNOWN | IDENT_ALL_FLAGS;
    get_item_flags_for_inscription(plain, f.w);
    EXPECT_TRUE(same(f.w, flag_words{{0, 0, 0}}));
}

class KnowledgeTest : public ObjectFlagsTest {
protected:
    int ring = 0, sword = 0, body = 0;
    // The base set-up has to run first, since the kinds are added to the world it prepares.
    void SetUp() override
    {
        ObjectFlagsTest::SetUp();
        player_options.options[OPT_variant_learn_id] = 1;
        ring = world.add_kind(TV_RING, 1);
        sword = world.add_kind(TV_SWORD, 1);
        body = world.add_kind(TV_BODY, 1);
    }
};

// The item starts with a maybe bit that is also among the bits passed in, so the calls would have
// something to change if they ignored the option. Comparing the whole struct catches a change in
// fields the test does not name.
TEST_F(KnowledgeTest, WithoutLearningNothingChanges)
{
    player_options.options[OPT_variant_learn_id] = 0;
    item& worn = world.carry(INVEN_LEFT, ring);
    worn.maybe_flags[1] = FLAG2_RES_FIRE;
    const std::uint32_t bits[3] = {FLAG1_STR, FLAG2_RES_FIRE, FLAG3_REGEN};
    item before = worn;
    learn_item_has_flags(worn, bits);
    learn_item_lacks_flags(worn, bits);
    note_item_may_have_flags(worn, bits);
    observe_equipment_effect(bits);
    learn_equipment_lacks_flags(bits);
    learn_and_show_item_flags(INVEN_LEFT, bits);
    EXPECT_EQ(std::memcmp(&before, &worn, sizeof worn), 0);
    EXPECT_EQ(count_logged_messages(), 0);
}

// A bit learned as present leaves the learner's lacks and maybe words and enters its has word. The
// other carried items lose only their maybe mark for that bit, since the effect now has its
// explanation: the item in the pack drops RES_FIRE but keeps RES_COLD.
TEST_F(KnowledgeTest, LearningAHadBitSettlesItForEveryCarriedItem)
{
    item& first = world.carry(3, ring);
    item& learner = world.carry(INVEN_LEFT, ring);
    item& later = world.carry(INVEN_RIGHT, ring);
    first.maybe_flags[1] = FLAG2_RES_FIRE | FLAG2_RES_COLD;
    learner.maybe_flags[1] = FLAG2_RES_FIRE;
    learner.lacks_flags[0] = FLAG1_STR;
    later.maybe_flags[1] = FLAG2_RES_FIRE;
    const std::uint32_t bits[3] = {FLAG1_STR, FLAG2_RES_FIRE, 0};
    learn_item_has_flags(learner, bits);
    EXPECT_EQ(learner.has_flags[0], FLAG1_STR);
    EXPECT_EQ(learner.lacks_flags[0], 0u);
    EXPECT_EQ(learner.has_flags[1], FLAG2_RES_FIRE);
    EXPECT_EQ(first.maybe_flags[1], FLAG2_RES_COLD);
    EXPECT_EQ(learner.maybe_flags[1], 0u);
    EXPECT_EQ(later.maybe_flags[1], 0u);
}

// An ego record is shared by every item of that ego, so it may hold only what the ego itself
// gives. Of the three bits taught, SLAY_EVIL comes from the ego, RES_LITE from the item's power
// and LITE from the kind; only the first enters the record's has word.
TEST_F(KnowledgeTest, IdentifiedEgoRecordKeepsOnlyTheEgosOwnBits)
{
    int shining = world.add_kind(TV_SWORD, 2, 0, 0, FLAG3_LITE);
    int ego = world.add_ego(TV_SWORD, 0, 9, FLAG1_SLAY_EVIL, 0, 0, 10, 2);
    item& worn = world.carry(INVEN_WIELD, shining);
    worn.name2 = static_cast<std::uint8_t>(ego);
    worn.power_kind = 2;
    worn.power_value = 2;  // RES_LITE
    worn.ident |= IDENT_KNOWN;
    const std::uint32_t bits[3] = {FLAG1_SLAY_EVIL, FLAG2_RES_LITE, FLAG3_LITE};
    // The record starts out claiming the opposite, so the test sees the bit leave lacks when it
    // enters has.
    ego_knowledge[ego].lacks[0] = FLAG1_SLAY_EVIL;
    learn_item_has_flags(worn, bits);
    // A reference, so the checks after the second call below read the updated record.
    const knowledge_record& record = ego_knowledge[ego];
    EXPECT_EQ(record.has[0], FLAG1_SLAY_EVIL);
    EXPECT_EQ(record.lacks[0], 0u);
    EXPECT_EQ(record.has[1], 0u);  // the random power is this item's, not the ego's
    EXPECT_EQ(record.has[2], 0u);  // the kind's own light
    EXPECT_EQ(record.random_power[1], FLAG2_RES_LITE);

    // The reverse direction: a bit learned as lacking leaves has in both the record and the item,
    // so no bit stands in both words at once.
    const std::uint32_t lacks[3] = {FLAG1_SLAY_EVIL, 0, FLAG3_REGEN};
    learn_item_lacks_flags(worn, lacks);
    EXPECT_EQ(record.has[0], 0u);
    EXPECT_EQ(record.lacks[0], FLAG1_SLAY_EVIL);
    EXPECT_EQ(record.lacks[2], FLAG3_REGEN);
    EXPECT_EQ(worn.has_flags[0], 0u);
}

// With two possible sources an effect only marks both as maybe, and no message is logged. Ruling
// out one ring leaves a single candidate, so the other ring gains the bit and loses its maybe mark
// without a new observation.
TEST_F(KnowledgeTest, EliminationBetweenTwoWornItems)
{
    item& left = world.carry(INVEN_LEFT, ring);
    item& right = world.carry(INVEN_RIGHT, ring);
    const std::uint32_t fire[3] = {0, FLAG2_RES_FIRE, 0};
    observe_equipment_effect(fire);
    EXPECT_EQ(left.maybe_flags[1], FLAG2_RES_FIRE);
    EXPECT_EQ(right.maybe_flags[1], FLAG2_RES_FIRE);
    EXPECT_EQ(left.has_flags[1] | right.has_flags[1], 0u);
    EXPECT_EQ(count_logged_messages(), 0);

    learn_item_lacks_flags(left, fire);
    EXPECT_EQ(left.lacks_flags[1], FLAG2_RES_FIRE);
    EXPECT_EQ(right.has_flags[1], FLAG2_RES_FIRE);
    EXPECT_EQ(right.maybe_flags[1], 0u);
    // The message uses the right hand's phrase: it speaks of the ring that gained the bit by
    // elimination, not of the left one passed to the call.
    EXPECT_NE(item_world::messages().find("右手の指にはめている"), std::string::npos);
    EXPECT_NE(item_world::messages().find("について知識が深まったような気がする..."),
              std::string::npos);
}

// An effect teaches nothing if something already accounts for it. The body armour is known to give
// RES_COLD, and the running timers cover the other two effects, so the ring on the left hand gets
// neither a maybe nor a has bit.
TEST_F(KnowledgeTest, EffectsExplainedByTimersOrKnownItemsTeachNothing)
{
    item& left = world.carry(INVEN_LEFT, ring);
    item& body_armour = world.carry(INVEN_BODY, body);
    world.carry(5, ring);  // in the pack: never a candidate
    body_armour.has_flags[1] = FLAG2_RES_COLD;
    player.bless_timer = 3;
    player.hero_timer = 2;
    const std::uint32_t seen[3] = {0, FLAG2_RES_FEAR | FLAG2_RES_COLD, FLAG3_HOLD_LIFE};
    observe_equipment_effect(seen);
    EXPECT_EQ(left.maybe_flags[1] | left.maybe_flags[2] | left.has_flags[1] | left.has_flags[2],
              0u);

    // Two equipment candidates, one known to lack it: the other learns it.
    player.bless_timer = 0;
    // With bless_timer at 0 the HOLD_LIFE effect needs a worn source. The armour is marked as
    // lacking it, so the ring is the sole candidate left and goes straight to has. The ring in
    // pack slot 5 stays unmarked because it is not worn.
    body_armour.lacks_flags[2] = FLAG3_HOLD_LIFE;
    observe_equipment_effect(seen);
    EXPECT_EQ(left.has_flags[2], FLAG3_HOLD_LIFE);
    EXPECT_EQ(body_armour.maybe_flags[2], 0u);
    EXPECT_EQ(carried_items[5].maybe_flags[2], 0u);
}

// The leaver is itself a carried item and gets cleared in the same call. Its words must therefore
// be the ones it held at the start: read again after the clearing, they would be zero, and an item
// handled later would keep STR.
TEST_F(KnowledgeTest, ClearingMaybeElsewhereTakesTheLeaversWordsOnce)
{
    item& leaving = world.carry(2, ring);
    item& other = world.carry(INVEN_NECK, ring);
    leaving.maybe_flags[0] = FLAG1_STR | FLAG1_DEX;
    other.maybe_flags[0] = FLAG1_STR | FLAG1_CON;
    clear_maybe_flags_elsewhere(leaving);
    EXPECT_EQ(leaving.maybe_flags[0], 0u);
    EXPECT_EQ(other.maybe_flags[0], FLAG1_CON);
}

TEST_F(KnowledgeTest, IdentifiedPlainArmourLearnsEverythingElseAsLacked)
{
    int hard = world.add_kind(TV_BODY, 2, 0, FLAG2_RES_ACID, 0);
    item object{};
    init_item_from_kind(object, hard);
    object.ident |= IDENT_KNOWN;
    // Asking for the known flags also updates the item. Since a body armour's kind is fully known
    // once identified, RES_ACID is the one flag it has and every other bit of the words is
    // recorded as lacking.
    flag_words known{};
    get_known_item_flags(object, known.w);
    EXPECT_TRUE(same(known.w, flag_words{{0, FLAG2_RES_ACID, 0}}));
    EXPECT_EQ(object.lacks_flags[0], ~0u);
    EXPECT_EQ(object.lacks_flags[1], ~FLAG2_RES_ACID);

    // A potion cannot be worn: nothing is learned lacked.
    int potion = world.add_kind(TV_POTION, 1, 0, 0, FLAG3_EASY_KNOW);
    item drink{};
    init_item_from_kind(drink, potion);
    drink.ident |= IDENT_KNOWN;
    refresh_item_knowledge(drink);
    EXPECT_EQ(drink.has_flags[2], FLAG3_EASY_KNOW);
    EXPECT_EQ(drink.lacks_flags[0], 0u);
}

// Identification clears the feeling and the guess, then fills in what is known of the ego: STR
// because it is obvious, REGEN and the missing RES_DARK from the ego's record. SLAY_EVIL is
// neither obvious nor recorded, so has_flags[0] is exactly STR and the slay remains to be
// discovered.
TEST_F(KnowledgeTest, IdentificationAppliesTheEgoRecordAndMarksItSeen)
{
    int ego = world.add_ego(TV_SWORD, 0, 9, FLAG1_SLAY_EVIL | FLAG1_STR, 0, FLAG3_REGEN);
    world.egos[ego].obvious1 = FLAG1_STR;
    world.egos[ego].inscription = 4;
    ego_knowledge[ego].has[2] = FLAG3_REGEN;
    ego_knowledge[ego].lacks[1] = FLAG2_RES_DARK;
    item object{};
    init_item_from_kind(object, sword);
    object.name2 = static_cast<std::uint8_t>(ego);
    object.discount_code = 107;
    object.ident |= IDENT_FELT | IDENT_SENSED;
    object.guessed_ego = 3;
    make_item_known(object);
    EXPECT_EQ(object.discount_code, 0);
    EXPECT_EQ(object.ident & (IDENT_FELT | IDENT_SENSED), 0);
    EXPECT_NE(object.ident & IDENT_KNOWN, 0);
    EXPECT_EQ(object.guessed_ego, 0);
    EXPECT_EQ(object.inscription, 4);
    EXPECT_EQ(object.has_flags[0], FLAG1_STR);
    EXPECT_EQ(object.has_flags[2], FLAG3_REGEN);
    EXPECT_EQ(object.lacks_flags[1], FLAG2_RES_DARK);
    EXPECT_EQ(world.egos[ego].seen, 1);

    // discount_code holds either a feeling or a price cut. The feeling 107 above is wiped by
    // identification, while a cut of 20 survives it.
    item discounted{};
    init_item_from_kind(discounted, sword);
    discounted.discount_code = 20;
    make_item_known(discounted);
    EXPECT_EQ(discounted.discount_code, 20);
}

// Weapons always yield something here: a plain sword becomes known outright, the others get a
// feeling code. Rings and amulets give a feeling only when cursed or broken, and a wand becomes
// known only if its kind is already aware.
TEST_F(KnowledgeTest, SensingByKind)
{
    int amulet = world.add_kind(TV_AMULET, 1);
    int wand = world.add_kind(TV_WAND, 1);
    int ego = world.add_ego(TV_SWORD, 0, 9, FLAG1_SLAY_EVIL, 0, 0);
    int artifact = world.add_artifact(TV_SWORD, 1, FLAG1_STR, 0, 0);
    struct sense_case {
        const char* what;
        int kind, name1, name2, power;
        std::uint8_t ident;
        bool aware;
        int code;
        bool felt, known;
    };
    // The curse outranks the other signs: an ego sword with a power reads 112, but cursed it reads
    // 102, and an artifact drops from 108 to 101 in the same way.
    const sense_case cases[] = {
        {"cursed ring", ring, 0, 0, 0, IDENT_CURSED, false, 103, true, false},
        {"broken amulet", amulet, 0, 0, 0, IDENT_BROKEN, false, 103, true, false},
        {"plain ring", ring, 0, 0, 0, 0, false, 0, false, false},
        {"plain sword", sword, 0, 0, 0, 0, false, 0, false, true},
        {"ego sword", sword, 0, ego, 0, 0, false, 107, true, false},
        {"ego sword with a power", sword, 0, ego, 3, 0, false, 112, true, false},
        {"cursed ego sword", sword, 0, ego, 3, IDENT_CURSED, false, 102, true, false},
        {"artifact sword", sword, artifact, 0, 0, 0, false, 108, true, false},
        {"cursed artifact sword", sword, artifact, 0, 0, IDENT_CURSED, false, 101, true, false},
        {"wand of an unaware kind", wand, 0, 0, 0, 0, false, 0, false, false},
        {"wand of an aware kind", wand, 0, 0, 0, 0, true, 0, false, true},
    };
    for (const sense_case& c : cases) {
        // Awareness belongs to the kind, which several cases share, so it is set for each case and
        // put back to 0 at the end of the loop.
        world.kinds[c.kind].aware = c.aware;
        item object{};
        init_item_from_kind(object, c.kind);
        object.name1 = static_cast<std::uint8_t>(c.name1);
        object.name2 = static_cast<std::uint8_t>(c.name2);
        object.power_kind = static_cast<std::uint8_t>(c.power);
        object.ident |= c.ident;
        give_item_feeling(object);
        EXPECT_EQ(object.discount_code, c.code) << c.what;
        EXPECT_EQ((object.ident & IDENT_FELT) != 0, c.felt) << c.what;
        EXPECT_EQ((object.ident & IDENT_KNOWN) != 0, c.known) << c.what;
        world.kinds[c.kind].aware = 0;
    }
}

class GuessTest : public KnowledgeTest {
protected:
    void SetUp() override
    {
        KnowledgeTest::SetUp();
        player_options.options[OPT_variant_guess_id] = 1;
    }
};

// A flag the item is known to have scores 3 and one it may have scores 1. BRAND_FIRE gives both
// sword egos 3, and level 5 beats level 20. The SLAY_EVIL hint then lifts the other ego to 4,
// which wins whatever its level.
TEST_F(GuessTest, EgoGuessByScoreLowerLevelWinsTies)
{
    int fire = world.add_ego(TV_SWORD, 0, 9, FLAG1_BRAND_FIRE | FLAG1_SLAY_EVIL, 0, 0, 20);
    int fire_low = world.add_ego(TV_SWORD, 0, 9, FLAG1_BRAND_FIRE | FLAG1_SLAY_ORC, 0, 0, 5);
    // Matches as well as the others and has the lowest level of all, so it would win the tie if
    // the item type were not checked.
    int wrong_tval = world.add_ego(TV_SHIELD, 0, 9, FLAG1_BRAND_FIRE | FLAG1_SLAY_EVIL, 0, 0, 1);
    (void)wrong_tval;
    item& held = world.carry(INVEN_WIELD, sword);
    const std::uint32_t brand[3] = {FLAG1_BRAND_FIRE, 0, 0};
    learn_item_has_flags(held, brand);
    EXPECT_EQ(held.guessed_ego, fire_low);  // 3 each: the lower level
    EXPECT_NE(player.pending_notice & NOTICE_REORDER, 0u);

    const std::uint32_t evil[3] = {FLAG1_SLAY_EVIL, 0, 0};
    note_item_may_have_flags(held, evil);
    EXPECT_EQ(held.guessed_ego, fire);  // 3 + 1

    // An ego the item is known to lack bits of is ruled out through its record.
    ego_knowledge[fire].has[0] = FLAG1_SLAY_EVIL;
    // The ego's record says it has SLAY_EVIL and the item is now known to lack it, so that ego
    // drops out and the level 5 one, still at 3, is the guess again.
    const std::uint32_t no_evil[3] = {FLAG1_SLAY_EVIL, 0, 0};
    learn_item_lacks_flags(held, no_evil);
    EXPECT_EQ(held.guessed_ego, fire_low);
}

// Two known flags score 3 each, which makes 6 and falls short. The hint of CON adds 1, and 7
// passes the limit.
TEST_F(GuessTest, ArtifactGuessNeedsMoreThanSix)
{
    int artifact = world.add_artifact(TV_SWORD, 1, FLAG1_STR | FLAG1_DEX | FLAG1_CON, 0, 0);
    player_options.options[OPT_cheat_lore] = 1;
    item& held = world.carry(INVEN_WIELD, sword);
    const std::uint32_t two[3] = {FLAG1_STR | FLAG1_DEX, 0, 0};
    learn_item_has_flags(held, two);
    EXPECT_EQ(held.guessed_artifact, 0);  // 6 is not enough
    const std::uint32_t hint[3] = {FLAG1_CON, 0, 0};
    note_item_may_have_flags(held, hint);
    EXPECT_EQ(held.guessed_artifact, artifact);

    // A created artifact is never guessed.
    held.guessed_artifact = 0;
    world.artifacts[artifact].created = 1;
    // Called directly because nothing new is being learned here; the one function makes both the
    // ego and the artifact guess.
    guess_item_ego(held);
    EXPECT_EQ(held.guessed_artifact, 0);
}

// Three unidentified ring kinds compete, and a guess must hold all the flags learned. The fire
// ring has just one of the two, so the guess falls on subtype 4. It is stored as subtype plus one,
// which leaves 0 free to mean no guess.
TEST_F(GuessTest, RingKindGuessMarksTheKindTried)
{
    int unknown = world.add_kind(TV_RING, 2);
    int fire = world.add_kind(TV_RING, 3, 0, FLAG2_RES_FIRE, 0);
    int fire_cold = world.add_kind(TV_RING, 4, 0, FLAG2_RES_FIRE | FLAG2_RES_COLD, 0);
    for (int k : {unknown, fire, fire_cold}) world.kinds[k].flavor = static_cast<std::uint16_t>(k);
    item& worn = world.carry(INVEN_LEFT, unknown);
    const std::uint32_t both[3] = {0, FLAG2_RES_FIRE | FLAG2_RES_COLD, 0};
    learn_item_has_flags(worn, both);
    EXPECT_EQ(world.kinds[unknown].guess, 4 + 1);  // only the fire and cold ring holds both
    EXPECT_EQ(world.kinds[unknown].tried, 1);

    // Once the true kind is known a guess has no purpose, so becoming aware clears both guess and
    // tried.
    make_kind_aware(worn);
    EXPECT_EQ(world.kinds[unknown].guess, 0);
    EXPECT_EQ(world.kinds[unknown].tried, 0);
    EXPECT_EQ(world.kinds[unknown].aware, 1);
}

class UsageTest : public KnowledgeTest {
protected:
    int rod = 0;
    void SetUp() override
    {
        KnowledgeTest::SetUp();
        player_options.options[OPT_variant_usage_id] = 1;
        // ACTIVATE is the rod's only flag, so learning everything about it gives one has bit and
        // the complement as lacks.
        rod = world.add_kind(66, 1, 0, 0, FLAG3_ACTIVATE);
    }
};

// Each call adds one use first and then looks at the new count. From 500 it becomes 501 and
// nothing is learned; from 5000 it becomes 5001 and both the kind and the item become known; from
// 32766 it reaches 32767 and all flags are learned.
TEST_F(UsageTest, ThresholdsOfUse)
{
    item& used = world.carry(4, rod);
    used.uses = 500;
    learn_item_by_usage(4);  // 501: not a multiple of 100
    EXPECT_EQ(used.uses, 501);
    EXPECT_EQ(world.kinds[rod].aware, 0);
    EXPECT_EQ(player.pending_update & UPDATE_BONUSES, 0u);

    used.uses = 5000;
    learn_item_by_usage(4);
    EXPECT_EQ(world.kinds[rod].aware, 1);
    EXPECT_TRUE(item_known(used));
    EXPECT_NE(player.pending_notice & NOTICE_COMBINE, 0u);
    EXPECT_NE(item_world::messages().find("が何か分かったような気がする..."), std::string::npos);

    used.uses = 32766;
    learn_item_by_usage(4);
    EXPECT_NE(used.ident & IDENT_ALL_FLAGS, 0);
    EXPECT_EQ(used.has_flags[2], FLAG3_ACTIVATE);
    EXPECT_EQ(used.lacks_flags[2], ~FLAG3_ACTIVATE);
    // A further use leaves the count at 32767, the largest signed 16-bit value, instead of turning
    // it negative.
    learn_item_by_usage(4);
    EXPECT_EQ(used.uses, 32767);  // never wraps
}

// Starting at 599 makes every call land on 600, a multiple of 100 where a feeling has a 30 in 100
// chance. Over 400 trials about 120 are expected; the limits of 80 and 160 are wide enough that
// chance alone will hardly ever break them.
TEST_F(UsageTest, HundredsAboveFiveHundredGiveAFeelingThirtyTimesInAHundred)
{
    int felt = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // The kind outlives each trial, so it is put back to unaware before the next one.
        world.kinds[rod].aware = 0;
        item& used = world.carry(4, rod);
        used.uses = 599;
        learn_item_by_usage(4);
        if (used.ident & IDENT_SENSED) felt++;
    }
    EXPECT_GT(felt, 80);
    EXPECT_LT(felt, 160);
}

TEST_F(UsageTest, WithoutTheOptionNothingIsCounted)
{
    player_options.options[OPT_variant_usage_id] = 0;
    item& used = world.carry(4, rod);
    learn_item_by_usage(4);
    EXPECT_EQ(used.uses, 0);
    int floor = world.drop(rod);
    player_options.options[OPT_variant_usage_id] = 1;
    // A negative argument names an item on the floor by its list index, while zero and up name
    // carried slots.
    learn_item_by_usage(-floor);
    EXPECT_EQ(item_list[floor].uses, 1);
}

// A plain test with no fixture, so the world is set up and torn down by hand. The EXPECT checks
// let it run on after a failure, so tear_down is still reached. Slots filled and options set along
// the way stay in force for the later checks.
TEST(EquipmentSlotTest, SlotRules)
{
    item_world world;
    world.set_up();
    int light_sword = world.add_kind(TV_SWORD, 1);
    int dagger = world.add_kind(TV_SWORD, 2);
    int mace = world.add_kind(21, 1);
    int shield = world.add_kind(TV_SHIELD, 1);
    int ring = world.add_kind(TV_RING, 1);
    int potion = world.add_kind(TV_POTION, 1);
    int digger = world.add_kind(20, 1);

    item object{};
    init_item_from_kind(object, ring);
    // A ring goes to the right hand first and to the left once the right is taken.
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_RIGHT);
    world.carry(INVEN_RIGHT, ring);
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_LEFT);

    init_item_from_kind(object, potion);
    EXPECT_EQ(find_equip_slot_for_item(object), -1);
    // With this option an item that has no slot of its own is offered the wielding hand instead of
    // -1.
    player_options.options[OPT_variant_fast_equip] = 1;
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_WIELD);

    // A light sword in the main hand takes a dagger in the off hand.
    world.carry(INVEN_WIELD, light_sword).wgt = 150;
    init_item_from_kind(object, dagger);
    object.wgt = 50;
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_ARM);
    // A mace of 120 does not pair with the sword as the 50 dagger did, so it is sent to the main
    // hand.
    init_item_from_kind(object, mace);
    object.wgt = 120;
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_WIELD);
    object.wgt = 120;
    world.carry(INVEN_ARM, mace).wgt = 120;
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_WIELD);  // same kind, below 150
    // With a mace in the off hand, another mace is accepted in the main hand at 120 but refused at
    // 160.
    object.wgt = 160;
    EXPECT_EQ(find_equip_slot_for_item(object), -1);
    // The digger is refused while the off hand holds a mace and accepted once a shield replaces
    // it: a second weapon there limits what the main hand may take, a shield does not.
    init_item_from_kind(object, digger);
    EXPECT_EQ(find_equip_slot_for_item(object), -1);
    world.carry(INVEN_ARM, shield);
    EXPECT_EQ(find_equip_slot_for_item(object), INVEN_WIELD);

    EXPECT_STREQ(get_slot_usage_phrase(INVEN_ARM), "腕につけている");
    EXPECT_STREQ(get_slot_usage_phrase(3), "ザックに入っている");
    EXPECT_STREQ(get_slot_usage_phrase(-2), "地面の上にある");
    carried_items[INVEN_WIELD].number = 2;
    EXPECT_STREQ(get_slot_usage_phrase(INVEN_WIELD), "手に持っている");
    // The wielded number is still 2 here, so this also shows that the heavy weapon phrase takes
    // precedence over the one for holding in the hand.
    player.heavy_weapon = 1;
    EXPECT_STREQ(get_slot_usage_phrase(INVEN_WIELD), "持つだけで精一杯の");
    world.tear_down();
}

}  // namespace
