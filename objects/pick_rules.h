#pragma once

#include <cstdint>
#include <string>

#include "objects/item_record.h"

// The rules that pick up or destroy floor items by themselves.  A rule line
// names its action by leading characters, then optional adjectives, an
// optional class noun and a name pattern, in Japanese or English; the first
// rule an item matches decides what happens to it.

inline constexpr int PICK_RULE_LIMIT = 2048;

// Bits of `action`.
inline constexpr std::uint8_t PICK_ACTION_TAKE = 0x01;
inline constexpr std::uint8_t PICK_ACTION_DESTROY = 0x02;
inline constexpr std::uint8_t PICK_ACTION_ASK = 0x04;

// Bits of `adjectives`.
inline constexpr std::uint32_t PICK_ALL = 0x0001;
inline constexpr std::uint32_t PICK_UNIDENTIFIED = 0x0002;
inline constexpr std::uint32_t PICK_IDENTIFIED = 0x0004;
inline constexpr std::uint32_t PICK_FULLY_IDENTIFIED = 0x0008;
inline constexpr std::uint32_t PICK_UNAWARE = 0x0010;
inline constexpr std::uint32_t PICK_WORTHLESS = 0x0020;
inline constexpr std::uint32_t PICK_NAMELESS = 0x0040;
inline constexpr std::uint32_t PICK_ARTIFACT = 0x0080;
inline constexpr std::uint32_t PICK_EGO = 0x0100;
inline constexpr std::uint32_t PICK_COLLECTING = 0x0200;
inline constexpr std::uint32_t PICK_DICE_BOOSTED = 0x0400;
inline constexpr std::uint32_t PICK_MORE_DICE = 0x0800;
inline constexpr std::uint32_t PICK_UNREADABLE = 0x1000;
inline constexpr std::uint32_t PICK_BOOK_NUMBER = 0x2000;

// Values of `noun`: 0 none, 1 any item, 2 the exact `tval`, 3..10 classes.
inline constexpr std::uint32_t PICK_NOUN_NONE = 0;
inline constexpr std::uint32_t PICK_NOUN_ITEMS = 1;
inline constexpr std::uint32_t PICK_NOUN_TVAL = 2;

struct pick_rule {
    std::string name;         // lower-cased pattern; "^" first: the name starts with the rest
    std::string inscription;  // the text after "#"
    bool has_inscription = false;
    std::uint8_t action = 0;
    std::uint32_t adjectives = 0;
    std::uint32_t noun = 0;
    std::uint8_t tval = 0;  // for PICK_NOUN_TVAL
    std::uint8_t book = 0;  // sval named by the book adjective
    std::int16_t dice = 0;  // N of "more than N dice"
};

extern pick_rule pick_rules[PICK_RULE_LIMIT];
extern int pick_rule_count;

// False when the line holds nothing but action characters and an
// inscription.
bool parse_pick_rule(pick_rule& rule, const char* line);
// The same pattern, adjectives, noun, tval, book and dice.
bool same_pick_rule(const pick_rule& a, const pick_rule& b);
// Appends a parsed rule: 1 when the list is full, else 0 (rejected lines and
// duplicates are dropped).
int append_pick_rule(const char* line);
void clear_pick_rules();

// The first rule the item matches, or -1; gold matches none.
int find_pick_rule(const item& object);
// A rule matches and destroys it.
bool test_autodestroy_rule(const item& object);

// The actions on a floor item (an item_list index): true when it was taken,
// or destroyed.
bool pick_up_by_rule(int index);
bool destroy_by_rule(int index);
