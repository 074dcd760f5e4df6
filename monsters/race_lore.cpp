/*
 * Holds one race_lore record per monster race and the code that adds to it. allocate_lore_table
 * must run before anything can be learned, since lore_of yields null without a table and the
 * learning functions then return quietly. Functions that take a monster slot turn it into a race
 * first, update that race's record, and then ask for a recall redraw.
 */
#include "monsters/race_lore.h"

#include <algorithm>
#include <cstring>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "support/runtime.h"

race_lore* lore_table = nullptr;
int lore_table_size = 0;

void allocate_lore_table(int count)
{
    // Freeing first also resets the size to 0, so a count of 0 or less leaves no table at all.
    free_lore_table();
    if (count <= 0) return;
    std::size_t bytes = sizeof(race_lore) * static_cast<std::size_t>(count);
    lore_table = static_cast<race_lore*>(allocate_memory(bytes));
    std::memset(lore_table, 0, bytes);
    lore_table_size = count;
}

void free_lore_table()
{
    lore_table = static_cast<race_lore*>(free_memory(lore_table));
    lore_table_size = 0;
}

race_lore* lore_of(int race)
{
    if (lore_table == nullptr || race < 0 || race >= lore_table_size) return nullptr;
    return &lore_table[race];
}

void learn_race_flags(int race, int word, std::uint32_t bits)
{
    race_lore* lore = lore_of(race);
    if (lore == nullptr || word < 0 || word >= LORE_WORD_COUNT) return;
    lore->known_flags[word] |= bits;
}

namespace {

// The race of a live monster, 0 for a free or unknown slot.
int race_of_monster(int index)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return 0;
    const int race = monster_list[index].race;
    return lore_of(race) != nullptr && monster_defs != nullptr ? race : 0;
}

// Sets only a pending bit, and only when the recall shows this very race.
void refresh_recall_of(int race)
{
    if (player.recall_race == race) player.pending_window |= WINDOW_MONSTER_RECALL;
}

}  // namespace

void reveal_race_flags(int monster_index)
{
    const int race = race_of_monster(monster_index);
    if (race <= 0) return;
    const monster_def& record = monster_defs[race];
    race_lore& lore = lore_table[race];
    // Plain assignment, so bits the race lacks end up clear; spell and body words stay as they
    // were.
    lore.known_flags[LORE_FLAGS1] = record.flags1;
    lore.known_flags[LORE_FLAGS2] = record.flags2;
    lore.known_flags[LORE_FLAGS3] = record.flags3;
    refresh_recall_of(race);
}

void note_monster_drops(int monster_index, int items, int gold)
{
    const int race = race_of_monster(monster_index);
    if (race <= 0) return;
    race_lore& lore = lore_table[race];
    // Keeps the highest count seen: after 3, a drop of 2 leaves 3, while 300 is stored as 255.
    lore.drop_item = static_cast<std::uint8_t>(std::clamp<int>(std::max<int>(lore.drop_item, items), 0, 255));
    lore.drop_gold = static_cast<std::uint8_t>(std::clamp<int>(std::max<int>(lore.drop_gold, gold), 0, 255));
    lore.known_flags[LORE_FLAGS1] |= monster_defs[race].flags1 & (RF1_DROP_GOOD | RF1_DROP_GREAT);
    refresh_recall_of(race);
}
