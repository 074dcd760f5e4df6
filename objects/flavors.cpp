/*
 * Binds flavors to object kinds, makes up the scroll titles, and resets glyphs and colours to
 * their defaults. assign_all_flavors runs everything random inside one seeded stream: fixed
 * flavors first, then a random pick for each flavored tval, then the titles. Since all steps draw
 * from that stream, the order of the tvals, of the table rows and of the draws decides the result,
 * and changing any of them changes the flavors and titles a given seed yields. Bindings are kept
 * in the kinds' flavor numbers, where 0 means none yet.
 */
#include "objects/flavors.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "level/display_modes.h"
#include "screens/pref_file.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/random.h"

char scroll_titles[SCROLL_TITLE_COUNT][SCROLL_TITLE_SIZE];
char scroll_titles_romanised[SCROLL_TITLE_COUNT][SCROLL_TITLE_SIZE];

// clang-format off
const char* const title_syllables[TITLE_SYLLABLE_COUNT] = {
    "a",    "ab",   "ag",   "aks",  "ala",  "an",   "ankh", "app",  "arg",  "arze", "ash",  "aus",  "ban",
    "bar",  "bat",  "bek",  "bie",  "bin",  "bit",  "bjor", "blu",  "bot",  "bu",   "byt",  "comp", "con",
    "cos",  "cre",  "dalf", "dan",  "den",  "der",  "doe",  "dok",  "eep",  "el",   "eng",  "er",   "ere",
    "erk",  "esh",  "evs",  "fa",   "fid",  "flit", "for",  "fri",  "fu",   "gan",  "gar",  "glen", "gop",
    "gre",  "ha",   "he",   "hyd",  "i",    "ing",  "ion",  "ip",   "ish",  "it",   "ite",  "iv",   "jo",
    "kho",  "kli",  "klis", "la",   "lech", "man",  "mar",  "me",   "mi",   "mic",  "mik",  "mon",  "mung",
    "mur",  "nag",  "nej",  "nelg", "nep",  "ner",  "nes",  "nis",  "nih",  "nin",  "o",    "od",   "ood",
    "org",  "orn",  "ox",   "oxy",  "pay",  "pet",  "ple",  "plu",  "po",   "pot",  "prok", "re",   "rea",
    "rhov", "ri",   "ro",   "rog",  "rok",  "rol",  "sa",   "san",  "sat",  "see",  "sef",  "seh",  "shu",
    "ski",  "sna",  "sne",  "snik", "sno",  "so",   "sol",  "sri",  "sta",  "sun",  "ta",   "tab",  "tem",
    "ther", "ti",   "tox",  "trol", "tue",  "turs", "u",    "ulk",  "um",   "un",   "uni",  "ur",   "val",
    "viv",  "vly",  "vom",  "wah",  "wed",  "werg", "wex",  "whon", "wun",  "x",    "yerg", "yp",   "zun",
    "tri",  "blaa",
};
// clang-format on

