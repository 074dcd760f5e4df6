/*
 * Checks how projections change terrain: burning, melting, doors, traps, bridges, light, darkness
 * and grids that explode or spread. SetUp defines small terrains whose flags say what hurts them
 * and whose transitions say what they turn into. Most tests then put one on a grid, call
 * apply_projection_to_terrain and compare the new terrain, the message and the returned value,
 * which tells whether the player noticed. The last two go through cast_projection and
 * process_dynamic_grids, where the area and the chain of effects matter as well.
 */
#include "effects/projection_terrain.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effect_types.h"
#include "effects/projection.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dynamic_grids.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "tests/effects/projection_fixture.h"

namespace {

using namespace fixture;

enum : int {
    WOODEN_WALL = 220,  // burns at power 2 (more than 20 damage)
    POND = 221,         // water that burns, freezes and conducts at power 2
    CRYSTAL = 222,      // shatters at power 3
    SPIKED_A = 223,     // spiking turns it into the other: a loop
    SPIKED_B = 224,
    PLANK_BRIDGE = 225,
    STONE_BRIDGE = 226,
    MOSS = 227,        // floor that burns into the spreading kind
    SILENT_WALL = 228, // melts without being noticed
    SHALLOWS = 229,    // swimmable water
    RIFT = 230,        // bridged by planks
};

// The base map puts the player at (2, 3) with plain floor around him, so row 1 is free for test
// terrain. Tests that need another layout load their own map over it.
class ProjectionOnTerrain : public ::testing::Test {
protected:
    projection_fixture::world world;

