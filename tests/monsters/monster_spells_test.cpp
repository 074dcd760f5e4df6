/*
 * Checks how a monster picks a power, casts it, words it in the message log and teaches it to the
 * player. The fixture turns one race into the caster, and caster_of gives that race a single power
 * and places one such monster, so a test knows which power to expect. Tests then enter at the
 * whole turn, at the choice alone or at the cast alone, and read the result from the monster list,
 * the player, the lore and the log. Since these are shared, tests that cast repeatedly clear the
 * monster list and then mark the player's grid with -1 again before placing the next caster.
 */
#include "monsters/monster_spell_choice.h"
#include "monsters/monster_spell_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_types.h"
#include "game/pending_change_bits.h"
#include "monsters/monster_record.h"
#include "monsters/race_spell_flags.h"
#include "spawn_world.h"

namespace {

using namespace spawn_world;

// Tests rewrite the fields of this race's record, so a level or frequency set for one caster also
// holds for the next one placed in the same test.
constexpr int CASTER = SHARP_WIT;

class MonsterSpells : public ::testing::Test {
protected:
    creation_world w;

    void SetUp() override
    {
        // High enough that the damage of a single cast can be read off as a plain difference
        // without killing him.
        player.hit_points = player.max_hit_points = 30000;
        player.depth = 20;
        w.races[CASTER].level = 20;
        w.races[CASTER].flags2 = 0;  // neither smart nor stupid
        // Rows 0 to 29 and columns 0 to 39 start out shown; the out-of-view test takes GRID_SEEN
        // off the caster's grid again.
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) world::show(y, x);
    }

    // A visible awake caster of only spell n, both frequencies 100.
    int caster_of(int spell, int y = 10, int x = 14)
    {
        monster_def& race = w.races[CASTER];
        // Calls in a loop reuse the record, so the power of the previous call must go or the
        // caster could choose between two.
        race.spells1 = race.spells2 = race.spells3 = 0;
        // Powers 96 to 127 lie in spells1, 128 to 159 in spells2 and 160 to 191 in spells3. Number
        // 130 gives (130 - 96) % 32 = 2, so bit 2 of spells2.
        const int bit = (spell - 96) % 32;
        (spell < 128 ? race.spells1 : spell < 160 ? race.spells2 : race.spells3) = 1u << bit;
        race.spell_frequency = race.innate_frequency = 100;
        const int index = world::place(y, x, CASTER, 200);
        monster& m = monster_list[index];
        m.visible = 1;
        m.speed = 110;
        // The range check reads this stored distance, not the grids, so it must be filled in here;
        // (10, 14) to the player at (10, 10) gives 4.
        m.distance = static_cast<std::uint8_t>(grid_distance(y, x, player.grid_y, player.grid_x));
        return index;
    }

    // Back at (10, 10) after a spell that moved him.
    static void put_player_back()
    {
        // Clear first, mark last: if the spell left him at (10, 10), the other order would wipe
        // his own mark.
        grid_monster[player.grid_y][player.grid_x] = 0;
        player.grid_y = 10;
        player.grid_x = 10;
        grid_monster[10][10] = -1;
    }

    // Messages logged after the count was `before`, oldest first. With 5 before and 8 now the ages
    // run 2, 1, 0; with nothing new the age starts at -1 and the result is empty.
    static std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> texts;
        for (int age = count_logged_messages() - before - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }

