#pragma once

#include "objects/item_record.h"

// Actions on terrain next to the player, and the item tests they share.

// The item's real flags include THROWING.
bool test_throwing_flag(const item& object);
