#pragma once

#include <string>

#include "data/monster_defs.h"
#include "objects/item_world.h"

// The object world of item_world with name pools: kinds, flavors, artifacts,
// egos, runes and a few monster races get texts, and interned strings exist
// for inscriptions.
struct name_world {
    static constexpr int race_slots = 8;

    item_world objects;
    monster_def races[race_slots]{};
    std::string pool;  // one pool serves every table

    void set_up();
    void tear_down();

    // Offset of a new text in the pool.
    std::uint32_t text(const char* value);
    int add_kind(int tval, int sval, const char* name, std::uint32_t f1 = 0, std::uint32_t f2 = 0,
                 std::uint32_t f3 = 0);
    // A flavor bound to the kind.
    void give_flavor(int kind, const char* name);
    int add_artifact(int tval, int sval, const char* name);
    int add_ego(int tval, const char* name);
    int add_race(const char* name, bool unique = false);
    void name_rune(int rune, const char* name);

    // Republishes the pools after texts were added (the string may move).
    void publish();

private:
    int next_race = 1;
};
