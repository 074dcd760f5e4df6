#pragma once

#include <cstdint>

#include "objects/item_record.h"

// Random objects: a kind drawn from the kind allocation table by depth, the
// item made from it, its magic level rolled, an artifact or an ego put on it,
// and the level's rating raised by what was made.  Gold too.

// Set by monster death around its drops (0 when none): the race whose drop
// is made, a coin metal forced on the next gold, and a mushroom to make
// (sval + 1, or negative for any mushroom).
extern std::int16_t drop_race;
extern std::int16_t forced_coin_type;
extern std::int16_t forced_mushroom;

// Accepts or refuses a kind for allocation; null accepts every kind.
extern bool (*kind_filter_hook)(int kind);
// Recomputes every kind row's filtered chance from `kind_filter_hook`.
void apply_kind_filter();
// Installs a hook (null removes it) and applies it.
void set_kind_filter(bool (*hook)(int kind));

// A kind for the level (sometimes boosted deeper, two thirds of the time the
// deeper of two or three draws); 0 when nothing can be drawn.
int pick_kind(int level);

// Makes a random item at `object_generation_depth`; false when no kind
// could be drawn (or a forced mushroom is not allowed).
bool create_random_item(item& object, bool good, bool great);

// The magic step for an item already made from its kind: power, artifact
// tries, the bonuses of its class and an ego.
void roll_item_magic(item& object, int level, bool artifacts_allowed, bool good, bool great);

// An ego of the item's tval and sval for the player's depth; false when the
// item already is an artifact or ego item, or no ego fits.
bool pick_ego(item& object, bool cursed, bool great);

// The special artifacts (1..15) make the item from their own kind; the
// others (16 and up) go only on an item of their tval and sval.  Never on
// the surface nor with "adult_no_artifacts"; never one already made.
bool try_special_artifact(item& object);
bool try_artifact(item& object);

// Coins of a metal drawn for `object_generation_depth` (forced by
// `forced_coin_type`); false only when the coin kind does not exist.
bool create_gold_item(item& object);

// With "cheat_peek", tells the player what was made.
void announce_created_item(const item& object);

// Kind filters.
bool kind_is_mushroom(int kind);
bool kind_counts_as_good(int kind);

// The kind's automatic inscription, when the kind is aware or with
// "cheat_auto".
void take_default_inscription(item& object);

// Adds to `level_rating`, held to its 16 bits.
void raise_level_rating(int amount);

