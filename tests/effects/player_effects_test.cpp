/*
 * Checks what happens to the player, the worn and carried items and the nearby floor when an
 * effect function is called directly or, in the last test, through the projection handler. A
 * typical test prepares the global player or some items, makes the call, then reads the changed
 * fields, the return value and the message log together, since both the wording and the silence
 * are checked. Several tests count messages from the empty log that the fixture provides.
 */
#include "effects/player_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/object_flag_bits.h"
#include "effects/effect_types.h"
#include "effects/projection_player.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_fixture.h"
#include "objects/item_world.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"
#include "player/experience.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"
#include "support/screen_text.h"
#include "support/message_line.h"

namespace {

constexpr int TV_RING = 45;
constexpr int TV_SWORD = 23;

class PlayerEffects : public ::testing::Test {
protected:
    fixture::world terrain;  // before the item world, which publishes its limits
    item_world world;

    void SetUp() override
    {
        world.set_up();
        // The limits in force are now the item world's, so the fixture's terrain count has to be
        // repeated in them.
        world.limits.terrain_count = fixture::TERRAIN_COUNT;
        terrain.terrains[TERRAIN_GLYPH].flags1 = terrain_flag_bit(TF_GLYPH) |
                                                 terrain_flag_bit(TF_MOVE) |
                                                 terrain_flag_bit(TF_LOS) |
                                                 terrain_flag_bit(TF_PROJECT);
        terrain.terrains[TERRAIN_GLYPH].symbol = ';';
        terrain.terrains[fixture::TRAP_MARKER].trap_method = 25;
        // The player stands at (2, 2), with the trap at (1, 2) above, the permanent wall at (2, 3)
        // to the right and open floor on the remaining sides; the grids expected below rest on
        // this layout.
        fixture::load_map({"#####", "#.^.#", "#.@X#", "#...#", "#####"});
        player.max_hit_points = 100;
        player.hit_points = 100;
        player_options.options[OPT_variant_learn_id] = 1;
    }
    void TearDown() override { world.tear_down(); }

    static std::string last_message()
    {
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }
    static bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age)
            if (text == get_logged_message_text(age)) return true;
        return false;
    }
    // The pattern must hold exactly one %s. The buffer counts bytes, not characters, and snprintf
    // cuts the text after 159 of them, so a longer message would fail its comparison.
    static std::string format(const char* pattern, const char* word)
    {
        char text[160];
        std::snprintf(text, sizeof text, pattern, word);
        return text;
    }
};

TEST_F(PlayerEffects, HealingCapsAtTheMaximumAndSpeaksByTheAmount)
{
    struct row {
        int hit_points;
        int amount;
        int after;
        const char* message;
    };
    // The amounts stand on both sides of each change of wording: 4 and 5, 14 and 15, 34 and 35.
    // The last row also tests the cap, 99 + 35 = 134 becoming 100.
    const row rows[] = {
        {50, 4, 54, "少し気分が良くなった。"},
        {50, 5, 55, "気分が良くなった。"},
        {50, 14, 64, "気分が良くなった。"},
        {50, 15, 65, "とても気分が良くなった。"},
        {50, 34, 84, "とても気分が良くなった。"},
        {99, 35, 100, "ひじょうに気分が良くなった。"},  // the amount, not what it mended
    };
    for (const row& r : rows) {
        player.hit_points = static_cast<std::int16_t>(r.hit_points);
        player.hit_point_fraction = 1234;
        // Cleared for each row, or the redraw bit left by the row before would satisfy the check.
        player.pending_redraw = 0;
        EXPECT_TRUE(heal_player_hp(r.amount)) << r.amount;
        EXPECT_EQ(player.hit_points, r.after) << r.amount;
        EXPECT_EQ(player.hit_point_fraction, r.after == 100 ? 0 : 1234) << r.amount;
        EXPECT_EQ(last_message(), r.message) << r.amount;
        EXPECT_NE(player.pending_redraw & REDRAW_HIT_POINTS, 0u);
    }

    const int logged = count_logged_messages();
    EXPECT_FALSE(heal_player_hp(50));
    EXPECT_EQ(count_logged_messages(), logged);
    EXPECT_EQ(player.hit_points, 100);
}

