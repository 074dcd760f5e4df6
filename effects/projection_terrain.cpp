#include "effects/projection_terrain.h"

#include "data/monster_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "player/bonus_calculation.h"

namespace {

bool player_sees_invisible()
{
    return player.see_invisible_timer > 0 || player.abilities[ABILITY_SEE_INVIS] != 0;
}

}  // namespace

bool flash_reveal_grid(int y, int x)
{
    if (!is_level_grid(y, x) || !(grid_info[y][x] & GRID_IN_VIEW)) return false;
    if (!(grid_info[y][x] & GRID_SEEN) && player.blind_timer == 0) {
        grid_info[y][x] |= GRID_SEEN;
        remember_seen_grid(y, x);
        grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_SEEN);
        redraw_grid(y, x);
        int index = grid_monster[y][x];
        if (index > 0 && monster_list != nullptr && index < monster_list_top &&
            monster_list[index].race != 0) {
            monster& creature = monster_list[index];
            const monster_def& race = monster_defs[creature.race];
            bool stays_invisible = (race.flags2 & RF2_INVISIBLE) && !player_sees_invisible();
            if (!stays_invisible && !(creature.marks & MARK_HIDDEN)) {
                creature.marks |= MARK_FRESH_DETECTION | MARK_DETECTED;
                detection_marks_pending = 1;
                detection_recheck_pending = 1;
                refresh_monster_visibility(index, false);
            }
        }
    }
    return true;
}
