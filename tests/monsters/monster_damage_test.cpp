/*
 * Hurts monsters through damage_monster and checks what follows: the freed slot, the recall
 * counts, the death text, experience, fear, dropped loads, and the staircase or victory after a
 * quest. Later tests also call the stair search and the name-based drop kinds directly, and let
 * one monster trample another. An index is good only until its monster dies, so a new one is
 * placed for each kill. Message checks take the log count before the blow and read what was added
 * after it.
 */
#include "monsters/monster_damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pending_change_bits.h"
#include "data/object_defs.h"
#include "level/terrain_placement.h"
#include "objects/floor_piles.h"
#include "player/experience.h"
#include "monsters/monster_steps.h"
#include "monsters/monster_world.h"
#include "support/message_log.h"

namespace {

using namespace monster_world;

class MonsterDamage : public ::testing::Test {
protected:
    world w;

    void SetUp() override
    {
        player.level = player.max_level = 1;
        player.experience_factor = 100;
        w.races[PLAIN].level = 10;
        w.races[PLAIN].experience = 15;
        // A quest depth left over from another test would turn a questor's death into a finished
        // quest.
        for (quest_record& quest : quest_table) quest = quest_record{};
    }

    // A visible monster; its index.
    static int seen(int y, int x, int race, int hp = 20)
    {
        // Sight has to be set by hand: it decides the wording of the death text and whether an
        // ordinary kill is recorded.
        const int index = world::place(y, x, race, hp);
        monster_list[index].visible = 1;
        return index;
    }

    // One plain kind (1) to carry and drop.
    std::vector<object_def> kinds = std::vector<object_def>(3);
    // Names are found by offset, and the leading null byte makes offset 0 an empty name, so the
    // kind's name starts at 1.
    std::string kind_names = std::string(1, '\0') + "石ころ";
    void use_kinds()
    {
        kinds[1].tval = 40;
        kinds[1].name = 1;
        w.limits.kind_count = 3;
        object_defs = kinds.data();
        object_names = kind_names.data();
    }
    void TearDown() override
    {
        // The globals point into the fixture's own members, which are about to be destroyed.
        object_defs = nullptr;
        object_names = nullptr;
    }

    void set_english_name(int race, const char* name, char symbol)
    {
        w.races[race].name = static_cast<std::uint32_t>(w.names.size());
        w.names += name;
        w.names += '\0';
        // Appending may move the string's buffer, so the global pointer is taken anew after each
        // name.
        monster_names = w.names.data();
        w.races[race].default_symbol = static_cast<std::uint8_t>(symbol);
    }

