/*
 * Yields the object a terrain feature gives at a grid. An item picked from those already there is
 * copied out; otherwise one is built from the terrain's item_kind and added to the pile. Terrain
 * with TF_FLAVOR redraws the kind through pick_kind, filtered by kind_has_terrain_tval and the
 * shared terrain_item_tval.
 */
#include "objects/terrain_items.h"

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_magic.h"
#include "objects/item_selection.h"
#include "objects/object_generation.h"

int terrain_item_tval = 0;

bool kind_has_terrain_tval(int kind)
{
    if (object_defs == nullptr || limits_record == nullptr) return false;
    if (kind <= 0 || kind >= limits_record->kind_count) return false;
    return object_defs[kind].tval == terrain_item_tval;
}

bool make_terrain_item(item& object, int y, int x)
{
    if (!is_level_grid(y, x) || terrain_defs == nullptr || limits_record == nullptr) return false;

    const int offered = pick_terrain_item_at(y, x);
    if (offered > 0) {
        copy_item(object, item_list[offered]);
        return true;
    }

    const int terrain = grid_terrain[y][x];
    if (terrain < 0 || terrain >= limits_record->terrain_count) return false;
    int kind = terrain_defs[terrain].item_kind;
    if (kind <= 0 || kind >= limits_record->kind_count) return false;

    if (terrain_has(terrain, TF_FLAVOR)) {
        // The filter and the tval are saved and put back, so a caller's own filter survives this
        // draw.
        bool (*previous)(int) = kind_filter_hook;
        const int saved_tval = terrain_item_tval;
        terrain_item_tval = object_defs[kind].tval;
        set_kind_filter(kind_has_terrain_tval);
        const int drawn = pick_kind(object_generation_depth);
        set_kind_filter(previous);
        terrain_item_tval = saved_tval;
        // A draw of 0 found no kind, so the terrain's own kind stays.
        if (drawn != 0) kind = drawn;
    }

    init_item_from_kind(object, kind);
    object.ident |= IDENT_SHOWN;
    add_misc_magic(object);
    take_default_inscription(object);
    return add_to_floor_pile(y, x, object) != 0;
}
