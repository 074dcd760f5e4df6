// Kills that turn into things on the floor: the load, the treasure by the
// drop flags, remains and body parts, the chosen artifacts' kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monsters/loot_world.h"
#include "monsters/monster_damage.h"
#include "player/experience.h"
#include "support/message_log.h"

namespace {

using namespace monster_world;

constexpr int TV_SWORD = 23;
constexpr std::uint32_t BODY_CARRIES_WEAPONS = 1u << 20;

class MonsterKill : public ::testing::Test {
protected:
    world w;
    // Declared after the world because its constructor writes the kind count into that world's
    // limits; being later, it is also torn down first.
    loot_world loot{w};
    int sword = 0;

    void SetUp() override
    {
        // The sword is given the only allocation row, so an item drawn through the table can be
        // nothing else. Coins have no row and are reached by their fixed kind numbers.
        sword = loot.kind(TV_SWORD, 1, "長剣", 1);
        loot.kinds[sword].dice_count = 2;
        loot.kinds[sword].dice_sides = 5;
        loot.kinds[sword].weight = 100;
        monster_def& orc = w.races[ORC_WOMAN];
        orc.level = 10;
        orc.experience = 15;
        orc.flags1 |= RF1_DROP_2D2 | RF1_DROP_GOOD;
        orc.body_flags |= BODY_CARRIES_WEAPONS;
        player.level = player.max_level = 1;
        player.experience = player.max_experience = 0;
        player.experience_factor = 100;
        player.depth = 5;
    }

    // A visible orc at (20, 30) carrying one sword.
    static int carrying_orc(int sword_kind)
    {
        const int index = world::place(20, 30, ORC_WOMAN, 5);
        monster_list[index].visible = 1;
        give_item_to_monster(index, loot_world::make(sword_kind));
        return index;
    }

    // Covers ten grids each way around the kill at (20, 30), well beyond the three within which
    // drops are expected to land.
    static void clear_floor()
    {
        for (int y = 10; y <= 30; y++) {
            for (int x = 20; x <= 40; x++) remove_items_at(y, x);
        }
    }

    static std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> texts;
        // Age 0 is the newest message, so counting down gives them oldest first. With 10 messages
        // before and 13 now, ages 2, 1 and 0 are read.
        for (int age = count_logged_messages() - before - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }
};

TEST_F(MonsterKill, AKillRaisingSeveralLevelsDropsTheLoadAndTreasure)
{
    const int before = count_logged_messages();
    EXPECT_TRUE(damage_monster(carrying_orc(sword), 6, nullptr, nullptr));

    // 10 x 15 / 1 = 150: level 7, each level welcomed once, in order,
    // after the death text.
    EXPECT_EQ(player.experience, 150);
    EXPECT_EQ(player.experience_fraction, 0);
    EXPECT_EQ(player.level, 7);
    std::vector<std::string> texts;
    // Keeps the death text and the lines that begin with the level word, so other messages raised
    // by the kill cannot upset the order being checked.
    for (const std::string& text : messages_since(before)) {
        if (text.find("葬り去った") != std::string::npos || text.rfind("レベル", 0) == 0)
            texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"オークを葬り去った。", "レベル 2 にようこそ。",
                                               "レベル 3 にようこそ。", "レベル 4 にようこそ。",
                                               "レベル 5 にようこそ。", "レベル 6 にようこそ。",
                                               "レベル 7 にようこそ。"}));

    // The load and 2d2 drops, each a good sword or gold, near the grid.
    const std::vector<const item*> dropped = loot_world::floor_items();
    int swords = 0, coins = 0;
    for (const item* object : dropped) {
        EXPECT_EQ(object->holder, 0);
        EXPECT_LE(grid_distance(20, 30, object->y, object->x), 3);
        if (object->tval == TV_SWORD) swords++;
        if (object->tval == 100) coins++;
    }
    EXPECT_GE(swords, 1);
    // One carried sword plus 2d2 drops, that is 2 to 4, makes 3 to 5 items in all.
    EXPECT_GE(static_cast<int>(dropped.size()), 3);
    EXPECT_LE(static_cast<int>(dropped.size()), 5);
    EXPECT_EQ(swords + coins, static_cast<int>(dropped.size()));
    // The lore notes the treasure, not the load, and that it may be good.
    const race_lore& lore = *lore_of(ORC_WOMAN);
    // One sword is the load, which was not part of the treasure, hence the subtraction.
    EXPECT_EQ(lore.drop_item, swords - 1);
    EXPECT_EQ(lore.drop_gold, coins);
    EXPECT_TRUE(lore.known_flags[LORE_FLAGS1] & RF1_DROP_GOOD);
    // The generation globals are back.
    EXPECT_EQ(drop_race, 0);
    EXPECT_EQ(object_generation_depth, player.depth);
}

