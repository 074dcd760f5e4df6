/*
 * Checks what a projected effect does to items lying on a floor grid: which are destroyed, which
 * survive, what is logged and which flags the survivors learn. The fixture fills the kind and
 * artifact tables, then each test stacks items at (1, 1), aims an effect at that grid and inspects
 * the pile, the item records or the log. The first test goes through cast_projection, while the
 * others call apply_projection_to_floor_items directly. Items and grids live in globals, so setup
 * and teardown must stay paired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "effects/effect_types.h"
#include "effects/projection.h"
#include "effects/projection_terrain.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "tests/effects/projection_fixture.h"

namespace {

using namespace fixture;

constexpr int TV_BOTTLE = 2;
constexpr int TV_SOFT_ARMOUR = 36;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;

// Indexes into world.kinds. They start at 1, leaving entry 0 blank, and must stay below the
// table's 16 entries.
enum : int { SCROLL = 1, POTION, CLOAK, FIREPROOF_CLOAK, BOTTLE };

class ProjectionOnItems : public ::testing::Test {
protected:
    projection_fixture::world world;
    artifact_def artifacts[4]{};
    // The leading zero byte makes offset 0 an empty name, so real names start at offset 1.
    std::string item_names = std::string(1, '\0');

    void SetUp() override
    {
        player_options.options[OPT_variant_learn_id] = 1;
        world.limits.artifact_count = 4;
        artifact_defs = artifacts;
        kind(SCROLL, TV_SCROLL, "巻物");
        kind(POTION, TV_POTION, "薬");
        kind(CLOAK, TV_SOFT_ARMOUR, "マント");
        kind(FIREPROOF_CLOAK, TV_SOFT_ARMOUR, "耐火のマント");
        world.kinds[FIREPROOF_CLOAK].flags2 = FLAG2_IGNORE_FIRE;
        kind(BOTTLE, TV_BOTTLE, "瓶");
        // The artifact cloak: every artifact ignores the elements.
        artifacts[1].name = add_name("守りの外套");
        // These pointers are taken only after the last add_name, because appending can move the
        // string's buffer. A test that adds a name later must set both again.
        object_names = item_names.data();
        artifact_names = item_names.data();
        artifacts[1].tval = TV_SOFT_ARMOUR;
        artifacts[1].flags2 = FLAG2_IGNORE_ALL;
        // A race that may be created here.
        world.races[3].name = 1;
        player.max_experience = 1;
        world.races[3].hit_dice = 1;
        world.races[3].hit_sides = 1;
        world.load({
            "#######",
            "#.....#",
            "#..@..#",
            "#.....#",
            "#######",
        });
    }
    void TearDown() override
    {
        // The globals point into members that are destroyed after this runs, so they must not
        // outlive the test. The world's destructor resets the monster and kind tables itself.
        object_names = nullptr;
        artifact_names = nullptr;
        artifact_defs = nullptr;
    }

    std::uint32_t add_name(const char* name)
    {
        auto offset = static_cast<std::uint32_t>(item_names.size());
        item_names += name;
        item_names += '\0';
        return offset;
    }

    void kind(int index, int tval, const char* name)
    {
        world.kinds[index].tval = static_cast<std::uint8_t>(tval);
        world.kinds[index].name = add_name(name);
    }

    // A noticed item on top of the pile at (1, 1); its index.
    int drop(int kind_index, int number = 1, bool noticed = true)
    {
        int index = claim_item_slot();
        item& object = item_list[index];
        init_item_from_kind(object, kind_index);
        object.number = static_cast<std::uint8_t>(number);
        object.noticed = noticed ? 1 : 0;
        object.y = 1;
        object.x = 1;
        // The new item goes in front of the old head, so a pile reads from the last drop to the
        // first. Index 0 ends the chain.
        object.next_in_pile = grid_item[1][1];
        grid_item[1][1] = static_cast<std::int16_t>(index);
        return index;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        // Age 0 is the newest message, so counting down returns the texts in the order they were
        // logged.
        for (int age = count_logged_messages() - 1; age >= 0; age--) texts.push_back(get_logged_message_text(age));
        return texts;
    }

    static std::vector<int> pile()
    {
        std::vector<int> kinds;
        for (int i = grid_item[1][1]; i != 0; i = item_list[i].next_in_pile) kinds.push_back(item_list[i].kind);
        return kinds;
    }
};

// From the top, the pile is two scrolls, three potions, the fireproof cloak, the artifact cloak
// and the unseen scroll, the reverse of the drops. Fire removes both scroll entries, and the
// expected messages follow pile order. The potions survive without a message.
TEST_F(ProjectionOnItems, FireAndColdOnAMixedPile)
{
    drop(SCROLL, 1, false);  // never seen: burns in silence
    int artifact = drop(CLOAK);
    // This selects artifacts[1], whose flags protect the item; the plain cloak kind has no ignore
    // flags of its own.
    item_list[artifact].name1 = 1;
    int fireproof = drop(FIREPROOF_CLOAK);
    drop(POTION, 3);
    drop(SCROLL, 2);

    EXPECT_TRUE(cast_projection(-1, 0, 1, 1, 50, EFFECT_FIRE, PROJ_OBJECTS | PROJ_UNSEEN));
    EXPECT_EQ(pile(), (std::vector<int>{POTION, FIREPROOF_CLOAK, CLOAK}));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "床上の巻物が燃え上がった！",
                              "しかし床上の耐火のマントには影響がなかった！",
                              "しかし床上のマントには影響がなかった！",  // not yet known as the artifact
                          }));
    // The learned bits use the same layout as flags2. Fire reveals only the fire bit, even on the
    // artifact, which carries FLAG2_IGNORE_ALL.
    EXPECT_EQ(item_list[fireproof].has_flags[1], FLAG2_IGNORE_FIRE);
    EXPECT_EQ(item_list[artifact].has_flags[1], FLAG2_IGNORE_FIRE);

    // A second burn teaches nothing new, so it says nothing.
    init_message_log();
    EXPECT_TRUE(cast_projection(-1, 0, 1, 1, 50, EFFECT_FIRE, PROJ_OBJECTS | PROJ_UNSEEN));
    EXPECT_TRUE(messages().empty());

    EXPECT_TRUE(cast_projection(-1, 0, 1, 1, 50, EFFECT_COLD, PROJ_OBJECTS | PROJ_UNSEEN));
    EXPECT_EQ(pile(), (std::vector<int>{FIREPROOF_CLOAK, CLOAK}));
    EXPECT_EQ(messages(), std::vector<std::string>{"床上の薬が砕け散った！"});
}

TEST_F(ProjectionOnItems, AnUnbreakableArtifactIsFeltAndLearnsEveryIgnore)
{
    int artifact = drop(CLOAK);
    item_list[artifact].name1 = 1;
    EXPECT_TRUE(apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_MANA));
    EXPECT_EQ(item_list[artifact].discount_code, 113);
    EXPECT_TRUE(item_list[artifact].ident & IDENT_FELT);
    EXPECT_EQ(item_list[artifact].has_flags[1], FLAG2_IGNORE_ALL);
    // Holy orbs break the cursed; a cursed artifact feels terrible.
    item_list[artifact].ident = IDENT_CURSED;
    // With ident overwritten just above, which drops IDENT_FELT, this returns the artifact to an
    // unfelt state, so that code 101 can replace 113.
    item_list[artifact].has_flags[1] = 0;
    apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_HOLY_ORB);
    EXPECT_EQ(item_list[artifact].discount_code, 101);
    // Known items keep their name and feeling.
    item_list[artifact].ident = IDENT_KNOWN | IDENT_CURSED;
    // Cleared so that the 101 left by the previous step cannot be mistaken for a new feeling.
    item_list[artifact].discount_code = 0;
    apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_HOLY_ORB);
    EXPECT_EQ(item_list[artifact].discount_code, 0);
    // Effects that ruin nothing leave a plain scroll alone and say nothing.
    drop(SCROLL);
    EXPECT_FALSE(apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_NETHER));
    EXPECT_EQ(pile().size(), 2u);
}

TEST_F(ProjectionOnItems, BrokenBottlesFreeOneMonsterPerUnitAndUnbrokenOnesNone)
{
    int bottles = drop(BOTTLE, 3);
    // Race 3 is the one that setup made fit to be created.
    item_list[bottles].race = 3;
    apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_EXPLODE);
    EXPECT_EQ(monster_count, 3);
    EXPECT_EQ(grid_item[1][1], 0);

    int kept = drop(BOTTLE, 3);
    item_list[kept].race = 3;
    item_list[kept].has_flags[1] = 0;
    // The protection is put on the kind after the bottles were made, so it reaches them through
    // their kind and not through anything learned.
    world.kinds[BOTTLE].flags2 = FLAG2_IGNORE_ACID | FLAG2_IGNORE_ELEC | FLAG2_IGNORE_FIRE |
                                 FLAG2_IGNORE_COLD | FLAG2_IGNORE_WATER;
    apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_MANA);
    // These are still the three monsters from the first half; one more freed here would make it 4.
    EXPECT_EQ(monster_count, 3);
    EXPECT_EQ(item_list[kept].number, 3);
}

TEST_F(ProjectionOnItems, ADestroyedItemsGridReactsWithNoCaster)
{
    // Moss that burns into fungus, which spreads only for a caster.
    world.define_terrain(227, "moss", {TF_FLOOR, TF_PLACE, TF_DROP, TF_LOS, TF_PROJECT, TF_HURT_FIRE},
                         {{TF_HURT_FIRE, SPREADING}});
    put_terrain(1, 1, 227);
    int scroll = drop(SCROLL);
    item_list[scroll].pval = 40;
    player_options.options[OPT_variant_hurt_feats] = 1;
    // The scroll burns and the moss under it turns into SPREADING. The grid keeps that terrain,
    // even though -1 is passed as the caster for the items.
    apply_projection_to_floor_items(-1, 0, 1, 1, 0, EFFECT_FIRE);
    EXPECT_EQ(grid_terrain[1][1], SPREADING);
}

}  // namespace
