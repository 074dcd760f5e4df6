/*
 * Owns the single table of lore records and hands out bounds-checked pointers into it, which go
 * stale once the table is freed or allocated again.
 */
#include "monsters/race_lore.h"

#include <cstring>

#include "support/runtime.h"

race_lore* lore_table = nullptr;
int lore_table_size = 0;

void allocate_lore_table(int count)
{
    free_lore_table();
    // A count of zero or less leaves no table, so lore_of answers null for every race and
    // learn_race_flags does nothing.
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