    // Looks for a part of a message, so expected texts can begin after the monster's name.
    static bool said(int before, const std::string& text)
    {
        for (const std::string& t : messages_since(before))
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

    // The lore words follow the layout of the race's spell words: 130 gives n = 34, the second
    // word, bit 2.
    static bool lore_knows(int spell)
    {
        const int n = spell - 96;
        return (lore_of(CASTER)->known_flags[LORE_SPELLS1 + n / 32] & (1u << (n % 32))) != 0;
    }
};

// A hit leaves the roll as it was. A miss stretches the remainder back over 0 to 99, so one random
// number can serve several tests in a row: 99 against 50 leaves 49 of 50, which becomes 98.
// Fractions are dropped, as 20 against -10 shows: 30 * 100 / 110 gives 27.
TEST(TakeChanceSlice, RescalesTheRollForTheNextTest)
{
    struct row {
        int roll, percent;
        bool hit;
        int after;
    } rows[] = {
        {10, 50, true, 10}, {50, 50, false, 0}, {99, 50, false, 98}, {74, 75, true, 74},
        {75, 75, false, 0}, {5, 0, false, 5},   {99, 100, true, 99}, {20, -10, false, 27},
    };
    for (const row& r : rows) {
        int roll = r.roll;
        EXPECT_EQ(take_chance_slice(roll, r.percent), r.hit) << r.roll << " " << r.percent;
        EXPECT_EQ(roll, r.after) << r.roll << " " << r.percent;
    }
}

// Every number from 96 to 191, seen and heard blind: the turn is spent, the
// player survives the sanitizers, and the watching player learns the spell.
TEST_F(MonsterSpells, EverySpellCastsAndIsLearnedOnlyWhenWatched)
{
    player_options.options[OPT_variant_dis_attacks] = 1;
    w.races[CASTER].blows[0] = monster_blow{BLOW_SPIT, EFFECT_ACID, 1, 4};
    w.races[CASTER].blows[1] = monster_blow{BLOW_GAZE, EFFECT_TERRIFY, 1, 4};
    for (int blind = 0; blind <= 1; blind++) {
        for (int spell = MONSTER_SPELL_FIRST; spell <= MONSTER_SPELL_LAST; spell++) {
            // Wiped before each cast, so that the learned bit and the counters below come from
            // this cast alone.
            std::memset(lore_of(CASTER), 0, sizeof(race_lore));
            const int index = caster_of(spell);
            player.blind_timer = static_cast<std::int16_t>(blind ? 5 : 0);
            // Damage, death or a departure from the level caused by one power must not carry over
            // to the next number.
            player.hit_points = 30000;
            player.is_dead = 0;
            player.leaving = 0;
            EXPECT_TRUE(try_monster_spellcast(index)) << spell;
            EXPECT_EQ(lore_knows(spell), blind == 0) << spell;
            const race_lore& lore = *lore_of(CASTER);
            // Numbers below 128 count as innate and the others as spells; a blind player adds to
            // neither counter.
            EXPECT_EQ(spell < 128 ? lore.cast_innate : lore.cast_spell, blind ? 0 : 1) << spell;
            clear_monster_list();
            put_player_back();
        }
    }
}

TEST_F(MonsterSpells, NoTryFarAwayOrWithoutFrequencies)
{
    int index = caster_of(130, 10, 29);  // distance 19
    EXPECT_FALSE(try_monster_spellcast(index));
    // Only the stored distance changes while the monster stays at column 29: 18 is the farthest
    // that still tries, 19 is too far.
    monster_list[index].distance = 18;
    EXPECT_TRUE(try_monster_spellcast(index));
    clear_monster_list();
    grid_monster[10][10] = -1;
    index = caster_of(130);
    // Set after caster_of, which puts both frequencies back to 100.
    w.races[CASTER].spell_frequency = 0;
    w.races[CASTER].innate_frequency = 0;
    EXPECT_FALSE(try_monster_spellcast(index));
    // Only an innate power wanted: the ball is not among the choices.
    w.races[CASTER].innate_frequency = 100;
    EXPECT_FALSE(try_monster_spellcast(index));
}

TEST_F(MonsterSpells, OutOfViewKeepsOnlyPowersThatNeedNoSight)
{
    grid_info[10][14] &= static_cast<std::uint8_t>(~GRID_SEEN);
    const int ball = caster_of(130);
    EXPECT_FALSE(try_monster_spellcast(ball));
    clear_monster_list();
    grid_monster[10][10] = -1;
    // SCARE stays, aimed at the caster's own grid: nobody is frightened.
    const int scare = caster_of(155);
    EXPECT_TRUE(try_monster_spellcast(scare));
    EXPECT_EQ(player.fear_timer, 0);
}

TEST_F(MonsterSpells, FailedSpellSpendsTheTurnAndTeachesNothing)
{
    player_options.options[OPT_smart_monsters] = 1;
    w.races[CASTER].level = 1;  // 24 percent to fail
    int failures = 0;
    for (int i = 0; i < 200; i++) {
        const int index = caster_of(146);
        const int before = count_logged_messages();
        std::memset(lore_of(CASTER), 0, sizeof(race_lore));
        // A smart caster passes over its only group 15 times in 100.
        if (!try_monster_spellcast(index)) {
            EXPECT_FALSE(lore_knows(146));
            clear_monster_list();
            grid_monster[10][10] = -1;
            continue;
        }
        // The try returns true for a failed spell as well, so only the message tells failure from
        // success.
        if (said(before, "呪文を唱えようとしたが失敗した。")) {
            failures++;
            EXPECT_FALSE(lore_knows(146));
        } else {
            EXPECT_TRUE(lore_knows(146));
        }
        clear_monster_list();
        grid_monster[10][10] = -1;
    }
    // About 85 of 100 tries get past the choice and 24 of 100 of those fail, so some 41 of 200 are
    // expected; the limits leave wide room for chance.
    EXPECT_GT(failures, 20);
    EXPECT_LT(failures, 80);
}

TEST_F(MonsterSpells, SmartAndBadlyHurtInViewAlwaysEscapes)
{
    player_options.options[OPT_smart_monsters] = 1;
    w.races[CASTER].level = 99;  // never fails
    w.races[CASTER].spells2 = 1u << (130 - 128);
    w.races[CASTER].spells3 = 1u << (165 - 160);
    w.races[CASTER].spell_frequency = 100;
    for (int i = 0; i < 20; i++) {
        const int index = world::place(10, 14, CASTER, 100);
        monster_list[index].hp = 10;
        monster_list[index].visible = 1;
        monster_list[index].distance = 4;
        // The masks are the race's spells2 and spells3 words, bit 2 for 130 and bit 5 for 165. At
        // 10 of 100 hit points the answer must be 165 on each of the 20 rounds, so a random pick
        // of the ball would show.
        EXPECT_EQ(pick_monster_spell(index, 0, 1u << 2, 1u << 5), 165);
        clear_monster_list();
        grid_monster[10][10] = -1;
    }
}

TEST_F(MonsterSpells, HiddenMonsterComesOutBeforeCastingAndCastsNothingWhileHidden)
{
    const int index = caster_of(130);
    monster_list[index].marks |= MARK_HIDDEN;
    // The refusal has to be tested first, because the pick that follows takes the hidden mark off.
    EXPECT_FALSE(cast_monster_spell(index, 10, 10, 130));
    EXPECT_EQ(pick_monster_spell(index, 0, 1u << 2, 0), 130);
    EXPECT_FALSE(monster_list[index].marks & MARK_HIDDEN);
}

TEST_F(MonsterSpells, TextsSeenBlindAndAtAnotherMonster)
{
    struct row {
        int spell;
        bool blind;
        const char* text;
    } rows[] = {
        {104, false, "が酸のブレスを吐いた。"},
        {104, true, "があなたに何かのブレスを吐いた。"},
        {130, false, "がファイア・ボールの呪文を唱えた。"},
        {130, true, "が何かをつぶやいた。"},
        {135, true, "が何かを力強くつぶやいた。"},
        {146, false, "がファイア・ボルトの呪文を唱えた。"},
        {127, true, "何かが力を込めたうなり声をあげるのが聞こえた。"},
        {155, true, "が何かをつぶやくと、恐ろしげな音が聞こえた。"},
        {140, false, "があなたを指さして呪った。"},
    };
    for (const row& r : rows) {
        const int index = caster_of(r.spell);
        // Set for each row, since blindness left from the row before would change the wording.
        player.blind_timer = static_cast<std::int16_t>(r.blind ? 3 : 0);
        const int before = count_logged_messages();
        EXPECT_TRUE(cast_monster_spell(index, 10, 10, r.spell));
        EXPECT_TRUE(said(before, r.text)) << r.spell << " " << r.text;
        clear_monster_list();
        grid_monster[10][10] = -1;
    }
    // At a monster: the aimed text names it.
    const int index = caster_of(130);
    monster_list[world::place(10, 12, ORC_WOMAN, 500)].visible = 1;
    player.blind_timer = 0;
    const int before = count_logged_messages();
    // Aimed at the orc's grid instead of the player's; the name and the rest of the sentence are
    // looked for separately.
    cast_monster_spell(index, 10, 12, 130);
    EXPECT_TRUE(said(before, "にファイア・ボールの呪文を唱えた。"));
    EXPECT_TRUE(said(before, "オーク"));
}

TEST_F(MonsterSpells, TrapBreathDamageAndHeal)
{
    // A trap breath of power 30: acid 600 / 3 = 200 on an unresisting player.
    w.terrains[CURSED_GROUND].power = 30;
    grid_terrain[10][10] = CURSED_GROUND;
    player.hit_points = 30000;
    // Index 0 means that no monster casts, so the strength comes from the terrain on the target
    // grid.
    cast_monster_spell(0, 10, 10, 104);
    EXPECT_EQ(player.hit_points, 30000 - 200);
    // HEAL reaches at most the maximum and lifts fear.
    const int index = caster_of(162);
    monster_list[index].hp = 10;
    monster_list[index].fear = 5;
    player.health_monster = static_cast<std::int16_t>(index);
    // Emptied after the monster is made the tracked one, so that the redraw bit seen below must
    // come from the heal.
    player.pending_redraw = 0;
    cast_monster_spell(index, 10, 14, 162);
    EXPECT_EQ(monster_list[index].hp, 70);
    EXPECT_EQ(monster_list[index].fear, 0);
    EXPECT_TRUE(player.pending_redraw & REDRAW_HEALTH_BAR);
    cast_monster_spell(index, 10, 14, 162);
    cast_monster_spell(index, 10, 14, 162);
    cast_monster_spell(index, 10, 14, 162);
    // Each cast adds 60: 10, 70, 130, 190, and the fourth stops at 200 instead of 250.
    EXPECT_EQ(monster_list[index].hp, 200);
}

TEST_F(MonsterSpells, HasteStopsTwentyAboveRaceSpeed)
{
    w.races[CASTER].speed = 110;
    const int index = caster_of(160);
    // The first cast adds 10 to 110, later ones add 2 each, and at 130 a further cast changes
    // nothing.
    const int expected[] = {120, 122, 124, 126, 128, 130, 130};
    for (int speed : expected) {
        cast_monster_spell(index, 10, 14, 160);
        EXPECT_EQ(monster_list[index].speed, speed);
    }
}

TEST_F(MonsterSpells, DrainManaWithoutManaStillNotesTheDefence)
{
    player_options.options[OPT_smart_learn] = 1;
    w.races[CASTER].flags2 = RF2_SMART;
    const int index = caster_of(137);
    player.mana = player.max_mana = 0;
    cast_monster_spell(index, 10, 10, 137);
    EXPECT_TRUE(monster_list[index].learned_defences & 0x800u);
    player.mana = player.max_mana = 50;
    // Below the 200 it was placed with, so that the hit points gained from the drained mana can
    // show.
    monster_list[index].hp = 100;
    cast_monster_spell(index, 10, 10, 137);
    EXPECT_LT(player.mana, 50);
    EXPECT_GT(monster_list[index].hp, 100);
}

TEST_F(MonsterSpells, NoSummonsAtTheTopButWraithsAndUniques)
{
    player.depth = 0;  // the location's top depth
    const int index = caster_of(179);
    cast_monster_spell(index, 10, 10, 179);
    // The timer is the sign that a summons took place; the refused power goes first, while the
    // timer is still 0.
    EXPECT_EQ(monster_list[index].summon_timer, 0);
    cast_monster_spell(index, 10, 10, 190);
    EXPECT_EQ(monster_list[index].summon_timer, 20);
}

TEST_F(MonsterSpells, RoomToSummonAndClearBoltPath)
{
    EXPECT_TRUE(has_room_to_summon(10, 10));
    // Fills the five by five block around (10, 10) with granite but leaves the occupied grid, the
    // player's own, as it is.
    for (int y = 8; y <= 12; y++)
        for (int x = 8; x <= 12; x++)
            if (grid_monster[y][x] == 0) grid_terrain[y][x] = GRANITE;
    EXPECT_FALSE(has_room_to_summon(10, 10));
    EXPECT_TRUE(has_clear_bolt_path(20, 10, 20, 20));
    // Column 15 lies halfway along the path, and one monster there is enough to block the bolt.
    world::place(20, 15, ORC_WOMAN);
    EXPECT_FALSE(has_clear_bolt_path(20, 10, 20, 20));
}

}  // namespace
