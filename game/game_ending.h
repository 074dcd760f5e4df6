#pragma once

#include <cstddef>
#include <ctime>

// The end of every game: a living character is put away and told where it
// would rank; a dead or retired one gets its tombstone, its score entry and
// the menu for looking back.

// When the death path began; the tombstone and the score entry show it.
extern std::time_t death_time;

void finish_game();
void run_death_menu();

// The crown for a winner who retires: depth 0, "Ripe Old Age", experience
// and level at their maxima, and the winner's gold.
void retire_winner();
void show_tombstone();
void identify_all_at_death();
void show_death_info();
void examine_items_at_death();

// Centres text in a 31-column field; longer text is cut to it between
// characters.
void center_tombstone_text(char* out, std::size_t size, const char* text);
