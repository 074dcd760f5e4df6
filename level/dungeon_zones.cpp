/*
 * Answers depth questions about a location by scanning its fixed array of zones, whose used part
 * ends where first depths stop increasing.
 */
#include "level/dungeon_zones.h"

static const level_zone* zones_of(int location)
{
    return dungeon_defs[location].zones;
}

int get_dungeon_top_depth(int location)
{
    return zones_of(location)[0].first_depth;
}

// First depths of 5, 10, 20 and 0 give 20: the 0 is not above 20, so the scan stops with zone 2 as
// the last.
int get_dungeon_bottom_depth(int location)
{
    const level_zone* zones = zones_of(location);
    int last = 0;
    for (int i = 1; i < dungeon_zone_slots; i++) {
        if (zones[i].first_depth <= zones[last].first_depth) break;
        last = i;
    }
    return zones[last].first_depth;
}

int get_first_open_zone_depth(int location)
{
    const level_zone* zones = zones_of(location);
    for (int i = 0; i < dungeon_zone_slots; i++) {
        if (zones[i].base_terrain == 0) return zones[i].first_depth;
    }
    return zones[dungeon_zone_slots - 1].first_depth;
}

const level_zone& find_zone_for_depth(int location, int depth)
{
    const level_zone* zones = zones_of(location);
    int top = zones[0].first_depth;
    // With a top of 5, depth 3 becomes 7.
    if (depth < top) depth = 2 * top - depth;
    int answer = 0;
    for (int i = 0; i < dungeon_zone_slots; i++) {
        if (i > 0 && zones[i].first_depth <= zones[i - 1].first_depth) break;
        if (depth < zones[i].first_depth) break;
        answer = i;
    }
    return zones[answer];
}
