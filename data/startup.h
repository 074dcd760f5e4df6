/*
 * Gives each data file named here its own loader that takes no arguments, so a caller can load one
 * file without naming its descriptor. Each function passes the descriptor declared in the parser
 * headers to load_published_data_file and returns that call's int unchanged.
 */
#pragma once

// Start-up belongs to the game (game/startup.h); this header keeps the name
// its first callers include, with the data files' loaders by name.

#include "data/character_parsers.h"
#include "data/data_files.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "game/startup.h"

// Each loads one file as start-up does (load_published_data_file).
inline int load_limits()
{
    // The record filled here holds the capacities that other files and lists use, such as
    // race_count and store_count.
    return load_published_data_file(limits_file);
}
inline int load_room()
{
    return load_published_data_file(room_file);
}
inline int load_terrain()
{
    return load_published_data_file(terrain_file);
}
inline int load_object()
{
    return load_published_data_file(object_file);
}
inline int load_artifact()
{
    return load_published_data_file(artifact_file);
}
inline int load_ego_item()
{
    return load_published_data_file(ego_item_file);
}
inline int load_flavor()
{
    return load_published_data_file(flavor_file);
}
inline int load_monster()
{
    return load_published_data_file(monster_file);
}
inline int load_vault()
{
    return load_published_data_file(vault_file);
}
inline int load_p_hist()
{
    return load_published_data_file(p_hist_file);
}
inline int load_p_race()
{
    return load_published_data_file(p_race_file);
}
inline int load_p_class()
{
    return load_published_data_file(p_class_file);
}
inline int load_style()
{
    return load_published_data_file(style_file);
}
inline int load_spell()
{
    return load_published_data_file(spell_file);
}
inline int load_rune()
{
    return load_published_data_file(rune_file);
}
inline int load_dungeon()
{
    return load_published_data_file(dungeon_file);
}
inline int load_store()
{
    return load_published_data_file(store_file);
}
inline int load_shop_own()
{
    // Records are indexed store x owners_per_store + owner: with 4 owners per store, owner 2 of
    // store 3 is record 14 of 32.
    return load_published_data_file(shop_own_file);
}
inline int load_cost_adj()
{
    // The table is square in player_race_count: with 10 races, shopkeeper race 2 and player race 3
    // meet at entry 23 of 100.
    return load_published_data_file(cost_adj_file);
}
