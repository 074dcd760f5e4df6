#include "player/missiles.h"

#include <gtest/gtest.h>

#include <string>

#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "effects/effect_types.h"
#include "game/command_dispatch.h"
#include "player/bonus_calculation.h"
#include "player/melee_world.h"
#include "player/targets.h"
#include "player/terrain_actions.h"
#include "support/message_log.h"
#include "support/random.h"

using namespace monster_world;

namespace {

// The melee world with missiles: a bow, arrows, a potion, a throwing dagger
// and a boulder, object names to show, and an archer of level 20 in the
// middle of open floor at (10, 10) with the strength whose blow power is 120.
class Missiles : public ::testing::Test {
protected:
    melee_world w;
    static constexpr char pool_text[] = "\0矢\0弓\0薬\0短剣\0岩";  // Shift-JIS: 2 bytes a character
    std::string object_pool{pool_text, sizeof pool_text};
    int arrow = 0, bow = 0, potion = 0, dagger = 0, boulder = 0;

    void SetUp() override
    {
        object_names = object_pool.data();
        arrow = named(w.kind(18, 1, 1, 2), 1);
        bow = named(w.kind(19, 0, 0, 30), 4);
        potion = named(w.kind(75, 1, 1, 4), 7);
        dagger = named(w.kind(23, 1, 1, 12, 0, FLAG3_THROWING), 10);
        boulder = named(w.kind(14, 1, 1, 300), 15);
        w.screen.set_out_of_keys_key(0x1b);
        arm();
    }

    // The archer's numbers.  Pack changes recompute the bonuses from the
    // (empty) race and class records, so every shot sets them again.
    int throwing_skill = 200;
    int shots = 1;
    int multiplier = 3;
    int ammo_type = 18;
    std::uint32_t style_bits = 0;
    void arm()
    {
        player.style_bits = style_bits;
        player.shooting_skill = 200;
        player.throwing_skill = static_cast<std::int16_t>(throwing_skill);
        player.hit_bonus = 0;
        player.shots = static_cast<std::int16_t>(shots);
        player.missile_multiplier = static_cast<std::uint8_t>(multiplier);
        player.ammo_type = static_cast<std::uint8_t>(ammo_type);
        for (int row = 0; row < STAT_TABLE_ROWS; row++) {
            if (stat_adjustment_tables[ADJ_BLOW_POWER][row] == 120)
                player.stat_table_row[STAT_STR] = static_cast<std::int16_t>(row);
        }
    }
    void TearDown() override { object_names = nullptr; }

    int named(int kind, int name)
    {
        w.kinds[kind].name = static_cast<std::uint32_t>(name);
        return kind;
    }

    item& pack(int slot, int kind, int number)
    {
        item& object = w.carry(slot, kind);
        object.number = static_cast<std::uint8_t>(number);
        player.pack_count = static_cast<std::int16_t>(slot + 1);
        return object;
    }

    static int floor_kind_at(int y, int x)
    {
        const int index = grid_item[y][x];
        return index > 0 ? item_list[index].kind : 0;
    }
    static void wall(int y, int x)
    {
        grid_terrain[y][x] = GRANITE;
        grid_info[y][x] |= GRID_BLOCKS_SIGHT;
    }
    static bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (text == get_logged_message_text(age)) return true;
        }
        return false;
    }
    static bool logged_containing(const std::string& part)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (std::string(get_logged_message_text(age)).find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    // Fires (the pack is refilled by `stock`) until a shot hits without a
    // critical; the wizard's damage text of that shot.
    template <typename Stock>
    std::string plain_hit(int foe, Stock stock, const char* keys)
    {
        player.wizard = 1;
        for (int seed = 1; seed < 300; seed++) {
            std::memset(carried_items, 0, PACK_SLOT_COUNT * sizeof(item));
            stock();
            init_message_log();
            seed_random(seed);
            monster_list[foe].hp = 100;
            arm();
            w.screen.script_keys(keys);
            fire_missile();
            if (!logged_containing("のダメージを与えた。") || logged_containing("手ごたえ") ||
                logged_containing("会心"))
                continue;
            for (int age = 0; age < count_logged_messages(); ++age) {
                const std::string text = get_logged_message_text(age);
                if (text.find("のダメージを与えた。") != std::string::npos) return text;
            }
        }
        return "no plain hit";
    }

    // One throw or shot with the keys given, from a fresh stack in slot a.
    void send(bool firing, int kind, const char* keys, int seed)
    {
        std::memset(carried_items, 0, PACK_SLOT_COUNT * sizeof(item));
        pack(0, kind, 5);
        clear_item_list();
        init_message_log();
        seed_random(seed);
        player.command_energy = 0;
        arm();
        w.screen.script_keys(keys);
        if (firing) {
            fire_missile();
        } else {
            throw_missile();
        }
    }
};

