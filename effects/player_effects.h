#pragma once

#include "objects/item_record.h"

// The small effects that act on the player himself: healing, glyphs and
// placed terrain, stat drain, restoration and gain with their messages,
// identifying the pack, lifting curses, lost experience, the self-knowledge
// screen, forgetting and the word of recall.

// The six texts by stat (STR, INT, WIS, DEX, CON, CHR) that fill
// "...%sなった..." messages.
extern const char* const stat_gain_words[6];
extern const char* const stat_loss_words[6];

// The warding glyph's terrain number.
inline constexpr int TERRAIN_GLYPH = 3;

// False when already at full hit points.
bool heal_player_hp(int amount);

// The glyph on the player's grid; refused (with one message for every
// reason) on ground without DROP, PERMANENT ground, a trap or any item.
void place_glyph_here();
// The same refusals and change on the grid next to the player in a keypad
// direction, with the given terrain.
void place_terrain_adjacent(int terrain, int direction);

// A sustained stat only seems to drop (true); otherwise the current value is
// lowered, false when it could not go lower.
bool drain_stat_with_message(int stat);
bool mend_stat_with_message(int stat);
// Mends, then raises; one message telling the better of the two.
bool gain_stat_with_message(int stat);

void identify_whole_pack();
void lift_curse_from_item(item& object);
// Numbers of worn items uncursed.
int lift_light_curses();
int lift_all_curses();

bool regain_lost_experience();
void show_self_knowledge();
// Always true.
bool forget_knowledge();
void toggle_recall();
