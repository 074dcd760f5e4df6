#include "game/player_record.h"

#include <cstring>
#include <type_traits>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"

player_record player;
player_options_record player_options;

// The wipe is a byte fill; the record must stay plain data for it.
static_assert(std::is_trivially_copyable_v<player_record>);

namespace {

constexpr std::uint8_t QUEST_0_DEPTH = 99;
constexpr std::uint8_t QUEST_1_DEPTH = 100;
constexpr std::uint8_t ALIVE_AT_ONCE = 100;

// Record counts of the data tables; 0 while a table is not loaded, so that
// a wipe before start-up (or in a test without data) touches nothing.
int loaded_count(std::uint16_t limits_def::*field, const void* table)
{
    if (!limits_record || !table) return 0;
    return limits_record->*field;
}

}  // namespace

void reset_player()
{
    std::memset(&player, 0, sizeof player);

    for (item& slot : carried_items) zero_item(slot);

    int artifacts = loaded_count(&limits_def::artifact_count, artifact_defs);
    for (int i = 0; i < artifacts; ++i) artifact_defs[i].created = 0;

    for (quest_record& quest : quest_table) quest.depth = 0;
    quest_table[0].depth = QUEST_0_DEPTH;
    quest_table[1].depth = QUEST_1_DEPTH;

    int kinds = loaded_count(&limits_def::kind_count, object_defs);
    for (int i = 1; i < kinds; ++i) {
        object_defs[i].aware = 0;
        object_defs[i].tried = 0;
    }

    // The last race is reserved: it may never appear.
    int races = loaded_count(&limits_def::race_count, monster_defs);
    for (int i = 1; i < races; ++i) {
        monster_def& race = monster_defs[i];
        race.alive = 0;
        race.max_alive = (race.flags1 & race_flag1_unique) ? 1 : ALIVE_AT_ONCE;
        // Kills of earlier lives stay in the lore; this life starts at none.
        if (race_lore* lore = lore_of(i)) lore->kills_this_life = 0;
    }
    if (races > 1) monster_defs[races - 1].max_alive = 0;

    player.satiation = SATIATION_AT_BIRTH;
    player.stamina = STAMINA_AT_BIRTH;
}