TEST_F(Missiles, BreakageByTval)
{
    const std::pair<int, int> cases[] = {{75, 100}, {2, 100}, {80, 100}, {1, 50},  {39, 50},
                                         {17, 35},  {16, 25}, {18, 25},  {65, 25}, {23, 10}};
    for (auto [tval, percent] : cases) {
        item object{};
        object.tval = static_cast<std::uint8_t>(tval);
        EXPECT_EQ(get_breakage_percent(object), percent) << tval;
    }
}

TEST_F(Missiles, ThrownRangeFollowsStrengthAndWeight)
{
    // (120 + 20) x 10 / 12 is held to 10; a 30-pound boulder flies 1400 / 300 = 4.
    send(false, dagger, "a6", 1);
    EXPECT_EQ(floor_kind_at(10, 20), dagger);
    EXPECT_EQ(carried_items[0].number, 4);
    EXPECT_EQ(player.command_energy, 100);
    send(false, boulder, "a6", 1);
    EXPECT_EQ(floor_kind_at(10, 14), boulder);
}

TEST_F(Missiles, AMissLandsUnbrokenBeforeTheWall)
{
    wall(10, 15);
    w.carry(INVEN_BOW, bow);
    shots = 2;  // two shots a turn: an arrow costs half a turn
    send(true, arrow, "a6", 1);
    EXPECT_EQ(floor_kind_at(10, 14), arrow);
    EXPECT_EQ(item_list[grid_item[10][14]].number, 1);
    EXPECT_EQ(player.command_energy, 50);
}

TEST_F(Missiles, CancellingSpendsNothing)
{
    send(true, arrow, "\x1b", 1);  // the item prompt
    send(true, arrow, "a\x1b", 1);  // the direction prompt
    EXPECT_EQ(carried_items[0].number, 5);
    EXPECT_EQ(player.command_energy, 0);
}

TEST_F(Missiles, WithoutALauncherOnlyThrowingObjectsFireAndTheirBonusesCountTwice)
{
    ammo_type = 0;
    multiplier = 1;
    const int foe = w.foe(HOUND, 100, 10, 12);
    const std::string text = plain_hit(
        foe,
        [&] {
            pack(0, arrow, 5);
            pack(1, dagger, 5).to_d = 3;
        },
        "ab6");  // the arrows are not offered
    // 1d1 x 1, then 3 for the dagger and 3 again for it as the launcher.
    EXPECT_EQ(text, "7/100 のダメージを与えた。");
    EXPECT_EQ(monster_list[foe].hp, 93);
    EXPECT_EQ(carried_items[0].number, 5);
    EXPECT_EQ(carried_items[1].number, 4);
}

TEST_F(Missiles, ShootingStylesAddTheirBonusesAndLaunchersTheirOwn)
{
    style_bits = 1u << STYLE_BOW;
    player.style = STYLE_BOW;
    player.level = 20;
    w.style(1 << STYLE_BOW, 2, 10);    // DAM: (20 - 10) / 2
    w.style(1 << STYLE_SWORD, 2, 1);   // another style: nothing
    w.carry(INVEN_BOW, bow).to_d = 4;
    const int foe = w.foe(HOUND, 100, 10, 12);
    const std::string text = plain_hit(foe, [&] { pack(0, arrow, 5).to_d = 1; }, "a6");
    // 1d1 x 3, then 1 for the arrow, 4 for the bow and 5 for the style.
    EXPECT_EQ(text, "13/100 のダメージを与えた。");
}

