#pragma once

// The recall text of a monster race: a paragraph that grows with what the
// player has learned of it.  It is composed from a copy of the race's lore
// (the lore itself is never changed here) and written through emit_text, so
// the same text goes to the main screen, the recall sub-window or a file.

#include "monsters/race_lore.h"

// Writes the whole text through the current text output function.  In
// spoiler mode everything is known and the kill history, experience and
// armour sections are left out.
void compose_monster_recall(int race, bool spoilers);

// The sections, each on the lore copy (the description needs only the race).
void recall_print_kills(int race, const race_lore& lore);
void recall_print_description(int race);
void recall_print_kind(int race, const race_lore& lore);
void recall_print_experience(int race, const race_lore& lore);
void recall_print_spells(int race, const race_lore& lore);
void recall_print_armour(int race, const race_lore& lore);
void recall_print_abilities(int race, const race_lore& lore);
void recall_print_drops(int race, const race_lore& lore);
void recall_print_blows(int race, const race_lore& lore);

// Everything the race could teach, written into the copy.
void fill_complete_lore(int race, race_lore& lore);

// The knowledge thresholds.
bool recall_knows_armour(int race, const race_lore& lore);
bool recall_knows_blow_damage(int race, const race_lore& lore, int slot);

// On the main screen: clears from row 1, writes the text wrapped from row 1
// and the title on row 0; the cursor is left after the title.
void show_race_recall(int race);
// Into the active terminal (the recall sub-window): clears every row, then
// the text from row 1 and the title.
void show_race_recall_in_window(int race);
// Row 0: the race's name and its default and current glyphs.
void print_recall_title(int race);