TEST_F(PlayerEffects, GlyphsGoOnlyOnBareDroppableGround)
{
    // Directions below are those of the numeric keypad seen from the player: 8 is up, 6 right, 2
    // down and 1 down and left, so 1 from (2, 2) lands on (3, 1).
    place_glyph_here();
    EXPECT_EQ(grid_terrain[2][2], TERRAIN_GLYPH);

    // A trap, a permanent wall, an item: one refusal text, nothing changes.
    place_terrain_adjacent(TERRAIN_GLYPH, 8);  // the trap marker above
    EXPECT_EQ(grid_terrain[1][2], fixture::TRAP_MARKER);
    EXPECT_EQ(last_message(), "床上のアイテムが呪文を跳ね返した。");
    place_terrain_adjacent(TERRAIN_GLYPH, 6);  // the permanent wall
    EXPECT_EQ(grid_terrain[2][3], fixture::PERMANENT_WALL);
    EXPECT_EQ(count_logged_messages(), 2);
    grid_item[3][2] = 1;
    place_terrain_adjacent(TERRAIN_GLYPH, 2);
    EXPECT_EQ(grid_terrain[3][2], fixture::FLOOR);
    EXPECT_EQ(count_logged_messages(), 3);
    grid_item[3][2] = 0;

    place_terrain_adjacent(fixture::RUBBLE, 1);
    EXPECT_EQ(grid_terrain[3][1], fixture::RUBBLE);
    EXPECT_EQ(count_logged_messages(), 3);
}

TEST_F(PlayerEffects, DrainIsFeltButSustainedOrItLowersTheCurrentValue)
{
    const int wrist = world.add_kind(TV_RING, 1, 0, FLAG2_SUST_DEX);
    world.carry(INVEN_LEFT, wrist);
    player.stat_max[STAT_DEX] = player.stat_current[STAT_DEX] = 16;
    // The drain goes by this ability entry, which is set by hand: the ring stays on throughout,
    // yet once the entry is cleared the drain gets through.
    player.abilities[ABILITY_SUST_DEX] = 1;
    EXPECT_TRUE(drain_stat_with_message(STAT_DEX));
    EXPECT_EQ(player.stat_current[STAT_DEX], 16);
    EXPECT_TRUE(logged(format("一瞬とても%sなった気がしたが、気のせいだったようだ。", "不器用に")));

    player.abilities[ABILITY_SUST_DEX] = 0;
    EXPECT_TRUE(drain_stat_with_message(STAT_DEX));
    EXPECT_EQ(player.stat_current[STAT_DEX], 15);
    EXPECT_EQ(player.stat_max[STAT_DEX], 16);
    EXPECT_TRUE(logged(format("ひどく%sなった気がする。", "不器用に")));
    // The worn ring plainly does not sustain what was just drained.
    EXPECT_NE(carried_items[INVEN_LEFT].lacks_flags[1] & FLAG2_SUST_DEX, 0u);

    // At 3 the stat can fall no lower, so the drain has nothing to take and answers false in
    // silence.
    player.stat_current[STAT_CHR] = 3;
    const int logged = count_logged_messages();
    EXPECT_FALSE(drain_stat_with_message(STAT_CHR));
    EXPECT_EQ(count_logged_messages(), logged);
    EXPECT_FALSE(drain_stat_with_message(STAT_COUNT));
}

