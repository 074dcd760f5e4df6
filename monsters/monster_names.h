#pragma once

#include <cstddef>

#include "monsters/monster_record.h"

// The text by which a monster is named in messages.

// Bits of the mode.
inline constexpr int NAME_OBJECTIVE = 0x01;  // with NAME_POSSESSIVE: reflexive; alone: object form
inline constexpr int NAME_POSSESSIVE = 0x02;
inline constexpr int NAME_INDEFINITE_UNSEEN = 0x04;  // unseen: the indefinite pronouns
inline constexpr int NAME_INDEFINITE_SEEN = 0x08;    // seen, not unique: the indefinite prefix
inline constexpr int NAME_PRONOUN_UNSEEN = 0x10;     // unseen: the gendered pronoun
inline constexpr int NAME_PRONOUN_SEEN = 0x20;       // seen: the gendered pronoun
inline constexpr int NAME_ASSUME_UNSEEN = 0x40;
inline constexpr int NAME_ASSUME_SEEN = 0x80;
// Usual combinations.
inline constexpr int NAME_PLAIN = 0x00;
inline constexpr int NAME_POSSESSIVE_PRONOUN = 0x22;
inline constexpr int NAME_KILLER = 0x88;

// Room for any name with its endings.
inline constexpr std::size_t MONSTER_NAME_SIZE = 80;

// Writes the name into buffer (size bytes, the terminator included); a name
// that does not fit is cut before the first character that would not fit
// whole.  Nothing is written when size is 0.
void name_monster(char* buffer, std::size_t size, const monster& creature, int mode);
