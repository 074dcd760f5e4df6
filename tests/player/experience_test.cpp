/*
 * Checks how experience points turn into levels, messages, stat gains and learned object kinds.
 * Each test starts from a level 1 character with factor 100, changes the experience or stats, and
 * reads the outcome from the global player record and the message log. Since the log also holds
 * earlier messages, a test notes its length before a step and looks just at what came after.
 * Pending bits are zeroed before a step wherever leftovers could be mistaken for its effect.
 */
#include "player/experience.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "player/bonus_calculation.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

class Experience : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;
    object_def kinds[5]{};

    void SetUp() override
    {
        world.set_up();
        world.draw_level({"#####", "#.@.#", "#####"});
        // A screen over the map keeps the redraw bits pending to be read.
        character_ready = 1;
        screen_busy_count = 1;
        player.level = player.max_level = 1;
        player.experience = player.max_experience = 0;
        player.experience_factor = 100;
    }
    void TearDown() override
    {
        // A test may have pointed object_defs at the fixture's own kinds array, which dies with
        // the fixture, so the global must let go of it here.
        object_defs = nullptr;
        screen_busy_count = 0;
        world.tear_down();
    }

    // Returns the messages logged after the count was taken, oldest first. Age 0 is the newest
    // message: with 3 logged before and 5 now, the loop reads ages 1 and 0.
    static std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> texts;
        for (int age = count_logged_messages() - before - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }
};

TEST_F(Experience, NeededExperienceScalesWithTheFactor)
{
    EXPECT_EQ(experience_for_level(2), 10);
    EXPECT_EQ(experience_for_level(51), 5000000);
    player.experience_factor = 150;
    EXPECT_EQ(experience_for_level(2), 15);
    // Factor 150 raises the 10 points for level 2 to 15, so 14 leave the character one short and a
    // single further point brings the level.
    add_experience(14);
    EXPECT_EQ(player.level, 1);
    add_experience(1);
    EXPECT_EQ(player.level, 2);
}

TEST_F(Experience, SeveralLevelsAtOnceWelcomeEachInTurn)
{
    player_options.options[OPT_variant_free_stats] = 1;
    int before = count_logged_messages();
    player.pending_redraw = 0;
    add_experience(45);
    EXPECT_EQ(player.level, 4);
    EXPECT_EQ(player.max_level, 4);
    std::vector<std::string> welcomes;
    int gains = 0;
    for (const std::string& m : messages_since(before)) {
        // rfind with position 0 can match at the very start only, so this is a prefix test.
        if (m.rfind("レベル", 0) == 0) welcomes.push_back(m);
        if (m.rfind("さらに", 0) == 0) ++gains;
    }
    EXPECT_EQ(welcomes, (std::vector<std::string>{"レベル 2 にようこそ。", "レベル 3 にようこそ。",
                                                  "レベル 4 にようこそ。"}));
    // Levels 2, 3 and 4 bring one stat gain each, even though a single call crossed all three.
    EXPECT_EQ(gains, 3);
    EXPECT_EQ(level_up_in_progress, 0);
    for (int age = 0; age < count_logged_messages() - before; ++age) {
        if (std::string(get_logged_message_text(age)).rfind("レベル", 0) == 0) {
            EXPECT_EQ(get_logged_message_type(age), 6);
        }
    }
    // The level, title and experience wait for the status display.
    EXPECT_EQ(player.pending_redraw & (REDRAW_LEVEL | REDRAW_TITLE | REDRAW_EXPERIENCE),
              REDRAW_LEVEL | REDRAW_TITLE | REDRAW_EXPERIENCE);
}