TEST_F(Missiles, PotionsBreakOnAHitAndArrowsNeverBreakOnAMiss)
{
    const int foe = w.foe(HOUND, 30000, 10, 12);
    bool potion_hit = false;
    for (int seed = 1; seed < 100 && !potion_hit; seed++) {
        send(false, potion, "a6", seed);
        if (monster_list[foe].hp < 30000) {
            potion_hit = true;
            EXPECT_EQ(grid_item[10][12], 0);
            EXPECT_EQ(grid_item[10][11], 0);
            EXPECT_EQ(item_count, 0);
        }
        monster_list[foe].hp = 30000;
    }
    EXPECT_TRUE(potion_hit);

    // Armour no shot gets past: only the sure hits land, the rest fly on.
    w.races[HOUND].ac = 30000;
    w.carry(INVEN_BOW, bow);
    int misses = 0;
    for (int seed = 1; seed < 40; seed++) {
        send(true, arrow, "a6", seed);
        if (monster_list[foe].hp == 30000) {
            misses++;
            EXPECT_EQ(floor_kind_at(10, 35), arrow) << seed;  // 25 grids out
        }
        monster_list[foe].hp = 30000;
    }
    EXPECT_GT(misses, 30);
}

TEST_F(Missiles, WarriorsCountTheirArmourTwice)
{
    // Chance 50 against armour 40: a hit needs a roll of 30 of 50, or of 60
    // (never) against a warrior; the sure hits come through either way.
    throwing_skill = 50;
    w.races[HOUND].ac = 40;
    const int foe = w.foe(HOUND, 30000, 10, 11);
    int hits[2] = {0, 0};
    for (int warrior = 0; warrior < 2; warrior++) {
        w.races[HOUND].flags2 = warrior ? RF2_WARRIOR : 0;
        for (int seed = 1; seed <= 200; seed++) {
            send(false, dagger, "a6", seed);
            if (monster_list[foe].hp < 30000) hits[warrior]++;
            monster_list[foe].hp = 30000;
        }
    }
    EXPECT_GT(hits[0], 60);
    EXPECT_LT(hits[1], 25);
}

TEST_F(Missiles, FireThenFiveShootsAtTheTarget)
{
    w.carry(INVEN_BOW, bow);
    pack(0, arrow, 5);
    const int foe = w.foe(HOUND, 30000, 13, 17);
    grid_info[13][17] |= GRID_IN_VIEW;
    set_target_monster(foe);
    ASSERT_TRUE(is_target_valid());
    w.screen.script_keys("a5");
    player.command_key = 'f';
    dispatch_command();
    // Hit or not, the path ends on the target's grid.
    EXPECT_EQ(floor_kind_at(13, 17), arrow);
    EXPECT_EQ(carried_items[0].number, 4);
    EXPECT_EQ(player.command_energy, 100);

    // 'v' throws.
    arm();
    player.command_direction = 0;  // as the command reader leaves it for a new command
    w.screen.script_keys("a2");
    player.command_key = 'v';
    dispatch_command();
    EXPECT_EQ(floor_kind_at(20, 10), arrow);
    EXPECT_EQ(carried_items[0].number, 3);
}

TEST_F(Missiles, TheThrowingFlagComesFromTheRealFlags)
{
    item object{};
    init_item_from_kind(object, dagger);
    EXPECT_TRUE(test_throwing_flag(object));
    init_item_from_kind(object, arrow);
    EXPECT_FALSE(test_throwing_flag(object));
}

}  // namespace

namespace {

TEST_F(Missiles, AKindWithAPowerStrikesTheHitMonsterWithItsBlows)
{
    // Spell 1, carried by the throwing dagger: a 200-point missile blow.
    spell_def records[2]{};
    records[1].carriers[0] = {23, w.kinds[dagger].sval, 1};
    records[1].blows[0] = {1, EFFECT_MISSILE, 0, 0, 200};
    spell_defs = records;
    w.limits.spell_count = 2;

    const int foe = w.foe(HOUND, 30000, 10, 12);
    bool hit = false;
    for (int seed = 1; seed < 100 && !hit; seed++) {
        send(false, dagger, "a6", seed);
        if (monster_list[foe].hp < 30000) {
            hit = true;
            EXPECT_LE(monster_list[foe].hp, 30000 - 200);
            EXPECT_EQ(w.kinds[dagger].uses, 1);
        } else {
            EXPECT_EQ(w.kinds[dagger].uses, 0);  // a miss calls on no power
        }
    }
    EXPECT_TRUE(hit);
    spell_defs = nullptr;
    w.limits.spell_count = 0;
}

}  // namespace