TEST_F(MonsterKill, ASpawnedMonsterDropsOnlyItsLoad)
{
    for (int i = 0; i < 10; i++) {
        const int index = carrying_orc(sword);
        // Marked while still alive, because the drops are decided at death. The floor is not
        // cleared between kills: ten loads must add up to exactly ten items, where the race's 2d2
        // would add at least two more each time.
        monster_list[index].marks |= MARK_SPAWNED;
        damage_monster(index, 6, nullptr, nullptr);
    }
    EXPECT_EQ(loot_world::floor_items().size(), 10u);
}

TEST_F(MonsterKill, DropCountsAndKinds)
{
    // ONLY_GOLD makes coins of the metal the name forces; ONLY_ITEM never
    // does; DROP_60 and DROP_90 add one at their chances.
    struct {
        // The bounds follow from the flags: 1d2 gives 1 to 2, 4d2 gives 4 to 8, and the two chance
        // flags add at most one each, so 0 to 2. A metal of -1 means that the coin's metal is not
        // checked.
        std::uint32_t flags;
        const char* name;
        char symbol;
        int least, most;
        bool gold;
        int metal;
    } cases[] = {
        {RF1_ONLY_GOLD | RF1_DROP_1D2, "Creeping silver coins", '$', 1, 2, true, 5},
        {RF1_ONLY_ITEM | RF1_DROP_4D2, "Cave orc", 'o', 4, 8, false, -1},
        {RF1_ONLY_GOLD | RF1_DROP_90 | RF1_DROP_60, "Cave orc", 'o', 0, 2, true, -1},
    };
    for (const auto& c : cases) {
        monster_def& race = w.races[HOUND];
        race.flags1 = c.flags;
        race.body_flags = BODY_CARRIES_WEAPONS;
        // The offset is taken before the name is appended, so it points at the name's first byte.
        race.name = static_cast<std::uint32_t>(w.names.size());
        w.names += c.name;
        w.names += '\0';
        // Appending may move the string's buffer, so the global pointer is set again before
        // anything reads a name.
        monster_names = w.names.data();
        race.default_symbol = static_cast<std::uint8_t>(c.symbol);
        for (int i = 0; i < 20; i++) {
            // Cleared before each of the twenty kills, so that the bounds apply to a single kill
            // rather than to a growing pile.
            clear_floor();
            damage_monster(world::place(20, 30, HOUND, 1), 5, nullptr, nullptr);
            const std::vector<const item*> dropped = loot_world::floor_items();
            EXPECT_GE(static_cast<int>(dropped.size()), c.least) << c.name;
            EXPECT_LE(static_cast<int>(dropped.size()), c.most) << c.name;
            for (const item* object : dropped) {
                // Holds both ways: coins where only gold is allowed, and no coin at all where only
                // items are.
                EXPECT_EQ(object->tval == 100, c.gold) << c.name;
                if (c.metal >= 0) {
                    EXPECT_EQ(object->sval, c.metal) << c.name;
                }
            }
        }
    }
}

TEST_F(MonsterKill, RemainsComeWithTheirOptionAndNameTheRace)
{
    // Made without a level and so without an allocation row: an egg cannot come as ordinary
    // treasure, only as remains.
    const int egg = loot.kind(9, 2, "卵");
    monster_def& orc = w.races[ORC_WOMAN];
    // Removes the drop flags given in SetUp, so whatever reaches the floor is remains. The body
    // flags are likewise replaced below, not added to.
    orc.flags1 = 0;
    orc.flags2 |= RF2_REGENERATE;  // remains always, and they stir
    orc.body_flags = 1u << 31;  // lays eggs

    // The same kill is made twice. With the option off it must leave nothing, which shows that the
    // single item found later comes from the option.
    damage_monster(world::place(20, 30, ORC_WOMAN, 1), 5, nullptr, nullptr);
    EXPECT_TRUE(loot_world::floor_items().empty());

    player_options.options[OPT_variant_drop_body] = 1;
    damage_monster(world::place(20, 30, ORC_WOMAN, 1), 5, nullptr, nullptr);
    const std::vector<const item*> dropped = loot_world::floor_items();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->kind, egg);
    EXPECT_EQ(dropped[0]->race, ORC_WOMAN);
    EXPECT_GE(dropped[0]->timeout, 3);
    EXPECT_LE(dropped[0]->timeout, 18);
}

}  // namespace
