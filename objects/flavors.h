#pragma once

#include <cstdint>

#include "data/object_defs.h"

// Flavors: unaware rings, amulets, staffs, wands, rods, mushrooms, potions
// and scrolls show a flavor in place of their name, scrolls a made-up title.
// The bindings and titles come from `flavor_seed` alone, so they are rebuilt
// equal at every start and never saved.

inline constexpr int SCROLL_TITLE_SIZE = 48;  // 47 bytes and the terminator
inline constexpr int TITLE_SYLLABLE_COUNT = 158;

// Katakana titles indexed by a scroll kind's sval, and their romanised forms
// (which keep the titles apart).
extern char scroll_titles[SCROLL_TITLE_COUNT][SCROLL_TITLE_SIZE];
extern char scroll_titles_romanised[SCROLL_TITLE_COUNT][SCROLL_TITLE_SIZE];
extern const char* const title_syllables[TITLE_SYLLABLE_COUNT];

// Binds the flavors and makes the titles in the quick stream seeded with
// `flavor_seed`; the normal stream is left as it was.  Ends the program when
// a tval has fewer free flavors than kinds needing one.
void assign_all_flavors();
void assign_fixed_flavours();
void assign_flavors_for_tval(int tval);

// Every terrain, kind, flavor and race glyph back to its data-file default,
// every tval colour to 1, then "graf.prf" (graphics) or "font.prf" (text).
void restore_default_glyphs();
