/*
 * Compares the live game globals with one another and returns a line of text for each disagreement
 * found, without changing the game. find_play_faults gathers what check_grids and
 * check_carried_items push into one vector. find_between_command_faults looks at the view list and
 * the item numbers and does not repeat the first set, so a caller that wants both must call both.
 * The level and the data tables have to be loaded first, because check_grids reads limits_record
 * straight away.
 */
#include "game/play_invariants.h"

#include <set>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_viewport.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "objects/item_record.h"

namespace {

std::string at(int y, int x)
{
    return "(" + std::to_string(y) + ", " + std::to_string(x) + ")";
}

void check_grids(std::vector<std::string>& faults)
{
    const int height = current_level_height();
    const int width = current_level_width();
    const int py = player.grid_y;
    const int px = player.grid_x;
    // The border counts as outside: on a level 20 grids high, rows 1 to 18 pass and rows 0 and 19
    // are faults.
    if (py <= 0 || px <= 0 || py >= height - 1 || px >= width - 1)
        faults.push_back("the player stands at " + at(py, px) + ", off the inner level");

    std::set<grid_key> dynamic;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int t = grid_terrain[y][x];
            // A bad number is reported and the grid skipped, because the flag lookups below take t
            // as a valid terrain.
            if (t < 0 || t >= limits_record->terrain_count) {
                faults.push_back("grid " + at(y, x) + " names terrain " + std::to_string(t));
                continue;
            }
            // The bit is the opposite of LOS, so equality is the fault. It is compared inside the
            // current level only, while terrain numbers are checked over the whole array.
            const bool blocks = (grid_info[y][x] & GRID_BLOCKS_SIGHT) != 0;
            if (y < height && x < width && blocks == terrain_has(t, TF_LOS))
                faults.push_back("grid " + at(y, x) + ": blocks-sight bit disagrees with LOS");
            if (terrain_is_dynamic(t)) dynamic.insert(to_grid_key(y, x));
        }
    }
    // The list is level-wide until it fills.
    if (dynamic.size() < GRID_LIST_SIZE - 1) {
        const std::set<grid_key> acting(dynamic_grid_list, dynamic_grid_list + dynamic_grid_count);
        // A set drops repeats, so the size test catches a grid listed twice: three entries with
        // one repeated make a set of two.
        if (acting != dynamic || acting.size() != static_cast<std::size_t>(dynamic_grid_count))
            faults.push_back("the dynamic-grid list is not the acting terrain");
    }
}

void check_carried_items(std::vector<std::string>& faults)
{
    int pack = 0;
    for (int slot = 0; slot < PACK_SLOT_COUNT; slot++) {
        if (!carried_items[slot].kind) continue;
        // pack counts the items seen so far, which is also the slot the next one should fill. With
        // items in slots 0 and 2, slot 2 is reported because pack is still 1.
        if (slot != pack) faults.push_back("pack slot " + std::to_string(slot) + " follows a gap");
        pack++;
    }
    if (pack != player.pack_count)
        faults.push_back("pack_count " + std::to_string(player.pack_count) + " but " +
                         std::to_string(pack) + " in the pack");
    int worn = 0;
    for (int slot = INVEN_WIELD; slot < CARRIED_ITEM_COUNT; slot++) worn += carried_items[slot].kind != 0;
    if (worn != player.equipment_count)
        faults.push_back("equipment_count " + std::to_string(player.equipment_count) + " but " +
                         std::to_string(worn) + " worn");
}

}  // namespace

std::vector<std::string> find_play_faults()
{
    std::vector<std::string> faults;
    check_grids(faults);
    check_carried_items(faults);
    return faults;
}

std::vector<std::string> find_between_command_faults()
{
    std::vector<std::string> faults;
    std::set<grid_key> in_view;
    for (int y = 0; y < LEVEL_HEIGHT; y++)
        for (int x = 0; x < LEVEL_WIDTH; x++)
            if (grid_info[y][x] & GRID_IN_VIEW) in_view.insert(to_grid_key(y, x));
    const std::set<grid_key> listed(view_list, view_list + view_count);
    if (listed != in_view || listed.size() != static_cast<std::size_t>(view_count)) {
        // Overwritten rather than extended, so the message ends with at most one example; a grid
        // missing from the list replaces one that is wrongly listed.
        std::string odd;
        for (grid_key key : listed)
            if (!in_view.count(key)) odd = "; " + at(grid_key_y(key), grid_key_x(key)) + " listed, not in view";
        for (grid_key key : in_view)
            if (!listed.count(key)) odd = "; " + at(grid_key_y(key), grid_key_x(key)) + " in view, not listed";
        faults.push_back("the view list (" + std::to_string(view_count) + ") is not the " +
                         std::to_string(in_view.size()) + " grids in view" + odd);
    }
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; slot++) {
        const item& object = carried_items[slot];
        if (object.kind && object.number < 1)
            faults.push_back("carried slot " + std::to_string(slot) + " holds " +
                             std::to_string(object.number) + " items");
    }
    // Index 0 stands for no item, so the walk starts at 1. Entries whose kind is 0 are empty and
    // are passed over.
    for (int i = 1; i < item_list_top; i++) {
        if (item_list[i].kind && item_list[i].number < 1)
            faults.push_back("item " + std::to_string(i) + " holds " +
                             std::to_string(item_list[i].number) + " things");
    }
    return faults;
}