    void SetUp() override
    {
        // Without this option fire, acid and the like leave terrain alone, which a later test
        // checks by turning it off.
        player_options.options[OPT_variant_hurt_feats] = 1;
        // The first list holds the flags, the second pairs a flag with the terrain it leads to,
        // and the last number is the power. Damage must be greater than ten times the power: at
        // power 2, damage 20 does nothing and 21 burns.
        world.define_terrain(WOODEN_WALL, "wooden wall", {TF_WALL, TF_NOTICE, TF_HURT_FIRE, TF_HURT_ACID},
                             {{TF_HURT_FIRE, FLOOR}, {TF_HURT_ACID, RUBBLE}}, 2);
        world.define_terrain(POND, "pond",
                             {TF_WATER, TF_NOTICE, TF_LOS, TF_PROJECT, TF_HURT_FIRE, TF_HURT_COLD, TF_HURT_ELEC},
                             {{TF_HURT_FIRE, FLOOR}, {TF_HURT_COLD, RUBBLE}, {TF_HURT_ELEC, GRANITE}}, 2);
        world.define_terrain(CRYSTAL, "crystal", {TF_WALL, TF_NOTICE, TF_KILL_HUGE}, {{TF_KILL_HUGE, RUBBLE}}, 3);
        // Each of the two leads to the other under the same flag, so following the change until
        // nothing more happens would never end.
        world.define_terrain(SPIKED_A, "spiked door", {TF_DOOR, TF_NOTICE, TF_SPIKE}, {{TF_SPIKE, SPIKED_B}});
        world.define_terrain(SPIKED_B, "jammed door", {TF_DOOR, TF_NOTICE, TF_SPIKE}, {{TF_SPIKE, SPIKED_A}});
        world.define_terrain(PLANK_BRIDGE, "plank bridge", {TF_BRIDGED, TF_MOVE, TF_LOS, TF_PROJECT});
        world.define_terrain(STONE_BRIDGE, "stone bridge", {TF_BRIDGED, TF_MOVE, TF_LOS, TF_PROJECT});
        world.define_terrain(MOSS, "moss", {TF_FLOOR, TF_NOTICE, TF_LOS, TF_PROJECT, TF_HURT_FIRE},
                             {{TF_HURT_FIRE, SPREADING}});
        world.define_terrain(SILENT_WALL, "silent wall", {TF_WALL, TF_HURT_ACID, TF_HURT_FIRE},
                             {{TF_HURT_ACID, FLOOR}, {TF_HURT_FIRE, FLOOR}});
        world.define_terrain(SHALLOWS, "shallows", {TF_WATER, TF_CAN_SWIM, TF_LOS, TF_PROJECT});
        // Destroying a door follows its tunnel transition and destroying a trap its disarm
        // transition, so these two need one to have somewhere to go.
        world.define_terrain(CLOSED_DOOR, "closed door", {TF_NOTICE}, {{TF_TUNNEL, FLOOR}});
        world.define_terrain(OPEN_DOOR, "open door", {TF_NOTICE});
        world.define_terrain(PIT, "pit", {TF_NOTICE}, {{TF_DISARM, FLOOR}});
        // Both kinds of ground react to the same bridging effect. The planks are undone again and
        // leave the rift, while the stone bridge over the chasm edge stays.
        world.define_terrain(RIFT, "rift", {TF_LOS, TF_PROJECT}, {{TF_BRIDGE, PLANK_BRIDGE}});
        world.define_terrain(CHASM_EDGE, "chasm edge", {}, {{TF_BRIDGE, STONE_BRIDGE}});
        world.load({
            "#######",
            "#.....#",
            "#..@..#",
            "#.....#",
            "#######",
        });
    }
};

TEST_F(ProjectionOnTerrain, ReactionsByEffect)
{
    // One row is one projection on a fresh grid. The damage field does double duty: for
    // EFFECT_FEATURE it is the number of the terrain to place, and 5000 names none, so the floor
    // stays.
    struct reaction_case {
        const char* name;
        int terrain;
        int effect;
        int damage;
        int caster;
        int expected;
        const char* message;  // "" none
        bool noticed;
    };
    // Power 2 needs more than 20 after any adjustment for water. Fire is halved there, so 41 gives
    // 20 and fails while 42 gives 21 and burns. Cold and lightning are doubled, so 11 counts as
    // 22. Plasma and ice are not adjusted, which is why 21 is enough for plasma and 11 too little
    // for ice.
    const reaction_case cases[] = {
        {"fire burns", WOODEN_WALL, EFFECT_FIRE, 21, -1, FLOOR, "wooden wallが燃え上がった。", true},
        {"fire at the power", WOODEN_WALL, EFFECT_FIRE, 20, -1, WOODEN_WALL, "", false},
        {"smoke burns", WOODEN_WALL, EFFECT_SMOKE, 21, -1, FLOOR, "wooden wallが燃え上がった。", true},
        {"acid melts", WOODEN_WALL, EFFECT_VAPOUR, 21, 1, RUBBLE, "wooden wallが溶けた。", true},
        {"fire on water needs twice", POND, EFFECT_FIRE, 41, -1, POND, "", false},
        {"fire on water, enough", POND, EFFECT_FIRE, 42, -1, FLOOR, "pondが燃え上がった。", true},
        {"plasma is not halved", POND, EFFECT_PLASMA, 21, -1, FLOOR, "pondが燃え上がった。", true},
        {"cold on water needs half", POND, EFFECT_COLD, 11, -1, RUBBLE, "pondが凍りついた。", true},
        {"ice is not doubled", POND, EFFECT_ICE, 11, -1, POND, "", false},
        {"lightning on water", POND, EFFECT_ELEC, 11, -1, GRANITE, "pondが電撃に打たれた。", true},
        {"shards shatter", CRYSTAL, EFFECT_SHARD, 31, 0, RUBBLE, "crystalが砕け散った。", true},
        {"mana at the power", CRYSTAL, EFFECT_MANA, 30, 0, CRYSTAL, "", false},
        {"unnoticed terrain", SILENT_WALL, EFFECT_ACID, 50, -1, FLOOR, "", false},
        {"the fire's flash is noticed", SILENT_WALL, EFFECT_FIRE, 50, -1, FLOOR, "", true},
        {"door destruction", CLOSED_DOOR, EFFECT_KILL_DOOR, 0, -1, FLOOR, "まばゆい閃光が走った！", true},
        {"trap destruction", PIT, EFFECT_KILL_TRAP, 0, -1, FLOOR, "まばゆい閃光が走った！", true},
        {"unlocking", CLOSED_DOOR, EFFECT_KILL_TRAP, 0, -1, OPEN_DOOR, "カチッと音がした！", true},
        {"secret door found and opened", SECRET_DOOR, EFFECT_KILL_TRAP, 0, -1, OPEN_DOOR, "カチッと音がした！", true},
        {"locking", OPEN_DOOR, EFFECT_LOCK_DOOR, 0, -1, CLOSED_DOOR, "", true},
        {"spikes that loop stop", SPIKED_A, EFFECT_LOCK_DOOR, 0, -1, SPIKED_A, "", true},
        {"plank bridge is undone", RIFT, EFFECT_BRIDGE, 0, -1, RIFT, "", false},
        {"stone bridge stays", CHASM_EDGE, EFFECT_BRIDGE, 0, -1, STONE_BRIDGE, "", false},
        {"lowering swimmable water", SHALLOWS, EFFECT_LOWER, 0, -1, 135, "", false},
        {"raising water", SHALLOWS, EFFECT_RAISE, 0, -1, 155, "", false},
        {"feature by damage", FLOOR, EFFECT_FEATURE, GRANITE, 1, GRANITE, "", true},
        {"feature naming no terrain", FLOOR, EFFECT_FEATURE, 5000, 1, FLOOR, "", true},
        {"burnt moss spreads", MOSS, EFFECT_FIRE, 1, -1, FLOOR, "mossが燃え上がった。", true},
        {"no spread without a caster", MOSS, EFFECT_FIRE, 1, 0, SPREADING, "mossが燃え上がった。", true},
        {"other effects leave it", WOODEN_WALL, EFFECT_NETHER, 100, -1, WOODEN_WALL, "", false},
    };
    world.define_terrain(SPREADING, "spreading fungus", {TF_NOTICE});
    for (const reaction_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each row, so an empty last message means that this very
        // projection said nothing.
        init_message_log();
        // Placing the terrain anew keeps the result of the row before from becoming the start of
        // this one.
        put_terrain(1, 2, c.terrain);
        EXPECT_EQ(apply_projection_to_terrain(c.caster, 0, 1, 2, c.damage, c.effect), c.noticed);
        EXPECT_EQ(grid_terrain[1][2], c.expected);
        EXPECT_EQ(world.last_message(), c.message);
    }
}

TEST_F(ProjectionOnTerrain, WithoutHurtingTerrainOnlyDoorsTrapsAndLightReact)
{
    player_options.options[OPT_variant_hurt_feats] = 0;
    put_terrain(1, 2, WOODEN_WALL);
    EXPECT_FALSE(apply_projection_to_terrain(-1, 0, 1, 2, 500, EFFECT_FIRE));
    EXPECT_EQ(grid_terrain[1][2], WOODEN_WALL);
    // The returned value may go either way here; the test fails only if the call reports a change
    // and the floor is really gone. The next line then demands the floor in any case.
    EXPECT_FALSE(apply_projection_to_terrain(1, 0, 1, 1, GRANITE, EFFECT_FEATURE) &&
                 grid_terrain[1][1] != FLOOR);
    EXPECT_EQ(grid_terrain[1][1], FLOOR);
    // Doors have their own reaction, which does not depend on the option. The light further down
    // is checked for the same reason.
    put_terrain(1, 3, CLOSED_DOOR);
    EXPECT_TRUE(apply_projection_to_terrain(-1, 0, 1, 3, 0, EFFECT_KILL_DOOR));
    EXPECT_EQ(grid_terrain[1][3], FLOOR);
    EXPECT_TRUE(apply_projection_to_terrain(-1, 0, 3, 3, 0, EFFECT_LITE));
    EXPECT_TRUE(grid_info[3][3] & GRID_GLOWING);
}

TEST_F(ProjectionOnTerrain, LightReachesTheNeighboursAndDarknessForgetsTraps)
{
    // View is taken from the whole five by seven map, so the first light has no witness: the grids
    // must glow, but the call returns false and asks for no update.
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 7; x++) grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_IN_VIEW);
    }
    // Out of view: glowing, but nothing noticed or requested.
    EXPECT_FALSE(apply_projection_to_terrain(-1, 0, 2, 2, 0, EFFECT_LITE_WEAK));
    EXPECT_EQ(player.pending_update, 0u);
    for (int y = 1; y <= 3; y++) {
        for (int x = 1; x <= 3; x++) EXPECT_TRUE(grid_info[y][x] & GRID_GLOWING) << y << "," << x;
    }
    // Two columns from the centre is beyond the reach of one grid in each direction.
    EXPECT_FALSE(grid_info[2][4] & GRID_GLOWING);
    // A neighbour in view is enough.
    grid_info[1][1] |= GRID_IN_VIEW;
    EXPECT_TRUE(apply_projection_to_terrain(-1, 0, 2, 2, 0, EFFECT_LITE));
    // Equality, not a bit test, so any further update request would also fail.
    EXPECT_EQ(player.pending_update, UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY);
    // A wall lights only itself.
    EXPECT_FALSE(apply_projection_to_terrain(-1, 0, 4, 5, 0, EFFECT_LITE));
    EXPECT_TRUE(grid_info[4][5] & GRID_GLOWING);
    // This floor grid touches the lit wall at (4, 5), so a glow here would mean that walls pass
    // light on to their neighbours.
    EXPECT_FALSE(grid_info[3][5] & GRID_GLOWING);

    put_terrain(3, 4, TRAP_MARKER);
    grid_info[3][4] |= GRID_GLOWING | GRID_REMEMBERED;
    put_terrain(3, 3, OPEN_GROUND);
    grid_info[3][3] |= GRID_REMEMBERED;
    apply_projection_to_terrain(-1, 0, 3, 4, 0, EFFECT_DARK);
    apply_projection_to_terrain(-1, 0, 3, 3, 0, EFFECT_DARK_WEAK);
    // The trap marker loses both its glow and its place in the player's memory. The open ground at
    // (3, 3), still glowing from the first light, loses only the glow and stays remembered.
    EXPECT_EQ(grid_info[3][4] & (GRID_GLOWING | GRID_REMEMBERED), 0);
    EXPECT_EQ(grid_info[3][3] & (GRID_GLOWING | GRID_REMEMBERED), GRID_REMEMBERED);
}

