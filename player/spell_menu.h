#pragma once

#include "objects/item_record.h"

// The menu that picks a spell of a book or a power of an item, shared by
// casting, studying, item use, missiles and traps.
//
// Returns 1 when a spell was chosen (*spell holds it), 0 when nothing was,
// and -2 for a book when the class casts nothing (*spell untouched).  After
// 0, *spell is -1 for a cancelled menu and -2 when nothing in the item
// qualified.  Mode 0 with an item that is not a book chooses a power at
// random without asking; for a book, mode is spell_learnable's mode.
int choose_spell_or_power(int* spell, const char* verb, const item& object, int mode);

// The noun and the casting verb of an item class ("呪文"/"唱える", ...).
const char* spell_noun_for(int tval);
const char* spell_verb_for(int tval);
