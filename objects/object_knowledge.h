#pragma once

#include <cstdint>

#include "objects/item_record.h"

// What the player knows of items, artifacts and egos.  Each item keeps the
// flags it is known to have, may have and is known to lack; what is learned
// about an identified artifact or ego goes into its record and so carries
// over to every item of it.  Learning at all needs "variant_learn_id",
// guessing "variant_guess_id", learning by use "variant_usage_id".

// One artifact's or ego's knowledge, nine words as the savefile holds them.
struct knowledge_record {
    std::uint32_t has[item_flag_words];           // learned as had
    std::uint32_t random_power[item_flag_words];  // random-power bits seen, not among `has`
    std::uint32_t lacks[item_flag_words];         // learned as lacked
};
static_assert(sizeof(knowledge_record) == 36);

// Indexed by `name1` and `name2` (bytes, so 256 each).
inline constexpr int KNOWLEDGE_RECORD_COUNT = 256;
extern knowledge_record artifact_knowledge[KNOWLEDGE_RECORD_COUNT];
extern knowledge_record ego_knowledge[KNOWLEDGE_RECORD_COUNT];

// Forgets every artifact and ego record (a new character).
void clear_knowledge_records();

void refresh_item_knowledge(item& object);
void learn_item_has_flags(item& object, const std::uint32_t flags[item_flag_words]);
void learn_item_lacks_flags(item& object, const std::uint32_t flags[item_flag_words]);
void note_item_may_have_flags(item& object, const std::uint32_t flags[item_flag_words]);
void clear_item_maybe_flags(item& object);
void clear_item_knowledge(item& object);
// Takes the item's maybe bits out of every carried item's maybe words (the
// item's own included): it is leaving the player's hands.
void clear_maybe_flags_elsewhere(const item& object);

void learn_by_elimination();
void learn_by_elimination_equipped(const std::uint32_t flags[item_flag_words]);
// A carried slot, or -index for an item_list item.
void learn_and_show_item_flags(int slot, const std::uint32_t flags[item_flag_words]);

// An effect of these flags was seen while the player wore equipment.
void observe_equipment_effect(const std::uint32_t flags[item_flag_words]);
void learn_equipment_lacks_flags(const std::uint32_t flags[item_flag_words]);
void learn_all_item_flags(item& object);

void make_item_known(item& object);
void give_item_feeling(item& object);
void make_kind_aware(item& object);
void mark_kind_tried(item& object);
void guess_item_ego(item& object);
// A carried slot, or -index for an item_list item.
void learn_item_by_usage(int slot);

// The carried slot or list item named by a slot number; null when it names
// nothing.
item* item_at_slot(int slot);