TEST_F(PlayerEffects, GainMendsThenRaisesWithOneMessage)
{
    player.stat_max[STAT_STR] = 16;
    player.stat_current[STAT_STR] = 12;
    EXPECT_TRUE(gain_stat_with_message(STAT_STR));
    // Mending brings 12 back to 16 and the raise then adds at least 1. The size of the raise is
    // left open, but current and maximum must end equal.
    EXPECT_GE(player.stat_current[STAT_STR], 17);
    EXPECT_EQ(player.stat_max[STAT_STR], player.stat_current[STAT_STR]);
    EXPECT_EQ(count_logged_messages(), 1);
    EXPECT_EQ(last_message(), format("君はとても%sなった！", "強く"));

    // At the top only the mending is told; with nothing to do, nothing.
    player.stat_max[STAT_INT] = 118;
    player.stat_current[STAT_INT] = 100;
    EXPECT_TRUE(gain_stat_with_message(STAT_INT));
    EXPECT_EQ(player.stat_current[STAT_INT], 118);
    EXPECT_EQ(last_message(), format("元通りに%sなった気がする。", "知的に"));
    // Current and maximum are both 118 now, so neither step has work and the log stays at two
    // messages: one from strength, one from this stat.
    EXPECT_FALSE(gain_stat_with_message(STAT_INT));
    EXPECT_EQ(count_logged_messages(), 2);

    player.stat_max[STAT_WIS] = 15;
    player.stat_current[STAT_WIS] = 10;
    EXPECT_TRUE(mend_stat_with_message(STAT_WIS));
    EXPECT_EQ(player.stat_current[STAT_WIS], 15);
    EXPECT_EQ(last_message(), format("元通りに%sなった気がする。", "賢く"));
    EXPECT_FALSE(mend_stat_with_message(STAT_WIS));
}

TEST_F(PlayerEffects, LightLiftingTeachesAHeavyCurseAndFullLiftingStopsAtPermanentOnes)
{
    const int heavy = world.add_kind(TV_RING, 1, 0, 0, FLAG3_HEAVY_CURSE);
    const int perma = world.add_kind(TV_RING, 2, 0, 0, FLAG3_HEAVY_CURSE | FLAG3_PERMA_CURSE);
    const int plain = world.add_kind(TV_SWORD, 1);
    item& left = world.carry(INVEN_LEFT, heavy);
    item& right = world.carry(INVEN_RIGHT, perma);
    item& sword = world.carry(INVEN_WIELD, plain);
    item& packed = world.carry(0, heavy);
    // The kinds' curse flags say how strong a curse is; whether an item is cursed now is this bit,
    // so it is set by hand on the four.
    for (item* object : {&left, &right, &sword, &packed}) object->ident |= IDENT_CURSED;
    sword.discount_code = 103;  // felt as cursed

    EXPECT_EQ(lift_light_curses(), 1);
    EXPECT_EQ(sword.ident & IDENT_CURSED, 0);
    EXPECT_EQ(sword.discount_code, 109);
    EXPECT_NE(sword.ident & IDENT_FELT, 0);
    // Success teaches that the sword has no heavy curse, and failure teaches that the left ring
    // has one.
    EXPECT_NE(sword.lacks_flags[2] & FLAG3_HEAVY_CURSE, 0u);
    EXPECT_NE(left.ident & IDENT_CURSED, 0);
    EXPECT_NE(left.has_flags[2] & FLAG3_HEAVY_CURSE, 0u);
    EXPECT_NE(player.pending_window & WINDOW_EQUIPMENT, 0u);

    // Again 1: the sword is free already, the left ring gives way and the right one is held by its
    // permanent curse.
    EXPECT_EQ(lift_all_curses(), 1);
    EXPECT_EQ(left.ident & IDENT_CURSED, 0);
    EXPECT_NE(right.ident & IDENT_CURSED, 0);
    EXPECT_NE(right.has_flags[2] & FLAG3_PERMA_CURSE, 0u);
    EXPECT_NE(packed.ident & IDENT_CURSED, 0);  // the pack is not worn

    // A price cut is kept; only a missing feeling becomes "uncursed".
    item discounted{};
    discounted.discount_code = 25;
    discounted.ident = IDENT_CURSED;
    lift_curse_from_item(discounted);
    EXPECT_EQ(discounted.discount_code, 25);
}

