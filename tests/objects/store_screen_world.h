#pragma once

#include <cstdint>
#include <string>

#include "data/player_defs.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "objects/inventory_world.h"

// A fixture town for the store screen over the inventory world: eight
// entrance terrains (type t has the symbol '1' + t and the stock table t),
// town 0 naming them in slots 0..7 (slot 7 the home), named tables and
// owners (two per store, inflation 130 down to 110, step 10, five insults
// allowed, purse 5000), a flat price table, a charisma row of factor 100 and
// 1000 gold.  The player stands at (2, 2) of the 3 x 3 room; `walk_in` puts
// a slot's entrance east of him and walks onto it.
struct store_screen_world {
    static constexpr int ENTRANCE = 300;  // terrain of type 0; + type for the others

    inventory_world world;
    dungeon_def towns[2]{};
    store_def tables[8]{};
    shop_own_def keepers[16]{};
    p_race_def races[2]{};
    std::uint8_t price_table[4]{};

    store_screen_world();
    ~store_screen_world();
    store_screen_world(const store_screen_world&) = delete;
    store_screen_world& operator=(const store_screen_world&) = delete;

    // An aware kind of this cost.
    int add_kind(int tval, int sval, const char* name, std::int32_t cost, int weight = 10);
    // A known item of the kind, as the stock holds it.
    static item make(int kind, int number = 1);
    // Such an item put into the slot's stock; its stock index.
    int stock(int slot, int kind, int number = 1);
    // The first owner of the slot's store type.
    shop_own_def& keeper(int slot) { return keepers[slot * 2]; }

    // A noticed pile item of the kind on the grid east of the player, where
    // walk_in puts the entrance; its list index.
    int put_east(int kind, int number = 1);

    // Scripts the keys, walks east onto the slot's entrance and runs the
    // command the step queued, as the turn would.
    void walk_in(int slot, const std::string& keys);

    std::string messages() const { return world.messages(); }
    bool said(const std::string& text) const { return messages().find(text) != std::string::npos; }
};
