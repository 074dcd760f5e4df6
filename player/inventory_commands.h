#pragma once

#include "objects/item_record.h"

// The commands that look at and rearrange what the player carries.  Each
// picks its item with choose_item and sets `command_energy` when it takes
// time; the store calls the same functions.

void list_pack_command();
void list_equipment_command();
void wear_command();
void take_off_command();
void drop_command();
void destroy_item_command();
void examine_item();
void uninscribe_item();
void inscribe_item();
void refill_light_or_bottle();

// The item filters of these commands.
bool test_wearable(const item& object);
bool test_lamp_fuel(const item& object);
bool test_spare_torch(const item& object);
bool test_refillable(const item& object);
bool test_pourable(const item& object);