TEST_F(ProjectionOnTerrain, DoorsAndFeaturesSpareOccupiedGrids)
{
    // Monster and player stand on separate grids, so that each kind of occupant can be tried by
    // itself.
    int index = world.add_monster(1, 1);
    EXPECT_FALSE(apply_projection_to_terrain(-1, 0, 2, 3, 0, EFFECT_MAKE_DOOR));  // the player
    EXPECT_EQ(grid_terrain[2][3], FLOOR);
    apply_projection_to_terrain(-1, 0, 1, 1, 0, EFFECT_MAKE_DOOR);
    EXPECT_EQ(grid_terrain[1][1], FLOOR);
    // The door is made all the same; false only says that nobody saw it. The next grid is marked
    // as seen and gives true for the same effect.
    EXPECT_FALSE(apply_projection_to_terrain(-1, 0, 1, 5, 0, EFFECT_MAKE_DOOR));  // not seen
    EXPECT_EQ(grid_terrain[1][5], CLOSED_DOOR);
    grid_info[1][4] |= GRID_SEEN;
    EXPECT_TRUE(apply_projection_to_terrain(-1, 0, 1, 4, 0, EFFECT_MAKE_DOOR));
    // A feature never lands under its own caster.
    apply_projection_to_terrain(index, 0, 1, 1, GRANITE, EFFECT_FEATURE);
    EXPECT_EQ(grid_terrain[1][1], FLOOR);
    apply_projection_to_terrain(-1, 0, 2, 3, GRANITE, EFFECT_FEATURE);
    EXPECT_EQ(grid_terrain[2][3], FLOOR);
    // The monster's grid was spared while it was the caster itself. With another caster its
    // presence does not protect the grid, whereas the player's grid was spared from this same
    // caster.
    apply_projection_to_terrain(-1, 0, 1, 1, GRANITE, EFFECT_FEATURE);
    EXPECT_EQ(grid_terrain[1][1], GRANITE);
}

