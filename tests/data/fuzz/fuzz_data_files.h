#pragma once

// What both data-file fuzz targets share: the nineteen files, the limits
// their inputs are parsed against, and an input turned into a stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "data/character_parsers.h"
#include "data/data_file.h"
#include "data/data_files.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"

// The nineteen files, as start-up walks them.
inline const data_file_descriptor* const* const fuzz_data_files = data_files;
inline constexpr std::size_t fuzz_data_file_count = DATA_FILE_COUNT;

// Small counts keep the records within reach of a mutated input; the pools
// are small enough to be filled.
inline limits_def fuzz_limits()
{
    limits_def limits{};
    limits.text_pool_size = 4096;
    limits.name_pool_size = 4096;
    limits.room_count = 8;
    limits.terrain_count = 10;
    limits.kind_count = 20;
    limits.artifact_count = 6;
    limits.ego_count = 6;
    limits.flavor_count = 6;
    limits.race_count = 30;
    limits.vault_count = 6;
    limits.player_race_count = 4;
    limits.history_count = 4;
    limits.dungeon_count = 4;
    limits.store_count = 3;
    limits.owners_per_store = 2;
    limits.class_count = 3;
    limits.spell_count = 20;
    limits.rune_count = 8;
    limits.style_count = 4;
    return limits;
}

// Publishes the limits (none for "limits" itself, as at start-up) and keeps
// messages on the log, away from any terminal.
inline void prepare_fuzz_file(const data_file_descriptor& file)
{
    static limits_def limits = fuzz_limits();
    static bool messages_ready = false;
    if (!messages_ready) {
        init_message_log();
        player_options.options[OPT_auto_more] = 1;
        messages_ready = true;
    }
    limits_record = &file == &limits_file ? nullptr : &limits;
}

// The bytes as a regular, seekable file, as the loader's streams are; -1 on
// failure.
inline int fuzz_input_descriptor(const std::uint8_t* data, std::size_t size)
{
    int descriptor = memfd_create("fuzz_input", 0);
    if (descriptor < 0) return -1;
    if (size != 0 && write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        close(descriptor);
        return -1;
    }
    lseek(descriptor, 0, SEEK_SET);
    return descriptor;
}
