/*
 * Walks the occupied slots of monster_list, either casting a projection on the grid of each
 * monster in view or waking and hastening monsters around the player. Both walks start at slot 1
 * and do nothing when the monster list or the grid flags are missing. The first leaves all harm to
 * the projection engine and gathers its answers; the second edits the monster records directly and
 * ends with at most one message.
 */
#include "effects/monsters_in_view.h"

#include <algorithm>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/projection.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "support/message_line.h"

namespace {

constexpr int PROVOKE_WAKE_DISTANCE = 40;
constexpr int PROVOKE_SPEED_GAIN = 10;

bool live(int index)
{
    return monster_list[index].race > 0;
}

// Tests the grid, not the monster's own visible field, so an unseen monster on a viewed grid
// counts too.
bool in_view(const monster& creature)
{
    return (grid_info[creature.y][creature.x] & GRID_IN_VIEW) != 0;
}

const monster_def* race_of(const monster& creature)
{
    if (!monster_defs || !limits_record || creature.race <= 0 ||
        creature.race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[creature.race];
}

}  // namespace

bool strike_visible_monsters(int effect, int damage)
{
    if (!monster_list || !grid_info)
        return false;
    bool noticed = false;
    // A projection may kill, move or add monsters: the top is read afresh
    // and every slot checked again when its turn comes.
    for (int i = 1; i < monster_list_top; ++i) {
        if (!live(i))
            continue;
        const monster& creature = monster_list[i];
        if (!in_view(creature))
            continue;
        // The |= makes the call for each monster even after one was noticed; a short-circuit ||
        // would stop the casting.
        noticed |= cast_projection(-1, 0, creature.y, creature.x, damage, effect,
                                   PROJ_FROM_TARGET | PROJ_CREATURES | PROJ_UNSEEN);
    }
    return noticed;
}

void provoke_monsters(int spared)
{
    if (!monster_list || !grid_info)
        return;
    bool woke = false;
    bool sped = false;
    for (int i = 1; i < monster_list_top; ++i) {
        if (i == spared || !live(i))
            continue;
        monster& creature = monster_list[i];
        if (creature.sleep > 0 &&
            grid_distance(creature.y, creature.x, player.grid_y, player.grid_x) <= PROVOKE_WAKE_DISTANCE) {
            creature.sleep = 0;
            woke = true;
        }
        const monster_def* race = race_of(creature);
        if (race && in_view(creature)) {
            // A race speed of 110 gives a target of 120. A monster already at 120 or more is left
            // alone, so repeated calls do not add up; 255 is the most the byte holds.
            const int fast = std::min(race->speed + PROVOKE_SPEED_GAIN, 255);
            if (creature.speed < fast) {
                creature.speed = static_cast<std::uint8_t>(fast);
                sped = true;
            }
        }
    }
    // The message for speed wins when monsters were both woken and hastened.
    if (sped)
        show_message("付近で何かが突如興奮したような感じを受けた！");
    else if (woke)
        show_message("何かが突如興奮したような騒々しい音が遠くに聞こえた！");
}