TEST_F(ProjectionOnTerrain, FlashRevealsAnUnseenGridAndTheMonsterOnIt)
{
    int index = world.add_monster(1, 1);
    monster_list[index].visible = 0;
    world.races[1].flags2 = 0;
    world.races[2].flags2 = RF2_INVISIBLE;
    int hidden = world.add_monster(1, 5, 2);
    monster_list[hidden].visible = 0;
    EXPECT_TRUE(flash_reveal_grid(1, 1));
    EXPECT_TRUE(monster_list[index].marks & MARK_DETECTED);
    // The returned value speaks of the grid in view, not of the monster: the flash succeeds
    // although the invisible monster stays undetected.
    EXPECT_TRUE(flash_reveal_grid(1, 5));
    EXPECT_FALSE(monster_list[hidden].marks & MARK_DETECTED);
    // Any time left on this timer is enough for the same flash to mark the invisible monster.
    player.see_invisible_timer = 3;
    flash_reveal_grid(1, 5);
    EXPECT_TRUE(monster_list[hidden].marks & MARK_DETECTED);
    grid_info[3][3] &= static_cast<std::uint8_t>(~GRID_IN_VIEW);
    EXPECT_FALSE(flash_reveal_grid(3, 3));
}

TEST_F(ProjectionOnTerrain, ABallBurnsEveryGridOfItsArea)
{
    world.load({
        "#######",
        "#.....#",
        "#.@...#",
        "#.....#",
        "#######",
    });
    // The whole row is moss so that the two grids left standing show where the area ends.
    for (int x = 1; x <= 5; x++) put_terrain(1, x, MOSS);
    world.define_terrain(SPREADING, "spreading fungus", {TF_NOTICE});
    // Only terrain is asked for, so a true result has to come from the burning grids.
    EXPECT_TRUE(cast_projection(-1, 1, 2, 4, 10, EFFECT_FIRE, PROJ_TERRAIN));
    // Ring 1 around (2, 4) reaches row 1 from column 3 to 5: that moss
    // burns, then spreads (to floor); the rest stays.
    const int expected[] = {MOSS, MOSS, FLOOR, FLOOR, FLOOR};
    for (int x = 1; x <= 5; x++) EXPECT_EQ(grid_terrain[1][x], expected[x - 1]) << x;
}

