/*
 * Gathers an item's flags into a local array and tests one bit.
 */
#include "player/terrain_actions.h"

#include "objects/object_flags.h"

bool test_throwing_flag(const item& object)
{
    std::uint32_t flags[item_flag_words] = {};
    get_item_flags(object, flags);
    return (flags[2] & FLAG3_THROWING) != 0;
}
