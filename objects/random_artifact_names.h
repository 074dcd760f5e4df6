#pragma once

#include <cstdint>

// Made-up names for random artifacts, drawn letter by letter from the
// trigram statistics of a word list, with a katakana display name.  Every
// draw comes from the random stream the caller has seeded, so one seed
// gives the same names.

inline constexpr int TRIGRAM_SYMBOLS = 27;  // "a" to "z", then no letter / the end
inline constexpr int RANDOM_NAME_LETTERS_MIN = 5;
inline constexpr int RANDOM_NAME_LETTERS_MAX = 9;

extern std::uint16_t trigram_counts[TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS];
extern std::uint16_t trigram_totals[TRIGRAM_SYMBOLS][TRIGRAM_SYMBOLS];

// The first slot the generator adds above the data file's artifacts (their
// count); every slot from it on is named afresh.
extern int first_random_slot;

// Adds the letter statistics of a text to both tables.
void count_name_trigrams(const char* text);

// A new capitalised word of 5 to 9 letters with a vowel, valid until the
// next call.
const char* make_random_name();

// Names every artifact slot (a word is drawn for every slot, also for one
// that keeps its name) and installs a new artifact name pool; 0.
int name_random_artifacts();
