/*
 * Looks for secret terrain around the player and reveals what it finds. search_nearby_grids turns
 * the player's searching value into a radius and a chance, rolls for each grid in line of sight,
 * and hands a hit to reveal_secret_terrain, which changes the terrain and interrupts the player.
 * The interruption does not end the loop, so one call can reveal several grids.
 */
#include "player/searching.h"

#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// Searching reaches only grids inside the level's outer wall.
constexpr int SEARCH_TOP = 1;
constexpr int SEARCH_BOTTOM = LEVEL_HEIGHT - 2;
constexpr int SEARCH_LEFT = 1;
constexpr int SEARCH_RIGHT = LEVEL_WIDTH - 2;

const char* terrain_text(int terrain)
{
    if (!terrain_defs || !terrain_texts || !limits_record || terrain < 0 ||
        terrain >= limits_record->terrain_count || terrain_defs[terrain].text == 0)
        return "";
    return terrain_texts + terrain_defs[terrain].text;
}

}  // namespace

void reveal_secret_terrain(int y, int x)
{
    // The text is fetched before the action, which may replace the terrain it belongs to.
    const char* text = terrain_text(grid_terrain[y][x]);
    if (*text) show_message(text);
    apply_grid_action(y, x, TF_SECRET);
    player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    interrupt_player(false);
}

void search_nearby_grids()
{
    int skill = player.searching * 2 + 10 - player.depth;
    if (player.blind_timer || is_player_grid_unseen()) skill /= 10;
    if (player.confusion_timer || player.hallucination_timer) skill /= 10;

    int radius = 1;
    if (40 + static_cast<int>(random_below(31)) <= skill) radius++;
    if (80 + static_cast<int>(random_below(61)) <= skill) radius++;
    // Each extra grid of radius costs 40 points of chance. Skill 75 always gives radius 2 with
    // chance 35, and skill 140 gives radius 3 with chance 60.
    const int chance = skill - (radius - 1) * 40;

    const int py = player.grid_y, px = player.grid_x;
    for (int y = py - radius; y <= py + radius; ++y) {
        if (y < SEARCH_TOP || y > SEARCH_BOTTOM) continue;
        for (int x = px - radius; x <= px + radius; ++x) {
            if (x < SEARCH_LEFT || x > SEARCH_RIGHT) continue;
            if (!has_line_of_sight(py, px, y, x)) continue;
            if (static_cast<int>(random_below(100)) < chance &&
                terrain_has(grid_terrain[y][x], TF_SECRET))
                reveal_secret_terrain(y, x);
        }
    }
}
