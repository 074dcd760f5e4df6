#pragma once

// Items made or changed by magic: an item conjured into an equipment slot
// for a time, an item changed into a neighbouring kind of its tval, gold
// made at the player's grid, and the curses that blight the worn armour or
// the wielded weapon.

// `slot` an equipment slot 24..36, `kind` an object kind; anything outside
// does nothing.
void conjure_and_wield(int slot, int kind, int duration);
// The player chooses an item of the tval from the pack or the floor.
void transmute_chosen_item(int tval, int level);
void conjure_item_here();
// False when the slot is empty.
bool blight_worn_armour();
bool blight_wielded_weapon();