TEST_F(PlayerEffects, IdentifyingAndForgettingThePack)
{
    const int sword_kind = world.add_kind(TV_SWORD, 1);
    item& sword = world.carry(0, sword_kind);
    item& worn = world.carry(INVEN_WIELD, sword_kind);
    identify_whole_pack();
    EXPECT_TRUE(world.kinds[sword_kind].aware);
    EXPECT_NE(sword.ident & IDENT_KNOWN, 0);
    EXPECT_NE(worn.ident & IDENT_KNOWN, 0);
    EXPECT_NE(player.pending_notice & NOTICE_COMBINE, 0u);

    sword.discount_code = 106;
    sword.ident |= IDENT_FELT | IDENT_SENSED;
    // Setting this mask marks the worn sword as fully learned; the pack's sword lacks it, and that
    // difference decides which one is forgotten.
    worn.ident |= IDENT_ALL_FLAGS;
    worn.discount_code = 110;
    grid_info[1][1] |= GRID_REMEMBERED;
    EXPECT_TRUE(forget_knowledge());
    EXPECT_EQ(sword.ident & (IDENT_KNOWN | IDENT_FELT | IDENT_SENSED), 0);
    EXPECT_EQ(sword.discount_code, 0);
    EXPECT_NE(worn.ident & IDENT_KNOWN, 0);  // fully learned items are kept
    EXPECT_EQ(worn.discount_code, 110);
    EXPECT_EQ(grid_info[1][1] & GRID_REMEMBERED, 0);
}

TEST_F(PlayerEffects, LostExperienceComesBackWithItsLevel)
{
    player.experience_factor = 100;
    player.max_experience = 200;
    player.experience = 200;
    player.level = 1;
    EXPECT_FALSE(regain_lost_experience());
    player.experience = 5;
    EXPECT_TRUE(regain_lost_experience());
    EXPECT_EQ(player.experience, 200);
    // The expected level is worked out from the experience thresholds: gained starts at 0 and
    // tests level 2, then 3, and stops at the first level that needs more than 200 points or lies
    // past the maximum.
    EXPECT_EQ(player.level, 1 + [] {
        int gained = 0;
        while (gained + 2 <= PLAYER_LEVEL_MAX && experience_for_level(gained + 2) <= 200) gained++;
        return gained;
    }());
    // The highest age is the oldest message. The return of life force must be told before any
    // level gain, and the earlier refused call must have logged nothing.
    EXPECT_EQ(get_logged_message_text(count_logged_messages() - 1),
              std::string("生命力が戻ってきた気がする。"));
}

TEST_F(PlayerEffects, RecallTogglesAndIronmenStayDown)
{
    toggle_recall();
    EXPECT_GE(player.recall_timer, 15);
    EXPECT_LE(player.recall_timer, 34);
    EXPECT_EQ(last_message(), "回りの大気が張りつめてきた...");
    toggle_recall();
    EXPECT_EQ(player.recall_timer, 0);
    EXPECT_EQ(last_message(), "張りつめた大気が流れ去った...");

    player_options.options[OPT_adult_ironman] = 1;
    toggle_recall();
    EXPECT_EQ(player.recall_timer, 0);
    EXPECT_EQ(last_message(), "何もおきなかった。");
    // Winning lifts the ban even though the ironman option is still set.
    player.total_winner = 1;
    toggle_recall();
    EXPECT_GT(player.recall_timer, 0);
}

TEST_F(PlayerEffects, SelfKnowledgeListsTheStatesThatHoldAndWaitsForAKey)
{
    // Keeps a copy of the screen at the moment a key is asked for, which is how text erased before
    // the function returns can still be read.
    recording_terminal screen;
    player.blind_timer = 3;
    player.shield_timer = 10;
    player.recall_timer = 5;
    player.resist_poison_timer = 2;
    screen.script_keys(" ");
    show_self_knowledge();
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 1u);
    const std::string drawn = screen.grid_screens_at_keys[0];
    for (const char* line : {"あなたは目が見えない。", "あなたは神秘のシールドで守られている。",
                             "あなたはすぐに帰還するだろう。",
                             "あなたは一時的な毒への耐性を持っている。"})
        EXPECT_NE(drawn.find(line), std::string::npos) << line;
    // Nothing else holds: no other state, and no power heading without race,
    // training or equipment.
    for (const char* line : {"あなたは混乱している。", "あなたには種族の能力がある。",
                             "あなたには装備によって以下の能力がある。"})
        EXPECT_EQ(drawn.find(line), std::string::npos) << line;
    EXPECT_EQ(screen.grid_row_text(2), "");  // the screen came back
}

