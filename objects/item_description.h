#pragma once

#include <cstdint>

#include "objects/item_record.h"

// The Japanese description of an item: its weight, what its flags do in one
// of three certainties, its curse, what using it does, and what is still to
// learn.  Everything goes through the current text output function, so the
// same writer serves the screen, the object-recall window and the dump.

// Modes of write_item_description.
inline constexpr int DESCRIBE_ALL = 1;    // everything (all flags learned, spoilers)
inline constexpr int DESCRIBE_KNOWN = 2;  // what the player knows
inline constexpr int DESCRIBE_DUMP = 3;   // the character dump's short form

// Certainties of describe_flag_words.
inline constexpr int CERTAINTY_HAS = 1;
inline constexpr int CERTAINTY_MAYBE = 2;
inline constexpr int CERTAINTY_LACKS = 3;

void write_item_description(item& object, int mode);

// One sentence for each flag category with a set bit; whether anything was
// written.
bool describe_flag_words(const std::uint32_t flags[item_flag_words], int certainty);
// The flags as had, on a screen of their own over the saved one, until a key.
void show_flag_words_screen(const std::uint32_t flags[item_flag_words]);

// A flag bit (word 0..2) and the name a category gives it.
struct flag_name {
    std::uint8_t word;
    std::uint32_t bit;
    const char* name;
};

// Appends the names of the set bits, in table order, to out[count..];
// returns the new count (never above `capacity`).
int collect_flag_names(const std::uint32_t flags[item_flag_words], const flag_name* table,
                       int table_size, const char** out, int count, int capacity);
// Opening, the names joined by "、", closing; nothing when there are none.
void append_name_list(const char* opening, const char* const* names, int count,
                      std::uint8_t colour, const char* closing);

// The full description on the screen below the item's name; the caller saves
// the screen around it and reads the key.
void show_item_info(item& object);
// Row 0 cleared and the item's full name written there.
void show_item_name_header(const item& object);
// The object-recall window's text (the active terminal).
void show_item_recall(item& object);
// The dump's short form, indented under the item's name line.
void write_item_info_to_dump(item& object);

// A made-up item of the artifact (knowledge browsers, spoilers); false when
// the artifact has no name or its kind does not exist.
bool make_artifact_item(item& object, int artifact);
