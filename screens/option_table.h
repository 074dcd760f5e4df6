#pragma once

#include <array>
#include <cstdint>

#include "support/option_words.h"

// The option table: names, descriptions, defaults, the menu pages and the
// window-flag names (the option numbers are in support/option_words.h).

constexpr int OPTION_PAGE_COUNT = 7;
constexpr int OPTION_PAGE_SIZE = 20;
constexpr std::uint8_t OPTION_PAGE_END = 255;  // unused entry of a page

// Indexed by option number; null for a number without a name.
extern const std::array<const char*, OPTION_COUNT> option_names;
// Indexed by option number; null for a number without a name, "" for a
// named option that has no description.
extern const std::array<const char*, OPTION_COUNT> option_descriptions;
// Copied into the option bytes at start-up.
extern const std::array<std::uint8_t, OPTION_COUNT> option_defaults;

// The seven menu pages in display order; unused entries are OPTION_PAGE_END.
extern const std::uint8_t option_pages[OPTION_PAGE_COUNT][OPTION_PAGE_SIZE];
extern const char* const option_page_titles[OPTION_PAGE_COUNT];

// Indexed by window-flag bit; null for a bit without a name.
extern const char* const window_flag_names[WINDOW_FLAG_COUNT];