TEST_F(PlayerEffects, SelfKnowledgeTeachesTheEquipmentWhatItGives)
{
    recording_terminal screen;
    const int blade_kind = world.add_kind(TV_SWORD, 1, FLAG1_SLAY_EVIL, 0, FLAG3_SEE_INVIS);
    item& blade = world.carry(INVEN_WIELD, blade_kind);
    // Two keys for two pauses: the list of powers first, then the blade's own description.
    screen.script_keys("  ");
    show_self_knowledge();
    // The blade alone may see the invisible, so once the screen is closed it
    // learns so on a screen of its own.
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 2u);
    EXPECT_NE(screen.grid_screens_at_keys[1].find("それは装備する者に透明視認の能力を与える。"),
              std::string::npos);
    EXPECT_NE(blade.has_flags[2] & FLAG3_SEE_INVIS, 0u);
    const std::string drawn = screen.grid_screens_at_keys[0];
    // The search string spans the line break, so the power must follow its heading directly.
    EXPECT_NE(drawn.find("あなたには装備によって以下の能力がある。\n"
                         "それは装備する者に透明視認の能力を与える。"),
              std::string::npos)
        << drawn;
    EXPECT_NE(drawn.find("あなたの武器には特別な力がある。\n"
                         "それは邪悪なる存在に対して特に恐るべき力を発揮する。"),
              std::string::npos)
        << drawn;
    EXPECT_NE(blade.has_flags[0] & FLAG1_SLAY_EVIL, 0u);
    // Going through the powers settles the missing ones as well: a slay the blade does not have is
    // noted as lacking.
    EXPECT_NE(blade.lacks_flags[0] & FLAG1_SLAY_UNDEAD, 0u);
    EXPECT_NE(blade.lacks_flags[2] & FLAG3_IMPACT, 0u);
}

TEST_F(PlayerEffects, PlayerHandlerHealsAndDrainsEveryStatInOrder)
{
    player.hit_points = 40;
    EXPECT_TRUE(apply_projection_to_player(0, 0, 2, 2, 20, EFFECT_HEAL));
    EXPECT_EQ(player.hit_points, 60);
    player.hit_points = 100;
    EXPECT_FALSE(apply_projection_to_player(0, 0, 2, 2, 20, EFFECT_HEAL));

    for (int stat = 0; stat < STAT_COUNT; ++stat) player.stat_max[stat] = player.stat_current[stat] = 15;
    // Starts the log over so that the text gathered below holds the drains of this one call.
    init_message_log();
    apply_projection_to_player(0, 0, 2, 2, 1, EFFECT_LOSE_ALL);
    for (int stat = 0; stat < STAT_COUNT; ++stat) EXPECT_EQ(player.stat_current[stat], 14) << stat;
    std::string order;
    for (int age = count_logged_messages() - 1; age >= 0; --age) order += get_logged_message_text(age);
    const char* words[] = {"弱く", "不器用に", "不健康に", "無知に", "愚かに", "醜く"};
    std::size_t at = 0;
    for (const char* word : words) {
        // Each search starts where the word before was found, so a message out of order is missed.
        // A miss leaves at as npos, and the words after it then fail too.
        at = order.find(format("ひどく%sなった気がする。", word), at);
        EXPECT_NE(at, std::string::npos) << word;
    }

    apply_projection_to_player(0, 0, 2, 2, 1, EFFECT_LOSE_CON);
    EXPECT_EQ(player.stat_current[STAT_CON], 13);
    EXPECT_EQ(player.stat_current[STAT_STR], 14);
}

}  // namespace
