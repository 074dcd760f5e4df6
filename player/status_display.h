#pragma once

#include <cstddef>

// The character's state on the main terminal: with "show_sidebar" a panel
// of 13 columns left of the map plus one status line at the bottom, without
// it two compact lines at the bottom.  Each field has its own routine (the
// workers of the redraw bits); all draw into the active terminal.

inline constexpr int SIDEBAR_WIDTH = 13;
inline constexpr int STAT_TEXT_SIZE = 8;

// "    %2d" up to 18, " 18/%02d" up to 18/99, "18/%03d" from 18/100.
void format_stat_value(int value, char* buffer);

// Blanks the 13 sidebar columns at the position and writes the text (cut
// to fit them) in light blue.
void put_status_field(const char* text, int row, int column);

// The specialty title of the player's class in a style, with a school book
// (0 or more counts).  The short form starts from the class's name; the
// long form gives fuller names where a style has one.
void get_specialty_title(char* buffer, std::size_t size, int style, int school_book, bool long_form,
                         bool short_form);

void show_race_lines();  // race and specialty, sidebar only
void show_title_line();  // sidebar only
void show_level_field();
void show_experience_field();
void show_gold_field();
void show_stat_line(int stat);
void show_armour_field();
void show_hit_points_field();
void show_mana_field();
void show_depth_field();
void show_monster_health_bar();  // sidebar only
void show_cut_field();
void show_stun_field();
void show_hunger_field();
void show_blind_field();
void show_confused_field();
void show_afraid_field();
void show_poisoned_field();
void show_state_field();
void show_speed_field();
void show_study_field();

void show_main_status_panel();
void show_bottom_status_line();