TEST_F(ProjectionOnTerrain, DynamicTerrainExplodesAndSpreadsThroughProjections)
{
    world.load({
        "#######",
        "#.....#",
        "#.###.#",
        "#.#.#.#",
        "#.###.#",
        "#.....#",
        "#######",
    });
    // The block is filled centre included; the keg then replaces the wall at (3, 3) and has eight
    // walls around it.
    for (int y = 2; y <= 4; y++) {
        for (int x = 2; x <= 4; x++) put_terrain(y, x, WOODEN_WALL);
    }
    // A keg that blows up with 3d1 x 10 fire each turn, burning itself too.
    world.define_terrain(SILENT_WALL, "keg", {TF_EXPLODE, TF_LOS, TF_PROJECT});
    world.terrains[SILENT_WALL].trap_effect = EFFECT_FIRE;
    // Three dice of one side always give 3, so the blast is 30 without any randomness, above the
    // 20 that the walls withstand. All nine grids must end as floor.
    world.terrains[SILENT_WALL].trap_dice = 3;
    world.terrains[SILENT_WALL].trap_sides = 1;
    set_grid_terrain(3, 3, SILENT_WALL);
    world.screen.clear_calls();
    process_dynamic_grids();
    EXPECT_EQ(map_rows(2, 2, 3, 3), (std::vector<std::string>{"...", "...", "..."}));
    // Recorded calls were cleared just before processing, so this covers the explosion alone,
    // which must draw no text.
    EXPECT_TRUE(world.screen.calls_of(recorded_slot::draw_text_run).empty());

    // Fungus that burns moss into more fungus: when it spreads, it dies.
    world.define_terrain(SPREADING, "spreading fungus", {TF_NOTICE});
    world.terrains[SPREADING].trap_effect = EFFECT_FIRE;
    world.terrains[SPREADING].trap_dice = 1;
    world.terrains[SPREADING].trap_sides = 1;
    int spreads = 0;
    const int trials = 600;
    for (int i = 0; i < trials; i++) {
        // Each trial starts from a full block of moss, because the one before may have burnt some
        // of it.
        for (int y = 2; y <= 4; y++) {
            for (int x = 2; x <= 4; x++) put_terrain(y, x, MOSS);
        }
        reset_dynamic_grids();
        set_grid_terrain(3, 3, SPREADING);
        process_dynamic_grids();
        int grown = 0;
        for (int y = 2; y <= 4; y++) {
            // The centre is left out of the count, since it holds the original fungus and would
            // pass for growth when nothing had spread.
            for (int x = 2; x <= 4; x++) grown += (y != 3 || x != 3) && grid_terrain[y][x] == SPREADING;
        }
        // One round of processing may add at most one fungus, so the trial stops being meaningful
        // if more appear.
        ASSERT_LE(grown, 1);
        if (grown == 1) {
            // Having spread, the source has to be gone, so the number of fungi does not grow
            // through spreading.
            EXPECT_EQ(grid_terrain[3][3], FLOOR);
            spreads++;
        }
    }
    // The expected rate is 8 in 12, or 400 of 600 trials. The margin of 60 either way accepts 341
    // to 459 and so leaves room for chance.
    EXPECT_GT(spreads, trials * 8 / 12 - 60);
    EXPECT_LT(spreads, trials * 8 / 12 + 60);
}

}  // namespace
