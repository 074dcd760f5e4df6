#pragma once

// The player's spell commands: browse a book ('b'), study from it ('G') and
// cast, pray, sing or apply a rune ('m'), and the cast itself with its mana
// and failure, which the turn loop also uses to sustain a song.

void browse_book();
void study_book();
void cast_from_book();

// Casts the spell at the casting level; the noun and verb fill the messages.
void cast_power(int spell, int level, const char* verb, const char* noun);

// The turn loop's upkeep of `current_song`: casts it once more.
void sustain_current_song();
