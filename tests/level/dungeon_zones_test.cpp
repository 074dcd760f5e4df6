/*
 * Checks how a depth is matched to one of a location's four zones. The fixture points the global
 * dungeon_defs at its own two locations, set_zones fills location 1, and zone_of turns the zone
 * found back into an index. Zones count only while each starts deeper than the one before, and
 * that run also gives the location's top and bottom depth.
 */
#include "level/dungeon_zones.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

class DungeonZones : public ::testing::Test {
protected:
    dungeon_def locations[2] = {};
    void SetUp() override { dungeon_defs = locations; }
    // The array dies with the fixture object, so the global must not keep pointing at it.
    void TearDown() override { dungeon_defs = nullptr; }

    // Location 1's four zones as (first depth, base terrain).
    void set_zones(std::initializer_list<std::pair<int, int>> zones)
    {
        int i = 0;
        for (auto [first, base] : zones) {
            locations[1].zones[i].first_depth = static_cast<std::int16_t>(first);
            locations[1].zones[i].base_terrain = static_cast<std::int16_t>(base);
            locations[1].zones[i].guardian = static_cast<std::int16_t>(100 + i);
            i++;
        }
    }
    int zone_of(int depth)
    {
        // The subtraction gives an index only because the lookup returns a reference into this
        // very array; a copy would make it meaningless.
        return static_cast<int>(&find_zone_for_depth(1, depth) - locations[1].zones);
    }
};

TEST_F(DungeonZones, RunEndsAtTheFirstZoneNotDeeper)
{
    struct zones_case {
        const char* name;
        std::initializer_list<std::pair<int, int>> zones;
        int top, bottom;
        std::initializer_list<std::pair<int, int>> depth_zone;
    } cases[] = {
        {"town then two bands",
         {{0, 0}, {1, 5}, {10, 6}, {0, 0}},
         0,
         10,
         {{0, 0}, {1, 1}, {5, 1}, {9, 1}, {10, 2}, {40, 2}}},
        {"repeated first depth",
         {{5, 3}, {5, 4}, {9, 4}, {12, 4}},
         5,
         5,
         {{5, 0}, {9, 0}, {12, 0}, {60, 0}}},
        {"all four bands",
         {{1, 3}, {10, 4}, {20, 5}, {30, 6}},
         1,
         30,
         {{1, 0}, {19, 1}, {20, 2}, {29, 2}, {30, 3}, {99, 3}}},
        {"run broken before a deeper zone",
         {{2, 3}, {8, 4}, {4, 5}, {50, 6}},
         2,
         8,
         {{3, 0}, {8, 1}, {50, 1}}},
    };
    for (const zones_case& c : cases) {
        set_zones(c.zones);
        // In the last case 4 is not deeper than 8, so the run is zones 0 and 1: the bottom is 8,
        // and depth 50 stays in zone 1 although zone 3 starts there.
        EXPECT_EQ(get_dungeon_top_depth(1), c.top) << c.name;
        EXPECT_EQ(get_dungeon_bottom_depth(1), c.bottom) << c.name;
        for (auto [depth, zone] : c.depth_zone) {
            EXPECT_EQ(zone_of(depth), zone) << c.name << ", depth " << depth;
        }
    }
}

TEST_F(DungeonZones, DepthsAboveTheTopAreMirrored)
{
    set_zones({{10, 3}, {13, 4}, {20, 5}, {0, 0}});
    // With the top at 10, depth 8 lies 2 above it and is looked up as 10 + 2 = 12, still short of
    // zone 1 at 13.
    EXPECT_EQ(zone_of(8), zone_of(12));
    EXPECT_EQ(zone_of(8), 0);
    EXPECT_EQ(zone_of(7), 1);  // mirrored to 13
    EXPECT_EQ(zone_of(0), 2);  // mirrored to 20
}

TEST_F(DungeonZones, FirstOpenZone)
{
    set_zones({{0, 3}, {5, 0}, {10, 0}, {20, 4}});
    EXPECT_EQ(get_first_open_zone_depth(1), 5);
    set_zones({{0, 0}, {5, 2}, {10, 2}, {20, 4}});
    EXPECT_EQ(get_first_open_zone_depth(1), 0);
    set_zones({{1, 3}, {5, 2}, {10, 2}, {20, 4}});
    EXPECT_EQ(get_first_open_zone_depth(1), 20);
}

TEST_F(DungeonZones, LocationsAreKeptApart)
{
    locations[0].zones[0].first_depth = 3;
    locations[0].zones[1].first_depth = 7;
    set_zones({{0, 0}, {1, 5}, {0, 0}, {0, 0}});
    EXPECT_EQ(get_dungeon_bottom_depth(0), 7);
    EXPECT_EQ(get_dungeon_bottom_depth(1), 1);
    // Comparing addresses proves that the zone belongs to location 0, not merely that the depths
    // agree.
    EXPECT_EQ(&find_zone_for_depth(0, 9), &locations[0].zones[1]);
}

}  // namespace
