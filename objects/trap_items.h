#pragma once

#include "objects/item_record.h"

// The bookkeeping of items that load a trap, shared by traps that the player
// and that monsters set off: a device's charges and the stack it splits, a
// launcher's multiplier and the power an item or rune stone releases.

inline constexpr int TRAP_TV_SHOT = 16;
inline constexpr int TRAP_TV_BOLT = 18;
inline constexpr int TRAP_TV_BOW = 19;
inline constexpr int TRAP_TV_HAFTED = 21;
inline constexpr int TRAP_TV_SWORD = 23;
inline constexpr int TRAP_TV_DRAG_ARMOR = 38;
inline constexpr int TRAP_TV_STAFF = 55;
inline constexpr int TRAP_TV_WAND = 65;
inline constexpr int TRAP_TV_ROD = 66;
inline constexpr int TRAP_TV_SCROLL = 70;
inline constexpr int TRAP_TV_POTION = 75;
inline constexpr int TRAP_TV_FLASK = 77;
inline constexpr int TRAP_TV_FOOD = 80;
inline constexpr int TRAP_TV_RUNE_STONE = 93;
// Food from this sval up is not eaten by a trap.
inline constexpr int TRAP_FIRST_INEDIBLE_FOOD_SVAL = 32;

// The launcher's multiplier by its sval, plus its pval with MIGHT.
int trap_launcher_multiplier(const item& launcher);

// A random power of the item (traps choose without asking); -1 for none.
void choose_trap_item_power(const item& object, int* spell);

// One of the rune's spells, as if the player had only this rune at hand;
// -1 when it lists none.
void choose_trap_rune_spell(const item& rune, int* spell);

// A staff or wand of the pile spends a charge and may split off the used
// item; false (nothing done) when it has no charge left.
bool spend_trap_device_charge(int object_index, int y, int x, int* spell);

// A rod or dragon armour of the pile is used when it is not charging (or
// only partly); the used one may split off with the new timeout.
void spend_trap_timed_device(int object_index, int y, int x, int* spell);

// Counts a use of the kind, at most 32767.
void count_trap_kind_use(int kind);

// The trap at the grid is spent: it turns into what disarming leaves.
void use_up_trap(int y, int x);

// Takes one piece off the pile item and drops it near the grid, where it may
// break as a thrown one would.
void drop_one_trap_piece(int object_index, int y, int x);

// One piece of the pile item is used up; the trap goes with the last item of
// its pile.
void use_up_one_trap_piece(int object_index, int y, int x);