    static std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> texts;
        // Age 0 is the newest message, so counting down gives the order of logging: 10 before and
        // 13 now means ages 2, 1, 0. With nothing new the loop starts at -1 and ends at once.
        for (int age = count_logged_messages() - before - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }
};

TEST_F(MonsterDamage, DeathNeedsNegativeHitPointsAndRemovesTheMonster)
{
    const int index = seen(5, 5, PLAIN, 10);
    monster_list[index].sleep = 30;
    bool afraid = true;
    // 10 - 10 = 0 still lives, though the blow wakes it. The next single point takes it to -1 and
    // kills.
    EXPECT_FALSE(damage_monster(index, 10, &afraid, nullptr));
    EXPECT_EQ(monster_list[index].hp, 0);
    EXPECT_EQ(monster_list[index].sleep, 0);

    EXPECT_TRUE(damage_monster(index, 1, &afraid, nullptr));
    EXPECT_FALSE(afraid);
    EXPECT_EQ(monster_list[index].race, 0);
    EXPECT_EQ(grid_monster[5][5], 0);
    EXPECT_EQ(lore_of(PLAIN)->kills_this_life, 1);
    EXPECT_EQ(lore_of(PLAIN)->kills_all_lives, 1);
    EXPECT_EQ(player.recall_race, PLAIN);
}

TEST_F(MonsterDamage, AFreeSlotIsNeverHurtAgain)
{
    const int index = seen(5, 5, PLAIN, 1);
    ASSERT_TRUE(damage_monster(index, 5, nullptr, nullptr));
    const int experience = player.experience;
    const int messages = count_logged_messages();
    // The three refused indexes are the freed slot, slot 0 and one past the end of the list.
    EXPECT_FALSE(damage_monster(index, 5, nullptr, nullptr));
    EXPECT_FALSE(damage_monster(0, 5, nullptr, nullptr));
    EXPECT_FALSE(damage_monster(monster_list_capacity, 5, nullptr, nullptr));
    EXPECT_EQ(player.experience, experience);
    EXPECT_EQ(count_logged_messages(), messages);
    EXPECT_EQ(lore_of(PLAIN)->kills_this_life, 1);
}

TEST_F(MonsterDamage, TheFourDeathTexts)
{
    struct {
        int race;
        bool visible;
        const char* note;
        const char* text;
    } cases[] = {
        {PLAIN, true, nullptr, "スライムを葬り去った。"},
        {DIM_WIT, true, nullptr, "ゾンビを倒した。"},
        {DEEP_DWELLER, true, nullptr, "水の精を倒した。"},
        {PLAIN, false, nullptr, "何かを殺した。"},
        {PLAIN, true, "は溶けた。", "スライムは溶けた。"},
    };
    for (const auto& c : cases) {
        const int index = world::place(5, 5, c.race, 1);
        monster_list[index].visible = c.visible;
        const int before = count_logged_messages();
        ASSERT_TRUE(damage_monster(index, 2, nullptr, c.note));
        // The death text comes first, and level messages can follow it, since PLAIN is worth 150
        // points to a level 1 character.
        EXPECT_EQ(messages_since(before).front(), c.text);
        EXPECT_EQ(get_logged_message_type(count_logged_messages() - before - 1), 5);
    }
    // Unseen kills of an ordinary race teach nothing.
    EXPECT_EQ(lore_of(PLAIN)->kills_this_life, 2);
}

TEST_F(MonsterDamage, ExperienceCarriesItsFraction)
{
    // Level 10 worth 15 at level 4: 150 / 4 = 37, remainder 2 / 4 of 65536.
    player.level = player.max_level = 4;
    player.experience = player.max_experience = experience_for_level(4);
    damage_monster(seen(5, 5, PLAIN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(player.experience, experience_for_level(4) + 37);
    EXPECT_EQ(player.experience_fraction, 32768);

    // A sum past 65536 gives one more point and keeps the low bits.
    player.level = player.max_level = 4;
    player.experience = player.max_experience = experience_for_level(4);
    player.experience_fraction = 40000;
    damage_monster(seen(5, 5, PLAIN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(player.experience, experience_for_level(4) + 38);
    // 72768 - 65536 = 7232 remains, while the whole point carried over turns 37 into 38.
    EXPECT_EQ(player.experience_fraction, 40000 + 32768 - 65536);
}

TEST_F(MonsterDamage, AUniqueNeverComesBackAndIsCountedUnseen)
{
    w.races[HOUND].flags1 |= RF1_UNIQUE;
    w.races[HOUND].max_alive = 1;
    const int index = world::place(5, 5, HOUND, 1);
    EXPECT_TRUE(damage_monster(index, 3, nullptr, nullptr));
    // A cap of 0 leaves no room for another copy, which is what bars the unique from being created
    // again.
    EXPECT_EQ(w.races[HOUND].max_alive, 0);
    EXPECT_EQ(lore_of(HOUND)->kills_this_life, 1);
}

TEST_F(MonsterDamage, FearComesWithHeavyWoundsAndGoesWithBlows)
{
    // A blow that takes nearly everything frightens four times in five.
    int afraid_count = 0;
    for (int i = 0; i < 200; i++) {
        const int index = seen(5, 5, PLAIN, 100);
        bool afraid = false;
        // 60 of 100 leaves 40, less than the blow itself. At four in five, 200 tries give about
        // 160 frights, and the limits of 130 and 190 leave wide room for chance.
        damage_monster(index, 60, &afraid, nullptr);
        if (afraid) {
            afraid_count++;
            EXPECT_GE(monster_list[index].fear, 1 + 20);
        }
        remove_monster(index);
    }
    EXPECT_GT(afraid_count, 130);
    EXPECT_LT(afraid_count, 190);

    // NO_FEAR never fears.
    w.races[HOUND].flags3 |= RF3_NO_FEAR;
    for (int i = 0; i < 50; i++) {
        const int index = seen(5, 5, HOUND, 100);
        bool afraid = false;
        damage_monster(index, 99, &afraid, nullptr);
        EXPECT_FALSE(afraid);
        EXPECT_EQ(monster_list[index].fear, 0);
        remove_monster(index);
    }

    // An afraid monster loses random_below(damage) + 1 of its fear.
    const int index = seen(5, 5, HOUND, 100);
    monster_list[index].fear = 50;
    bool afraid = true;
    // A blow of 1 takes random_below(1) + 1 = 1 of the fear, so the count is exact. NO_FEAR keeps
    // this race from being frightened afresh.
    damage_monster(index, 1, &afraid, nullptr);
    EXPECT_EQ(monster_list[index].fear, 49);
    EXPECT_TRUE(afraid);
    damage_monster(index, 1, &afraid, nullptr);
    // Once the last point of fear wears off, the caller's flag is cleared too; until then it stays
    // as passed in.
    monster_list[index].fear = 1;
    damage_monster(index, 1, &afraid, nullptr);
    EXPECT_EQ(monster_list[index].fear, 0);
    EXPECT_FALSE(afraid);
}

TEST_F(MonsterDamage, CarriedItemsLandNearTheGrid)
{
    use_kinds();
    const int index = seen(5, 5, PLAIN, 1);
    item loot{};
    init_item_from_kind(loot, 1);
    loot.number = 1;
    give_item_to_monster(index, loot);
    give_item_to_monster(index, loot);
    EXPECT_TRUE(damage_monster(index, 5, nullptr, nullptr));
    int on_floor = 0;
    for (int i = 1; i < item_list_top; i++) {
        if (item_list[i].kind == 0) continue;
        EXPECT_EQ(item_list[i].holder, 0);
        EXPECT_LE(grid_distance(5, 5, item_list[i].y, item_list[i].x), 3);
        // The two stones may land as one pile, so quantities are added up rather than list
        // entries.
        on_floor += item_list[i].number;
    }
    EXPECT_EQ(on_floor, 2);
}

TEST_F(MonsterDamage, AQuestorWithQuestsLeftRaisesAStaircase)
{
    w.races[ORC_WOMAN].flags1 |= RF1_QUESTOR;
    w.races[ORC_WOMAN].level = 20;
    // The quest is matched by the race's level and not by the player's depth, which stays the same
    // for both kills. A finished quest has its depth set to 0, and the one at 40 still counts as
    // left.
    quest_table[0].depth = 20;
    quest_table[1].depth = 40;
    const int before = count_logged_messages();
    EXPECT_TRUE(damage_monster(seen(7, 7, ORC_WOMAN, 1), 5, nullptr, nullptr));
    EXPECT_EQ(quest_table[0].depth, 0);
    EXPECT_EQ(quest_table[1].depth, 40);
    EXPECT_EQ(grid_terrain[7][7], TERRAIN_DOWN_STAIRCASE);
    EXPECT_EQ(messages_since(before).back(), "魔法の階段が現れた...");
    EXPECT_TRUE(player.pending_update & UPDATE_VIEW);
    EXPECT_EQ(player.total_winner, 0);

    // The last quest wins the game instead.
    w.races[ORC_WOMAN].level = 40;
    const int later = count_logged_messages();
    damage_monster(seen(9, 9, ORC_WOMAN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(player.total_winner, 1);
    EXPECT_TRUE(player.pending_redraw & REDRAW_TITLE);
    EXPECT_EQ(grid_terrain[9][9], FLOOR);
    EXPECT_EQ(messages_since(later),
              (std::vector<std::string>{"オークを葬り去った。", "*** おめでとう ***",
                                        "あなたはゲームをコンプリートしました。",
                                        "準備が整ったら引退(自殺コマンド)しても結構です。"}));
}

TEST_F(MonsterDamage, ASpawnedQuestorSettlesNothing)
{
    w.races[ORC_WOMAN].flags1 |= RF1_QUESTOR;
    w.races[ORC_WOMAN].level = 20;
    quest_table[0].depth = 20;
    const int index = seen(7, 7, ORC_WOMAN, 1);
    monster_list[index].marks |= MARK_SPAWNED;
    damage_monster(index, 5, nullptr, nullptr);
    EXPECT_EQ(quest_table[0].depth, 20);
    EXPECT_EQ(player.total_winner, 0);
}

TEST_F(MonsterDamage, TheStairOfAQuestOnPermanentGroundFindsAGridThatMayChange)
{
    // Permanent ground everywhere but one far grid: the short walk cannot
    // reach it, so the nearest alterable grid takes the stair.
    constexpr int PERMANENT_FLOOR = 22;
    w.terrain(PERMANENT_FLOOR, {TF_MOVE, TF_FLOOR, TF_LOS, TF_PROJECT, TF_PERMANENT});
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_terrain[y][x] = PERMANENT_FLOOR;
    }
    grid_terrain[40][100] = FLOOR;
    w.races[ORC_WOMAN].flags1 |= RF1_QUESTOR;
    w.races[ORC_WOMAN].level = 20;
    quest_table[0].depth = 20;
    // A second open quest is needed, or the kill would win the game instead of raising a stair.
    quest_table[1].depth = 30;
    damage_monster(seen(7, 25, ORC_WOMAN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(grid_terrain[40][100], TERRAIN_DOWN_STAIRCASE);

    // Nothing alterable anywhere: no stair, and no hang.
    grid_terrain[40][100] = PERMANENT_FLOOR;
    // Both serve as the starting grid and as the result, and a false return means that no grid was
    // found.
    int y = 7, x = 25;
    EXPECT_FALSE(find_quest_stair_grid(&y, &x));
}

TEST_F(MonsterDamage, ItemsUnderTheStairAreMovedNotLost)
{
    use_kinds();
    item loot{};
    init_item_from_kind(loot, 1);
    loot.number = 3;
    add_to_floor_pile(7, 7, loot);
    w.races[ORC_WOMAN].flags1 |= RF1_GUARDIAN;
    w.location.zones[0].first_depth = 0;
    w.location.zones[1].first_depth = 5;  // the bottom, where the player is
    // The stair is put on the very grid that holds the pile, so the three stones have to move and
    // none may vanish.
    damage_monster(seen(7, 7, ORC_WOMAN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(grid_terrain[7][7], TERRAIN_DOWN_STAIRCASE);
    int on_floor = 0;
    for (int i = 1; i < item_list_top; i++) on_floor += item_list[i].kind ? item_list[i].number : 0;
    EXPECT_EQ(on_floor, 3);
}

TEST_F(MonsterDamage, AGuardianAboveTheBottomSettlesNothing)
{
    w.races[ORC_WOMAN].flags1 |= RF1_GUARDIAN;
    w.location.zones[0].first_depth = 0;
    // The bottom is now 9 while the player stands at 5, so the same kill changes nothing on the
    // map.
    w.location.zones[1].first_depth = 9;
    damage_monster(seen(7, 7, ORC_WOMAN, 1), 5, nullptr, nullptr);
    EXPECT_EQ(grid_terrain[7][7], FLOOR);
}

TEST_F(MonsterDamage, MushroomAndCoinKindsComeFromTheEnglishName)
{
    struct {
        const char* name;
        char symbol;
        int mushroom;
        int coin;
    } cases[] = {
        {"Grey mushroom patch", ',', 4, 0},
        {"Shrieker mushroom patch", ',', 15, 0},
        {"Spotted Silver mushroom", ',', 1, 0},  // table order decides
        {"Odd mushroom", ',', -1, 0},
        {"Grey mold", ',', 0, 0},
        {"Grey mushroom patch", 'm', 0, 0},
        {"Grip, Farmer Tubbins' Dog", 'C', 21, 0},
        {"Creeping silver coins", '$', 0, 5},
        {"Creeping mithril coins", '$', 0, 16},
        {"Copper golem", 'g', 0, 2},
        {"Creeping Gold coins", 'p', 0, 0},
    };
    // The symbol is tested along with the name: "Grey mushroom patch" gives 4 as ',' but 0 as 'm',
    // and "Silver" in a ',' name gives no coin. For mushrooms, 0 means no special drop and -1 a
    // mushroom whose name is not in the table.
    for (const auto& c : cases) {
        set_english_name(HOUND, c.name, c.symbol);
        EXPECT_EQ(get_mushroom_drop_kind(HOUND), c.mushroom) << c.name;
        EXPECT_EQ(get_coin_drop_kind(HOUND), c.coin) << c.name;
    }
    set_english_name(HOUND, "Magic mushroom patch", ',');
    // This name has two possible kinds, chosen anew at each call, so the loop accepts either.
    for (int i = 0; i < 40; i++) {
        const int kind = get_mushroom_drop_kind(HOUND);
        EXPECT_TRUE(kind == 21 || kind == 5);
    }
}

}  // namespace

namespace {

using namespace monster_world;

TEST_F(MonsterDamage, AKillBodyVictimDropsItsLoad)
{
    use_kinds();
    w.races[HOUND].flags2 |= RF2_KILL_BODY;
    w.races[HOUND].experience = 100;
    const int hound = seen(5, 5, HOUND, 30);
    const int victim = seen(5, 6, PLAIN, 30);
    item loot{};
    init_item_from_kind(loot, 1);
    loot.number = 1;
    give_item_to_monster(victim, loot);
    // The victim dies by being trampled and not by a blow from the player, so its load has to be
    // dropped on this path too.
    perform_monster_move(hound, 5, 6, false);
    EXPECT_EQ(grid_monster[5][6], hound);
    int on_floor = 0;
    for (int i = 1; i < item_list_top; i++) {
        // A holder of 0 means lying on the floor; an item still tied to the dead victim would not
        // be counted.
        if (item_list[i].kind != 0 && item_list[i].holder == 0) on_floor++;
    }
    EXPECT_EQ(on_floor, 1);
}

}  // namespace
