#pragma once

#include <cstdint>

#include "data/object_flag_bits.h"
#include "objects/item_record.h"

// Which flags an item has: the three object flag words (FLAGn_ bits of
// data/object_flag_bits.h) of its kind, artifact, ego and random power.

// Which words extract_item_flags gives.
enum item_flag_mode : int {
    FLAG_MODE_REAL = 1,         // what the item has
    FLAG_MODE_KNOWN = 2,        // what the player knows it has
    FLAG_MODE_INSCRIPTION = 3,  // for "%" in inscriptions
};

// Random-power families 1..14 of `power_kind`; 16 and above name a rune.
inline constexpr int POWER_FAMILY_COUNT = 14;
inline constexpr int RUNE_POWER_BASE = 16;

struct power_family {
    std::uint8_t word;       // 0..2
    std::uint8_t base_bit;   // 0..31
    std::uint8_t count;      // members
    std::uint8_t text_code;  // the feeling code that names the family
};
// Index 0 is no family.
extern const power_family power_families[POWER_FAMILY_COUNT + 1];

// Each writes three words.  An item without a kind gives zeros.
void extract_item_flags(int mode, item& object, std::uint32_t flags[item_flag_words]);
void get_item_flags(const item& object, std::uint32_t flags[item_flag_words]);
// Refreshes the item's knowledge first, then gives its has words.
void get_known_item_flags(item& object, std::uint32_t flags[item_flag_words]);
void get_item_flags_for_inscription(const item& object, std::uint32_t flags[item_flag_words]);

// The bits of the item's random power or rune only (zeros for none, and for
// a family member whose bit would lie past bit 31).
void get_item_power_flags(const item& object, std::uint32_t flags[item_flag_words]);

// Tests of the real flags (mode 1) of one word.
bool item_has_flag(const item& object, int word, std::uint32_t bit);
