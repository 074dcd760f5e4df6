// Thousands of seeded projections of every effect, radius 0 to 4 and every
// kind of caster over a populated room: the lists and grids stay coherent,
// no projection picture is left on the map, and nobody ends above his
// maximum hit points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_types.h"
#include "effects/projection.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "player/bonus_calculation.h"
#include "support/random.h"
#include "tests/effects/projection_fixture.h"
#include "tests/objects/list_invariants.h"

namespace {

constexpr int ROWS = 12;
constexpr int COLUMNS = 40;

bool is_projection_picture(unsigned char c)
{
    return c == '*' || c == '|' || c == '-' || c == '/' || c == '\\';
}

class ProjectionSoak : public ::testing::Test {
protected:
    projection_fixture::world world;

    void SetUp() override
    {
        world.load({
            "########################################",
            "#......................................#",
            "#....~~~~.............#................#",
            "#....~~~~.............#......#.........#",
            "#.....................#......#.........#",
            "#..........@...........................#",
            "#...............................~~.....#",
            "#......#####....................~~.....#",
            "#......................................#",
            "#...................#..................#",
            "#......................................#",
            "########################################",
        });
        allocate_lore_table(8);
        player_options.base_delay = 0;
        player_options.options[OPT_fresh_before] = 0;
        player.level = 20;
        player.max_hit_points = 30000;
        player.hit_points = 30000;
        player.depth = 5;
        seed_random(20261227);
        // Races with flags drawn once: resistances, breaths, kinds.
        for (int r = 1; r < 8; r++) {
            monster_def& race = world.races[r];
            race.flags1 = random_below(4) == 0 ? RF1_UNIQUE : 0;
            race.flags2 = random_below(0xFFFFFFFFu) & ~(RF2_MULTIPLY | RF2_MUST_SWIM | RF2_MUST_FLY);
            race.flags3 = random_below(0xFFFFFFFFu);
            race.spells1 = random_below(0xFFFFFFFFu);
            race.level = static_cast<std::uint8_t>(random_below(40) + 1);
            race.ac = static_cast<std::uint16_t>(random_below(120));
            race.default_symbol = race.symbol;
        }
        // A few kinds for the floor.
        for (int k = 1; k < 16; k++) {
            world.kinds[k].tval = static_cast<std::uint8_t>(k < 8 ? 75 : 70);
            world.kinds[k].sval = static_cast<std::uint8_t>(k);
        }
    }
    void TearDown() override { free_lore_table(); }

    void populate()
    {
        for (int tries = 0; tries < 200 && monster_count < 25; tries++) {
            const int y = static_cast<int>(random_below(ROWS - 2)) + 1;
            const int x = static_cast<int>(random_below(COLUMNS - 2)) + 1;
            if (grid_terrain[y][x] != fixture::FLOOR || grid_monster[y][x] != 0) continue;
            world.add_monster(y, x, static_cast<int>(random_below(7)) + 1,
                              static_cast<int>(random_below(300)) + 1);
        }
    }

    void check(int round)
    {
        const std::vector<std::string> faults = find_list_faults();
        ASSERT_TRUE(faults.empty()) << "round " << round << ": " << faults.front();
        for (int i = 1; i < monster_list_top; i++) {
            const monster& m = monster_list[i];
            if (m.race == 0) continue;
            ASSERT_EQ(grid_monster[m.y][m.x], i) << "round " << round;
            ASSERT_LE(m.hp, m.max_hp) << "round " << round;
        }
        ASSERT_EQ(grid_monster[player.grid_y][player.grid_x], -1) << "round " << round;
        ASSERT_LE(player.hit_points, player.max_hit_points) << "round " << round;
        // Hallucination draws random pictures of its own.
        if (player.hallucination_timer != 0) return;
        refresh_terminal();
        for (int y = 0; y < ROWS; y++)
            for (int x = 0; x < COLUMNS; x++)
                ASSERT_FALSE(is_projection_picture(world.screen.cell_at(x, y + 1).character))
                    << "round " << round << " at " << y << "," << x;
    }
};

TEST_F(ProjectionSoak, EveryEffectRadiusAndCasterKeepsTheLevelSound)
{
    populate();
    for (int round = 0; round < 10000; round++) {
        const int effect = static_cast<int>(random_below(EFFECT_TYPE_COUNT));
        const int radius = static_cast<int>(random_below(5));
        const int damage = static_cast<int>(random_below(300));
        int caster;
        switch (random_below(4)) {
        case 0: caster = -1; break;
        case 1: caster = -2; break;
        case 2: caster = 0; break;
        default: caster = static_cast<int>(random_below(static_cast<std::uint32_t>(monster_list_top)));
        }
        if (caster > 0 && monster_list[caster].race == 0) caster = 0;
        int y = static_cast<int>(random_below(ROWS));
        int x = static_cast<int>(random_below(COLUMNS));
        if (random_below(3) == 0) {
            y = player.grid_y;
            x = player.grid_x;
        }
        int flags = PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES;
        if (random_below(4) == 0) flags |= PROJ_BEAM;
        if (random_below(3) == 0 && y > 0) {
            // Something on the floor to burn, soak or shatter.
            item object{};
            init_item_from_kind(object, static_cast<int>(random_below(15)) + 1);
            if (grid_terrain[y][x] == fixture::FLOOR) add_to_floor_pile(y, x, object);
        }
        cast_projection(caster, radius, y, x, damage, effect, flags);

        // Keep the game going: the player never really dies or leaves here.
        if (player.is_dead || player.hit_points < 1000) {
            player.is_dead = 0;
            player.hit_points = player.max_hit_points;
        }
        player.leaving = 0;
        player.depth = 5;
        for (int stat = 0; stat < STAT_COUNT; stat++)
            player.stat_current[stat] = player.stat_max[stat] = 60;
        check(round);
        if (HasFatalFailure()) return;
        if (monster_count < 10) populate();
    }
}

}  // namespace
