#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "objects/item_record.h"

// A small object world for the knowledge, flavor and value tests: kinds,
// artifacts (16 and up can be guessed), egos, runes and flavors published in
// the data globals, an empty item list, no carried items, every option off
// and the knowledge records cleared.
struct item_world {
    static constexpr int kind_slots = 32;
    static constexpr int artifact_slots = 24;
    static constexpr int ego_slots = 8;
    static constexpr int rune_slots = 2;
    static constexpr int flavor_slots = 24;

    limits_def limits{};
    object_def kinds[kind_slots]{};
    artifact_def artifacts[artifact_slots]{};
    ego_item_def egos[ego_slots]{};
    rune_def runes[rune_slots]{};
    flavor_def flavors[flavor_slots]{};

    void set_up();
    void tear_down();

    // Each returns the new record's index; names are non-zero so that the
    // guesses count them.
    int add_kind(int tval, int sval, std::uint32_t f1 = 0, std::uint32_t f2 = 0,
                 std::uint32_t f3 = 0, int level = 1, std::int32_t cost = 100);
    int add_artifact(int tval, int sval, std::uint32_t f1, std::uint32_t f2, std::uint32_t f3,
                     int level = 10, std::int32_t cost = 1000);
    int add_ego(int tval, int min_sval, int max_sval, std::uint32_t f1, std::uint32_t f2,
                std::uint32_t f3, int level = 10, int family = 0);
    int add_flavor(int tval, int sval = free_flavor_sval);

    // An item of the kind in a carried slot, returned.
    item& carry(int slot, int kind);
    // A floor item of the kind at (1, 1); returns its list index.
    int drop(int kind);

    // The texts of the message log, oldest first, joined by "|".
    static std::string messages();

private:
    int next_kind = 1;
    int next_artifact = 1;
    int next_ego = 1;
    int next_flavor = 1;
};

// Items of the kind in a carried slot, counted in the pack or the equipment
// and in the weight carried; returned.
item& carry_counted(int slot, int kind, int number = 1);
// Items of the kind, noticed, on the pile under the player; the index the
// pile gives back.
int put_under_player(int kind, int number = 1);
// Every floor item of the level, pile by pile, top first.
std::vector<item> floor_items_on_level();