namespace {

constexpr int TV_LIGHT = 39;
constexpr int TV_FOOD = 80;
constexpr int UNFLAVORED_SVAL_FROM = 32;
// A title with its leading blank stays within this many bytes.
constexpr std::size_t TITLE_WIDTH = 15;
constexpr std::size_t PREFIX_KEPT_APART = 4;

// Rings, amulets, staffs, wands, rods, food, potions, scrolls.
constexpr int FLAVORED_TVALS[] = {45, 40, 55, 65, 66, 80, 75, 70};

// Zero while the tables are not loaded, which makes the loops over kinds run no times.
int kind_count()
{
    return (object_defs && limits_record) ? limits_record->kind_count : 0;
}

int flavor_count()
{
    return (flavor_defs && limits_record) ? limits_record->flavor_count : 0;
}

// Copies within size bytes, never cutting a double-byte character.
void copy_whole_characters(char* out, const char* source, std::size_t size)
{
    std::size_t n = 0;
    while (source[n] != '\0') {
        std::size_t step =
            (is_sjis_lead_byte(static_cast<unsigned char>(source[n])) && source[n + 1] != '\0') ? 2
                                                                                                : 1;
        // One byte is reserved for the terminator. With size 48, a two-byte character starting at
        // offset 46 would end at 48, past the 47 allowed, so it is dropped whole.
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(out, source, n);
    out[n] = '\0';
}

// Adds words of one syllable (30 in 100) or two until the next one does not fit. The longest
// syllable has 4 letters, so a word takes at most 8 bytes plus its blank, and the first one fits
// every time: a title is not empty.
void make_title(char* title)
{
    title[0] = '\0';
    std::size_t length = 0;
    for (;;) {
        char word[16] = "";
        int syllables = random_below(100) < 30 ? 1 : 2;
        for (int s = 0; s < syllables; ++s)
            std::strcat(word, title_syllables[random_below(TITLE_SYLLABLE_COUNT)]);
        std::size_t word_length = std::strlen(word);
        // Counts the blank before the word: at length 10 a 4-letter word ends at 15 and is kept,
        // while a 5-letter word would end at 16 and finishes the title.
        if (length + word_length + 1 > TITLE_WIDTH) return;
        title[length++] = ' ';
        // The extra byte copies the terminator, so the title is a complete string whenever the
        // test above returns.
        std::memcpy(title + length, word, word_length + 1);
        length += word_length;
    }
}

void make_scroll_titles()
{
    for (int i = 0; i < SCROLL_TITLE_COUNT; ++i) {
        bool repeated;
        do {
            char title[TITLE_WIDTH + 1];
            make_title(title);
            const char* romanised = title[0] == ' ' ? title + 1 : title;
            copy_whole_characters(scroll_titles_romanised[i], romanised, SCROLL_TITLE_SIZE);
            copy_whole_characters(scroll_titles[i], transliterate_to_katakana(romanised),
                                  SCROLL_TITLE_SIZE);
            repeated = false;
            for (int j = 0; j < i && !repeated; ++j) {
                // Only the first four bytes are compared, so titles starting "foran" and "forash"
                // clash on "fora" and the later one is drawn again. The rejected draws still
                // advance the stream.
                if (std::strncmp(scroll_titles_romanised[i], scroll_titles_romanised[j],
                                 PREFIX_KEPT_APART) == 0)
                    repeated = true;
            }
        } while (repeated);
    }
}

}  // namespace

void assign_fixed_flavours()
{
    // Row 0 is skipped because flavor number 0 stands for "no flavor" in a kind.
    for (int f = 1; f < flavor_count(); ++f) {
        const flavor_def& flavor = flavor_defs[f];
        if (flavor.sval == free_flavor_sval) continue;
        for (int k = 1; k < kind_count(); ++k) {
            object_def& kind = object_defs[k];
            if (kind.tval == flavor.tval && kind.sval == flavor.sval)
                kind.flavor = static_cast<std::uint16_t>(f);
        }
    }
}

// Gives each kind of the tval that has no flavor a random free one. Fixed flavors must be bound
// before this, since a kind is passed over only once its flavor is nonzero.
void assign_flavors_for_tval(int tval)
{
    int free = 0;
    for (int f = 1; f < flavor_count(); ++f) {
        if (flavor_defs[f].tval == tval && flavor_defs[f].sval == free_flavor_sval) free++;
    }
    for (int k = 0; k < kind_count(); ++k) {
        object_def& kind = object_defs[k];
        if (kind.tval != tval || kind.flavor != 0) continue;
        // Food and lights share their tval with kinds that take no flavor; those have svals of 32
        // and up.
        if ((tval == TV_FOOD || tval == TV_LIGHT) && kind.sval >= UNFLAVORED_SVAL_FROM) continue;
        if (free == 0) quit_formatted("Not enough flavors for tval %d.", tval);
        int choice = static_cast<int>(random_below(static_cast<std::uint32_t>(free)));
        for (int f = 1; f < flavor_count(); ++f) {
            flavor_def& flavor = flavor_defs[f];
            if (flavor.tval != tval || flavor.sval != free_flavor_sval) continue;
            // Counts down over the free flavors only: with 3 free and choice 1, the first free row
            // is skipped and the second is taken.
            if (choice-- > 0) continue;
            kind.flavor = static_cast<std::uint16_t>(f);
            // Writing the kind's sval marks the flavor as taken. Without it a later kind could
            // draw the same row, and the count in free would no longer match the table.
            flavor.sval = kind.sval;
            break;
        }
        free--;
    }
}

void assign_all_flavors()
{
    // The returned state must reach stop_quick_random, or the game would go on drawing from the
    // seeded stream.
    quick_random_saved saved = start_quick_random(flavor_seed);
    assign_fixed_flavours();
    for (int tval : FLAVORED_TVALS) assign_flavors_for_tval(tval);
    make_scroll_titles();
    stop_quick_random(saved);
}

void restore_default_glyphs()
{
    if (limits_record) {
        if (terrain_defs) {
            for (int i = 0; i < limits_record->terrain_count; ++i) {
                terrain_defs[i].colour = terrain_defs[i].default_colour;
                terrain_defs[i].symbol = terrain_defs[i].default_symbol;
            }
        }
        for (int i = 0; i < kind_count(); ++i) {
            object_defs[i].colour = object_defs[i].default_colour;
            object_defs[i].symbol = object_defs[i].default_symbol;
        }
        for (int i = 0; i < flavor_count(); ++i) {
            flavor_defs[i].colour = flavor_defs[i].default_colour;
            flavor_defs[i].symbol = flavor_defs[i].default_symbol;
        }
        if (monster_defs) {
            for (int i = 0; i < limits_record->race_count; ++i) {
                monster_defs[i].colour = monster_defs[i].default_colour;
                monster_defs[i].symbol = monster_defs[i].default_symbol;
            }
        }
    }
    for (std::uint8_t& colour : tval_colours) colour = 1;
    // Applied last, so that the file's settings are not overwritten by the defaults above.
    apply_pref_file(graphics_mode_active ? "graf.prf" : "font.prf");
}
