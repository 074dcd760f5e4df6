#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/item_record.h"

// The Japanese name the player sees for an item, shaped by what the player
// knows of it.  Mode 0 is the bare name, 1 adds dice and bonuses, 2 charges,
// pval abilities and charging, 3 the rune, the inscription and the status
// in braces.

// Callers pass buffers of at least this many bytes; a name is at most 79
// bytes and never ends inside a double-byte character.
inline constexpr int ITEM_NAME_SIZE = 80;
inline constexpr int ITEM_NAME_MAX_BYTES = 79;

// Feeling codes of `discount_code` named by feeling_text.
inline constexpr int FEELING_CODE_FIRST = 100;  // shows nothing
inline constexpr int FEELING_CODE_LAST = 128;

// Writes the name into buffer; never more than size bytes (the terminator
// included), and never more than 79 bytes of text.
void build_item_name(char* buffer, std::size_t size, const item& object, bool with_quantity,
                     int mode);
// The same for a copy with IDENT_SHOWN set: the true name in full.
void build_known_item_name(char* buffer, std::size_t size, const item& object, bool with_quantity,
                           int mode);

// The counter word placed after a quantity ("本", "個", ...).
const char* counter_word_for(const item& object);

// The text of a feeling code 101..128; empty for any other code.
const char* feeling_text(int code);

// The inscription with "%all" replaced by the summary of the flags the player
// knows the item has and every other "%" by the summary of its inscription
// flags; cut to size bytes on a character boundary.
void expand_inscription(char* out, std::size_t size, const item& object);

// Writes the flag summary of three words ("+腕r火;麻", a single blank when
// empty); out holds at least FLAG_SUMMARY_SIZE bytes.
inline constexpr int FLAG_SUMMARY_SIZE = 256;
void build_flag_summary(char* out, const std::uint32_t flags[item_flag_words]);
