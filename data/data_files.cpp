/*
 * Keeps one header per data file, in table order, and owns the records and pools that the
 * published globals point into. Loading a file releases its slot, prepares the header, fills it
 * and only then publishes it. A descriptor whose count comes from the limits record fails to
 * prepare until that file is loaded.
 */
#include "data/data_files.h"

#include "data/cache_file.h"
#include "data/character_parsers.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"

// clang-format off
const data_file_descriptor* const data_files[DATA_FILE_COUNT] = {
    &limits_file,  &room_file,    &terrain_file,  &object_file,   &artifact_file,
    &ego_item_file, &flavor_file, &monster_file,  &vault_file,    &p_hist_file,
    &p_race_file,  &p_class_file, &style_file,    &spell_file,    &rune_file,
    &dungeon_file, &store_file,   &shop_own_file, &cost_adj_file,
};
// clang-format on

namespace {

// The loaded headers stay until release: the published records and pools
// point into them.  Indexed like data_files.
data_file_header loaded_headers[DATA_FILE_COUNT];

// Compares addresses, so a copy of a descriptor is not found.
int index_of(const data_file_descriptor& file)
{
    for (int i = 0; i < DATA_FILE_COUNT; i++)
        if (data_files[i] == &file) return i;
    return -1;
}

void release(int index)
{
    free_data_file(&loaded_headers[index]);
    data_files[index]->publish(nullptr);
}

}  // namespace

// Cache validation gets from a header to its pool fields this way; a parser shared by two files
// would yield the earlier entry.
const data_file_descriptor* find_data_file(data_line_parser line_parser)
{
    for (const data_file_descriptor* file : data_files)
        if (file->line_parser == line_parser) return file;
    return nullptr;
}

data_file_header* loaded_data_header(const data_file_descriptor& file)
{
    const int index = index_of(file);
    return index < 0 ? nullptr : &loaded_headers[index];
}

int load_published_data_file(const data_file_descriptor& file)
{
    const int index = index_of(file);
    if (index < 0) return -1;
    // Must precede the reset below, which would lose the old buffers' pointers. If preparing then
    // fails, the globals stay null.
    release(index);
    data_file_header& header = loaded_headers[index];
    header = {};
    if (int code = prepare_data_header(file, &header)) return code;
    if (int code = load_data_file(file.file_name, &header)) return code;
    file.publish(&header);
    return 0;
}

// Can be repeated, since freeing clears each header's pointers.
void release_data_files()
{
    for (int i = 0; i < DATA_FILE_COUNT; i++) release(i);
}
