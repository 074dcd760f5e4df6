#pragma once

#include <cstdint>

// The one interpreter of spell records (spell_defs): every spell, prayer,
// song, rune power and item power.  `spell` is a spell_defs index and
// `level` the casting level (0 allowed).
//
// The cancellable flag belongs to the caller, who sets it to 1 before the
// call.  Each part clears it as soon as it has acted; a prompt refused while
// it is still 1 ends the call, and the caller, seeing 1 afterwards, treats
// the use as cancelled (the turn is spent, not the mana, charge or item).
// After something has acted a refused direction aims at the player's own
// grid and a refused item prompt skips that one effect.

// The message, then the flag effects, the blows and the action.  True when
// the player noticed anything.
bool cast_spell_effect(int spell, int level, std::uint8_t* cancellable);

bool apply_spell_flags(int spell, int level, std::uint8_t* cancellable);
// False when cancelled.
bool apply_spell_blows(int spell, int level, std::uint8_t* cancellable);
// False for no action or a refused direction; the summons report whether
// anything came.
bool apply_spell_action(int spell, int level, std::uint8_t* cancellable);

// Eaten and drunk items: the message and the flag effects, then each blow
// lands on the player himself (breaths and spits may be aimed away).
bool apply_spell_to_self(int spell, int level, std::uint8_t* cancellable);

// The damage of one blow before the shape's own additions: the bonus, grown
// by 25 a die at level 0 (or the level a die) when the dice have no sides,
// plus the dice roll when both are set.
int spell_blow_damage(int count, int sides, int bonus, int level);