TEST_F(Experience, LossIsSilentAndRegainingGivesNoStat)
{
    player_options.options[OPT_variant_free_stats] = 1;
    add_experience(100);
    ASSERT_EQ(player.level, 6);
    std::int16_t stats[STAT_COUNT];
    // Taken after the gains of the first climb to level 6, so the memcmp at the end shows that
    // climbing back raised no stat.
    std::memcpy(stats, player.stat_current, sizeof stats);

    int before = count_logged_messages();
    // 100 - 75 leaves 25 points, which is level 3. The maximum stays at 100 and marks how far the
    // character had come.
    remove_experience(75);
    EXPECT_EQ(player.level, 3);
    EXPECT_EQ(player.experience, 25);
    EXPECT_EQ(player.max_experience, 100);
    EXPECT_TRUE(messages_since(before).empty());

    // A loss never takes more than there is.
    remove_experience(1000);
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(player.level, 1);

    // Below the maximum a gain also restores a tenth of itself to it.
    add_experience(50);
    EXPECT_EQ(player.max_experience, 105);
    EXPECT_EQ(player.level, 4);
    before = count_logged_messages();
    // The maximum grows by a tenth of this gain too: 105 + 5 = 110.
    add_experience(50);  // 100: back to level 6 (not above the maximum level)
    EXPECT_EQ(player.level, 6);
    EXPECT_EQ(player.max_experience, 110);
    for (const std::string& m : messages_since(before)) EXPECT_NE(m.rfind("さらに", 0), 0u) << m;
    EXPECT_EQ(std::memcmp(stats, player.stat_current, sizeof stats), 0);
    EXPECT_EQ(player.max_level, 6);
}

TEST_F(Experience, CapsAtLevelFiftyAndTheMaximumExperience)
{
    add_experience(EXPERIENCE_MAX);
    // The second gain starts at the cap already, so the sum must be held there instead of growing
    // past it.
    add_experience(EXPERIENCE_MAX);
    EXPECT_EQ(player.experience, EXPERIENCE_MAX);
    EXPECT_EQ(player.max_experience, EXPERIENCE_MAX);
    EXPECT_EQ(player.level, 50);
    player.experience = -5;
    player.max_experience = -5;
    // The negative values are written straight into the record, so it is the level update itself
    // that has to raise the experience to 0.
    update_character_level();
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(player.level, 1);
}

TEST_F(Experience, DrainedStatGainsOnlyItsMaximum)
{
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_current[i] = player.stat_max[i] = 118;
    // Strength is the one stat with room to grow, so the random choice has a single possible
    // outcome. Its current value of 20 lies below its maximum of 50, which makes it a drained
    // stat.
    player.stat_current[STAT_STR] = 20;
    player.stat_max[STAT_STR] = 50;
    int before = count_logged_messages();
    gain_random_stat_on_level_up();
    EXPECT_EQ(player.stat_current[STAT_STR], 20);
    EXPECT_GT(player.stat_max[STAT_STR], 50);
    EXPECT_EQ(messages_since(before), std::vector<std::string>{"さらに強くなれたような気がする。"});

    // Every stat at 18/100: nothing is raised.
    player.stat_current[STAT_STR] = player.stat_max[STAT_STR] = 118;
    before = count_logged_messages();
    gain_random_stat_on_level_up();
    EXPECT_TRUE(messages_since(before).empty());
}

TEST_F(Experience, IdStylesLearnDeviceKindsUpToTheirDepth)
{
    // Record 0 is never read for the benefit; record 1 teaches potions.
    world.styles[0] = style_def{play_world::FIGHTER, 1, 1u << 22, 8, {}};
    world.styles[1] = style_def{play_world::FIGHTER, 1, (1u << 18) | (1u << 19), 8, {}};
    world.styles[2] = style_def{play_world::CASTER, 1, 1u << 18, 8, {}};
    world.limits.kind_count = 5;
    kinds[1].tval = 75;
    kinds[1].level = 3;  // potion, shallow
    kinds[2].tval = 75;
    kinds[2].level = 4;  // potion, too deep
    kinds[3].tval = 65;
    kinds[3].level = 1;  // wand: record 0 only
    kinds[4].tval = 70;
    kinds[4].level = 1;  // scroll: not the player's style
    object_defs = kinds;
    // The style number is a bit position in the records' masks: 18 matches 1u << 18, which records
    // 1 and 2 carry, but record 2 belongs to another class.
    player.style = 18;
    player.pending_notice = 0;
    add_experience(10);  // level 2: limit (2 - 1) x 2 + 1 = 3
    EXPECT_EQ(kinds[1].aware, 1);
    EXPECT_EQ(kinds[2].aware, 0);
    EXPECT_EQ(kinds[3].aware, 0);
    EXPECT_EQ(kinds[4].aware, 0);
    EXPECT_EQ(player.pending_notice, NOTICE_COMBINE | NOTICE_REORDER);
}

}  // namespace
