#include "effects/projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_types.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "tests/effects/projection_fixture.h"

namespace {

using projection_fixture::grid;
using projection_fixture::ring_picture;

class ProjectionEngine : public ::testing::Test {
protected:
    projection_fixture::world world;
};

// A room with a wall line to the left of the centre and a pillar to its
// right; caster 0 bursts at the target with no travel, so the first
// stretches of drawing between sleeps are the rings 0 to 3.
TEST_F(ProjectionEngine, BallRingsFollowDistanceAndSightFromTheCentre)
{
    world.load({
        "############",
        "#..#.......#",
        "#..#.......#",
        "#..#.......#",
        "#..#...#...#",
        "#..#.......#",
        "#..#.......#",
        "#..#.......#",
        "############",
    });
    cast_projection(0, 3, 4, 5, 10, EFFECT_FIRE, PROJ_TERRAIN);
    auto stretches = world.drawn_between_sleeps('*');
    ASSERT_GE(stretches.size(), 4u);
    stretches.resize(4);
    std::vector<std::string> expected = {
        "............",
        "....333.....",
        "...32223....",
        "...211123...",
        "...21012....",  // the pillar is hit, the grid behind it is not
        "...211123...",
        "...32223....",
        "....333.....",
        "............",
    };
    EXPECT_EQ(ring_picture(stretches, 9, 12), expected);
}

TEST_F(ProjectionEngine, BallBurstsBeforeTheWallAndABoltTakesTheWallGrid)
{
    world.load({
        "##########",
        "#@.....#.#",
        "##########",
    });
    struct shot {
        int radius;
        grid centre;
    };
    for (shot s : {shot{1, {1, 6}}, shot{0, {1, 7}}}) {
        SCOPED_TRACE(s.radius);
        world.screen.clear_calls();
        cast_projection(-1, s.radius, 1, 7, 10, EFFECT_MANA, 0);
        auto stretches = world.drawn_between_sleeps('*');
        // Travel draws no '*'; the blast of ring 0 is the centre alone.
        std::set<grid> centre;
        for (const auto& stretch : stretches) {
            if (!stretch.empty()) {
                centre = stretch;
                break;
            }
        }
        EXPECT_EQ(centre, std::set<grid>{s.centre});
    }
}

TEST_F(ProjectionEngine, BeamPicturesStayUntilTheBlastAndTheMapIsRestored)
{
    world.load({
        "##########",
        "#@.......#",
        "##########",
    });
    std::string before = world.screen.screen_text();
    cast_projection(-1, 0, 1, 5, 10, EFFECT_ELEC, PROJ_BEAM);
    // The travel pictures are horizontal steps, four of them.
    auto steps = world.drawn_between_sleeps('-');
    std::set<grid> travelled;
    for (const auto& s : steps) travelled.insert(s.begin(), s.end());
    EXPECT_EQ(travelled, (std::set<grid>{{1, 2}, {1, 3}, {1, 4}, {1, 5}}));
    // Every beam grid and the caster's own grid show the blast picture.
    auto blasts = world.drawn_between_sleeps('*');
    std::set<grid> blasted;
    for (const auto& s : blasts) blasted.insert(s.begin(), s.end());
    EXPECT_EQ(blasted, (std::set<grid>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
    EXPECT_EQ(world.screen.screen_text(), before);
}

TEST_F(ProjectionEngine, NothingIsDrawnOrSleptWhenBlindUnseenOrWithoutDelay)
{
    world.load({
        "#######",
        "#@....#",
        "#######",
    });
    struct quiet_case {
        const char* name;
        int blind;
        int flags;
        int delay;
        bool draws;
    };
    for (quiet_case c : {quiet_case{"blind", 5, 0, 1, false}, quiet_case{"unseen", 0, PROJ_UNSEEN, 1, false},
                         quiet_case{"no delay", 0, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        world.screen.clear_calls();
        player.blind_timer = static_cast<std::int16_t>(c.blind);
        player_options.base_delay = static_cast<std::uint8_t>(c.delay);
        cast_projection(-1, 1, 1, 4, 10, EFFECT_COLD, c.flags);
        EXPECT_EQ(world.screen.count_requests(request_sleep), 0);
        EXPECT_EQ(!world.screen.calls_of(recorded_slot::draw_text_run).empty(), c.draws);
    }
}

TEST_F(ProjectionEngine, DrawingOffThePanelStillSleepsOnceTravelWasDrawn)
{
    world.load({
        "##########",
        "#@.......#",
        "##########",
    });
    // The last three grids of the path are out of view.
    for (int x = 6; x <= 8; x++) grid_info[1][x] &= static_cast<std::uint8_t>(~GRID_IN_VIEW);
    cast_projection(-1, 0, 1, 8, 10, EFFECT_ACID, 0);
    // Seven path grids each sleep once; the blast of the hidden centre draws
    // nothing but still sleeps after its ring.
    EXPECT_EQ(world.screen.count_requests(request_sleep), 8);
}

class ProjectionOnCreatures : public ProjectionEngine {
protected:
    int first = 0, second = 0, third = 0;

    void SetUp() override
    {
        world.races[1].name = 1;
        world.races[2].name = 1;
        world.load({
            "###########",
            "#@........#",
            "###########",
        });
        // Lit, so the player keeps seeing whom he hits.
        for (int x = 0; x < 11; x++) grid_info[1][x] |= GRID_GLOWING | GRID_SEEN;
        first = world.add_monster(1, 3, 1);
        second = world.add_monster(1, 5, 2);
        third = world.add_monster(1, 7, 1);
        player_options.base_delay = 0;
    }
};

TEST_F(ProjectionOnCreatures, ABeamHurtsEveryMonsterInFullAndTracksNone)
{
    cast_projection(-1, 0, 1, 9, 10, EFFECT_MISSILE, PROJ_BEAM | PROJ_CREATURES);
    EXPECT_EQ(projection_hit_count, 3);
    EXPECT_EQ(last_hit_x, 7);
    for (int index : {first, second, third}) EXPECT_EQ(monster_list[index].hp, 90) << index;
    EXPECT_EQ(player.health_monster, 0);
    EXPECT_EQ(player.recall_race, 0);
    EXPECT_EQ(player.hit_points, player.max_hit_points);
}

TEST_F(ProjectionOnCreatures, ABoltStopsAtTheFirstAndTracksIt)
{
    cast_projection(-1, 0, 1, 9, 10, EFFECT_MISSILE, PROJ_STOP_AT_MONSTER | PROJ_CREATURES);
    EXPECT_EQ(projection_hit_count, 1);
    EXPECT_EQ(monster_list[first].hp, 90);
    EXPECT_EQ(monster_list[second].hp, 100);
    EXPECT_EQ(player.health_monster, first);
    EXPECT_EQ(player.recall_race, 1);

    // Started at the target or cast by a monster: the same hit, no tracking.
    player.health_monster = 0;
    player.recall_race = 0;
    cast_projection(-1, 0, 1, 5, 10, EFFECT_MISSILE, PROJ_FROM_TARGET | PROJ_CREATURES);
    EXPECT_EQ(projection_hit_count, 1);
    EXPECT_EQ(monster_list[second].hp, 90);
    cast_projection(third, 0, 1, 5, 10, EFFECT_MISSILE, PROJ_STOP_AT_MONSTER | PROJ_CREATURES);
    EXPECT_EQ(projection_hit_count, 1);
    EXPECT_EQ(player.health_monster, 0);
    EXPECT_EQ(player.recall_race, 0);
}

TEST_F(ProjectionOnCreatures, HiddenMonstersAreSkippedAndABallRecordsTwo)
{
    monster_list[second].marks |= MARK_HIDDEN;
    cast_projection(0, 2, 1, 5, 30, EFFECT_MISSILE, PROJ_CREATURES);
    EXPECT_EQ(projection_hit_count, 2);
    EXPECT_EQ(monster_list[second].hp, 100);
    EXPECT_LT(monster_list[first].hp, 100);
}

TEST_F(ProjectionEngine, HugeRadiusAtTheLevelCornerStaysInsideTheLevel)
{
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) fixture::put_terrain(y, x, fixture::FLOOR);
    }
    player_options.base_delay = 0;
    // Clamped to 14, gathering stops at the list's 256 grids; the sanitizer
    // catches any write past them.
    EXPECT_FALSE(cast_projection(0, 40, 0, 0, 10, EFFECT_MANA, PROJ_UNSEEN));
    EXPECT_FALSE(cast_projection(0, 14, 33, 99, 10, EFFECT_MANA, PROJ_UNSEEN | PROJ_TERRAIN));
    EXPECT_FALSE(cast_projection(0, 2, LEVEL_HEIGHT, 0, 10, EFFECT_MANA, 0));
}

}  // namespace
