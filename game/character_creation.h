#pragma once

#include <cstdint>

#include "game/player_record.h"

// Character creation: the choice screens (sex, race, class, style and, for
// a book style, the spell book), the stats bought with points or rolled
// (with the auto-roller against minimums), the name and the confirmation.
// Escape on any screen starts over from a wiped record; Ctrl-X ends the
// program.

// The whole creation, then the outfit and the starting location.
void create_character();

// One pass; false means start over.
bool run_character_creation();

bool make_choices();
bool ask_sex();
bool ask_race();
bool ask_class();
bool ask_style();
bool ask_spell_book();

bool buy_stats_with_points();
bool roll_character();

// One entry of a choice menu.  Greyed entries are drawn in other colours
// but can still be chosen by letter; only the random pick avoids them.
struct choice_entry {
    bool greyed;
    const char* anchor;  // in the menu's help file
    const char* label;
};

// Draws the entry under the cursor's details beside the menu.
using choice_info_function = void (*)(int index, const choice_entry& entry);

inline constexpr int CHOICE_ESCAPED = 255;

// The lettered menu from row 10 at the column; the chosen index, or
// CHOICE_ESCAPED.
int run_choice_menu(const choice_entry* entries, int count, int column, int width,
                    const char* help_file, choice_info_function info);

// Clears rows 7..9 from column 0.
void clear_choice_rows();

// The auto-roller's state: the minimums it wants (stat scale; 0 accepts
// anything) and its counters, which run on across rerolls of one creation.
inline constexpr std::int64_t AUTO_ROLLER_LIMIT = 1000000;
struct auto_roller_record {
    std::int16_t minimums[STAT_COUNT];
    std::int64_t rolls;
    std::int64_t successes[STAT_COUNT];
};
extern auto_roller_record auto_roller;

// One roll of the auto-roller (roll_base_stats), counted; true when it is
// taken: every stat reached its minimum, or the roll limit was reached.
bool auto_roll_once();
