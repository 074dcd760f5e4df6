/*
 * Builds the three flag words from the current race, or zeros without one, then adds resist fear
 * if an entry of the style table grants it to this class, level and style.
 */
#include "screens/innate_player_flags.h"

#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/current_race_class.h"
#include "game/player_record.h"

namespace {

constexpr int BENEFIT_RES_FEAR = 14;

}  // namespace

void get_innate_player_flags(std::uint32_t flags[3])
{
    const p_race_def* race = current_race_def();
    flags[0] = race ? race->flags1 : 0;
    flags[1] = race ? race->flags2 : 0;
    flags[2] = race ? race->flags3 : 0;
    int entries = (style_defs && limits_record) ? limits_record->style_count : 0;
    std::uint32_t style = 1u << (player.style & 31);
    for (int i = 0; i < entries; ++i) {
        const style_def& entry = style_defs[i];
        if (entry.class_ != player.class_ || entry.min_level > player.level) continue;
        // An entry with no styles fits any style; otherwise the player's current style must be set
        // both in the entry and in style_bits.
        if (entry.styles != 0 && !(entry.styles & style & player.style_bits)) continue;
        if (entry.benefit == BENEFIT_RES_FEAR) flags[1] |= FLAG2_RES_FEAR;
    }
}
