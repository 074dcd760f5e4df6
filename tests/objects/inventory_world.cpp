/*
 * Sets up and takes down the world shared by tests of item selection. The constructor fills the
 * name world first and then adjusts its limits, map and options. Both it and the destructor clear
 * the selector's globals, so no filter or queued command passes from one test to the next.
 */
#include "objects/inventory_world.h"

#include "game/player_record.h"
#include "objects/floor_piles.h"
#include "objects/item_selection.h"
#include "support/command_repeat.h"
#include "support/message_line.h"
#include "support/interned_strings.h"
#include "support/message_log.h"

inventory_world::inventory_world()
{
    names.set_up();
    // Has to follow set_up(), because the item side publishes limits of its own and the terrain
    // count must be in those.
    names.objects.limits.terrain_count = fixture::TERRAIN_COUNT;
    names.objects.limits.dungeon_count = 1;
    fixture::load_map({"XXXXX", "X...X", "X.@.X", "X...X", "XXXXX"});
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_allow_quantity] = 1;
    reset_selection_state();
}

inventory_world::~inventory_world()
{
    reset_selection_state();
    names.tear_down();
}

void inventory_world::reset_selection_state()
{
    item_filter_all = 0;
    item_filter_tval = 0;
    item_filter_hook = nullptr;
    repeat_buffer = {};
    screen_save_nesting = 0;
    screen_busy_count = 0;
}

int inventory_world::add_kind(int tval, int sval, const char* name, int weight)
{
    int kind = names.add_kind(tval, sval, name);
    names.objects.kinds[kind].weight = static_cast<std::int16_t>(weight);
    names.objects.kinds[kind].aware = 1;
    return kind;
}

item& inventory_world::carry(int slot, int kind, int number)
{
    return carry_counted(slot, kind, number);
}

int inventory_world::put_on_floor(int kind, int number)
{
    return put_under_player(kind, number);
}

void inventory_world::inscribe(item& object, const char* text)
{
    object.inscription = static_cast<std::int16_t>(intern_string(text));
}

std::string inventory_world::last_message() const
{
    // With nothing logged there is no message at index 0, so the result is empty.
    if (count_logged_messages() == 0) return "";
    return get_logged_message_text(0);
}
