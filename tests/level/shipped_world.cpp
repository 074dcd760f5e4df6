/*
 * Parses the real data files and publishes their records and pools through the global pointers the
 * game code reads. The limits are installed first, then the other files are parsed and checked
 * together, and the allocation tables are built last from what was published. The pointers refer
 * to memory owned by this object, so it has to outlive every use of them.
 */
#include "level/shipped_world.h"

#include <gtest/gtest.h>

#include "data/allocation_tables.h"
#include "data/monster_defs.h"
#include "data/monster_parsers.h"
#include "data/object_defs.h"
#include "data/object_parsers.h"
#include "data/world_defs.h"
#include "data/world_parsers.h"
#include "lib/shipped_data.h"

bool shipped_world::load()
{
    limits = parse_shipped(limits_file);
    if (limits->code != 0) {
        ADD_FAILURE() << "limits.txt: " << limits->code;
        return false;
    }
    installed = limits->record<limits_def>(0);
    // Installed before the other files are parsed, so that those parses run with the shipped
    // limits in place.
    install_test_limits(installed);
    terrain = parse_shipped(terrain_file);
    vaults = parse_shipped(vault_file);
    places = parse_shipped(dungeon_file);
    kinds = parse_shipped(object_file);
    egos = parse_shipped(ego_item_file);
    races = parse_shipped(monster_file);
    for (const auto* parsed :
         {terrain.get(), vaults.get(), places.get(), kinds.get(), egos.get(), races.get()}) {
        if (parsed->code != 0) {
            ADD_FAILURE() << "shipped file: " << parsed->code << " at " << parsed->line;
            return false;
        }
    }
    // The records are untyped in the header, so each cast must name the type that belongs to the
    // file parsed above.
    terrain_defs = static_cast<terrain_def*>(terrain->header.records);
    terrain_names = terrain->header.name_pool;
    terrain_texts = terrain->header.text_pool;
    vault_defs = static_cast<vault_def*>(vaults->header.records);
    vault_names = vaults->header.name_pool;
    vault_texts = vaults->header.text_pool;
    dungeon_defs = static_cast<dungeon_def*>(places->header.records);
    dungeon_names = places->header.name_pool;
    dungeon_texts = places->header.text_pool;
    object_defs = static_cast<object_def*>(kinds->header.records);
    ego_item_defs = static_cast<ego_item_def*>(egos->header.records);
    monster_defs = static_cast<monster_def*>(races->header.records);
    // Comes after the object, ego item and monster records are published, as the tables are built
    // from them.
    if (build_allocation_tables() != 0) {
        ADD_FAILURE() << "allocation tables";
        return false;
    }
    return true;
}

// The body runs before the members are destroyed, so no global is left pointing into a parsed file
// while its memory is released.
shipped_world::~shipped_world()
{
    free_allocation_tables();
    object_defs = nullptr;
    ego_item_defs = nullptr;
    monster_defs = nullptr;
    terrain_defs = nullptr;
    terrain_names = terrain_texts = nullptr;
    vault_defs = nullptr;
    vault_names = vault_texts = nullptr;
    dungeon_defs = nullptr;
    dungeon_names = dungeon_texts = nullptr;
    limits_record = nullptr;
}
