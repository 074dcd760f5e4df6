#pragma once

#include "objects/item_record.h"

// The commands that consume, discharge or activate items.  Each picks its
// item with choose_item, one of the item's powers at random, and has the
// spell interpreter apply it at level 0; around that they test the device
// skill, spend charges, split stacks whose members came to differ, teach the
// kind by use and use the item up.

void eat_item();          // E
void quaff_item();        // q
void read_item();         // r
void use_staff_item();    // u
void aim_wand_item();     // a
void zap_rod_item();      // z
void activate_item();     // A
void apply_runestone();   // y

// Ready: no recharge running, or part of the stack is ready.
bool test_rod_charged(const item& object);
// Known, ready as a rod is, and has ACTIVATE.
bool test_activatable(const item& object);

// The weapon-style numbers whose ID benefit helps with a device.
inline constexpr int STYLE_AMULET = 20;
inline constexpr int STYLE_RING = 21;
inline constexpr int STYLE_WAND = 22;
inline constexpr int STYLE_STAFF = 23;

// How many style entries give the player the ID benefit with the style.
int count_id_style_benefits(int style);

// The device skill test at this chance (skill less level, benefits
// applied): a chance below 3 is raised to 3 one time in (4 - chance), a
// STATIC room (when checked) makes it 3, and the use fails below 3 or when
// random_below(chance) is below 2.  A failure shows the text.
bool pass_device_test(int chance, bool check_static, const char* fail_text);
