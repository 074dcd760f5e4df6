#pragma once

#include <cstdint>
#include <string>

#include "level/terrain_fixture.h"
#include "objects/name_world.h"
#include "support/recording_terminal.h"

// The world of the item selector and the inventory commands: the terrain
// fixture's 3 x 3 room with the player in the middle (floor that takes
// drops), the name world's named kinds, interned inscriptions and an
// 80 x 24 recording terminal with every option off but "auto_more" and
// "allow_quantity"; the item filter and the repeat buffer start empty.
struct inventory_world {
    fixture::world terrain;  // before the items, which publish their own limits
    name_world names;
    recording_terminal screen;

    inventory_world();
    ~inventory_world();
    inventory_world(const inventory_world&) = delete;
    inventory_world& operator=(const inventory_world&) = delete;

    int add_kind(int tval, int sval, const char* name, int weight = 10);
    // Puts `number` items of the kind into the carried slot and counts them.
    item& carry(int slot, int kind, int number = 1);
    // A noticed item of the kind on the player's grid; returns its index.
    int put_on_floor(int kind, int number = 1);
    void inscribe(item& object, const char* text);

    // The selector's filter, the repeat buffer and the screen saves.
    static void reset_selection_state();

    std::string messages() const { return item_world::messages(); }
    std::string last_message() const;
};
