/*
 * Builds letter statistics from artifact_name_words, draws new names from them and writes the
 * texts of the artifact slots into a fresh name pool. name_random_artifacts drives the run: it
 * clears and refills the trigram tables, collects the slot texts as owned strings, then lays them
 * out and points the records at them. make_random_name reads the same global tables, so
 * count_name_trigrams must have filled them first. The old pool is released only after its texts
 * have been copied.
 */
#include "objects/random_artifact_names.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/object_defs.h"
#include "data/object_parsers.h"
#include "data/world_defs.h"
#include "objects/artifact_name_words.h"
#include "objects/fixed_artifacts.h"
#include "screens/option_table.h"
#include "game/player_record.h"
#include "support/japanese.h"
#include "support/random.h"
#include "support/runtime.h"

std::uint16_t trigram_counts[TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS];
std::uint16_t trigram_totals[TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS];
int first_random_slot = 0;

namespace {

// Stands both for the missing letters before a word and for its end: "ab" is counted as (26, 26,
// a), (26, a, b) and (a, b, 26).
constexpr int NO_LETTER = 26;
// Counted over the whole word, not for each letter; the tenth refused end abandons the attempt.
constexpr int REJECTED_ENDS_MAX = 10;

// The pool a run made when no loaded file holds the artifacts (tests that
// publish their own records): kept here, freed by the next run.
std::vector<char> own_pool;

bool is_vowel(int letter)
{
    return letter == 'a' || letter == 'e' || letter == 'i' || letter == 'o' || letter == 'u';
}

// Counts next under the pair before it, then shifts that pair through the references, so the
// caller can feed a word letter by letter.
void count_trigram(int& two_back, int& one_back, int next)
{
    ++trigram_counts[two_back][one_back][next];
    ++trigram_totals[two_back][one_back];
    two_back = one_back;
    one_back = next;
}

struct slot_names {
    std::string name;
    std::string display_name;
};

}  // namespace

void count_name_trigrams(const char* text)
{
    const char* p = text;
    while (*p != '\0') {
        while (*p != '\0' && !std::isalpha(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') break;
        int two_back = NO_LETTER;
        int one_back = NO_LETTER;
        while (std::isalpha(static_cast<unsigned char>(*p))) {
            count_trigram(two_back, one_back, std::tolower(static_cast<unsigned char>(*p)) - 'a');
            ++p;
        }
        // Counting the end gives the last pair of a word a successor too, so a draw that reaches
        // this pair has something to choose.
        count_trigram(two_back, one_back, NO_LETTER);
    }
}

const char* make_random_name()
{
    static char word[RANDOM_NAME_LETTERS_MAX + 1];
    for (;;) {
        int two_back = NO_LETTER;
        int one_back = NO_LETTER;
        int letters = 0;
        int vowels = 0;
        int rejected_ends = 0;
        for (;;) {
            // The running sum picks a symbol by weight: with "a" counted 3 times and "b" once, r
            // of 0 to 2 gives "a" and 3 gives "b". Passing all 26 letters leaves symbol at the end
            // mark.
            std::uint32_t total = trigram_totals[two_back][one_back];
            std::uint32_t r = random_below(total);
            int symbol = 0;
            std::uint32_t sum = 0;
            for (; symbol < NO_LETTER; symbol++) {
                sum += trigram_counts[two_back][one_back][symbol];
                if (r < sum) break;
            }
            if (symbol == NO_LETTER) {
                if (letters >= RANDOM_NAME_LETTERS_MIN && vowels > 0) {
                    word[letters] = '\0';
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                    return word;
                }
                if (++rejected_ends >= REJECTED_ENDS_MAX) break;
                // The pair is unchanged, so this draws again from the same row.
                continue;
            }
            // A tenth letter discards the word instead of cutting it, so a name stops only where
            // the statistics allow an end.
            if (letters == RANDOM_NAME_LETTERS_MAX) break;
            word[letters++] = static_cast<char>('a' + symbol);
            if (is_vowel('a' + symbol)) ++vowels;
            two_back = one_back;
            one_back = symbol;
        }
    }
}

int name_random_artifacts()
{
    // Without clearing, a second run would add the word list on top of the first one's counts.
    std::memset(trigram_counts, 0, sizeof trigram_counts);
    std::memset(trigram_totals, 0, sizeof trigram_totals);
    for (const char* word : artifact_name_words) count_name_trigrams(word);

    int count = limits_record != nullptr && artifact_defs != nullptr ? limits_record->artifact_count : 0;
    bool all_random = player_options.options[OPT_adult_rand_artifacts] != 0;
    std::vector<slot_names> names(static_cast<std::size_t>(count > 0 ? count : 0));
    auto pool_text = [](std::uint32_t offset) -> const char* {
        return artifact_names == nullptr ? "" : artifact_names + offset;
    };
    for (int i = 0; i < count; i++) {
        names[i] = {pool_text(artifact_defs[i].name), pool_text(artifact_defs[i].display_name)};
        if (i == 0) continue;
        // Drawn before the slot is examined, so a slot that keeps its name still uses up random
        // numbers. Moving the draw would change the later names for a given seed. Slot 0 is passed
        // over before it.
        std::string word = make_random_name();
        if (i == ONE_RING_SLOT) {
            names[i] = {"of Power (The One Ring)", "《一つの指輪》という力の"};
        } else if (i == HAMMER_SLOT) {
            names[i] = {"'Grond'", "『グロンド』"};
        } else if (i == DARK_LORD_SLOT) {
            names[i] = {"of Morgoth", "冥王モルゴスの"};
        } else if (all_random || i >= first_random_slot) {
            std::string katakana = transliterate_to_katakana(word.c_str());
            // Two names in three take the "of" form, the rest are quoted.
            if (random_below(3) != 0) {
                names[i] = {"of " + word, katakana + "の"};
            } else {
                names[i] = {"'" + word + "'", "『" + katakana + "』"};
            }
        }
    }

    // Sizes are in bytes: each slot adds a terminator for both of its texts, and the initial 2
    // covers the empty string at offset 0 and a spare zero at the end.
    std::size_t size = 2;
    for (const slot_names& slot : names) size += slot.name.size() + slot.display_name.size() + 2;
    char* pool = static_cast<char*>(allocate_memory(size));
    std::memset(pool, 0, size);
    std::size_t at = 1;
    for (int i = 0; i < count; i++) {
        // A 7-byte name at offset 1 takes 8 bytes with its terminator, so its display text starts
        // at 9.
        std::uint32_t name_at = static_cast<std::uint32_t>(at);
        std::memcpy(pool + at, names[i].name.c_str(), names[i].name.size() + 1);
        at += names[i].name.size() + 1;
        std::uint32_t display_at = static_cast<std::uint32_t>(at);
        std::memcpy(pool + at, names[i].display_name.c_str(), names[i].display_name.size() + 1);
        at += names[i].display_name.size() + 1;
        if (artifact_defs[i].tval != 0) {
            artifact_defs[i].name = name_at;
            artifact_defs[i].display_name = display_at;
        }
    }

    // If the header owns the pool in use, the new block replaces it there and the byte count must
    // change with it. Otherwise own_pool keeps a copy and the block is freed at once.
    data_file_header* header = loaded_data_header(artifact_file);
    if (header != nullptr && header->name_pool == artifact_names) {
        free_memory(header->name_pool);
        header->name_pool = pool;
        header->name_bytes = static_cast<std::uint32_t>(size);
        own_pool.clear();
    } else {
        own_pool.assign(pool, pool + size);
        free_memory(pool);
        pool = own_pool.data();
    }
    artifact_names = pool;
    return 0;
}
