/*
 * Packs a single flag bit into the full array of flag words and hands it to the object knowledge
 * functions.
 */
#include "effects/equipment_lessons.h"

#include "objects/object_knowledge.h"

namespace {

void fill_words(std::uint32_t words[item_flag_words], int word, std::uint32_t bit)
{
    for (int w = 0; w < item_flag_words; ++w) words[w] = 0;
    // An index outside the array leaves every word zero, so no flag is named.
    if (word >= 0 && word < item_flag_words) words[word] = bit;
}

}  // namespace

void observe_worn_flag(int word, std::uint32_t bit)
{
    std::uint32_t words[item_flag_words];
    fill_words(words, word, bit);
    observe_equipment_effect(words);
}

void learn_worn_lack(int word, std::uint32_t bit)
{
    std::uint32_t words[item_flag_words];
    fill_words(words, word, bit);
    learn_equipment_lacks_flags(words);
}
