#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "data/data_file.h"
#include "data/world_defs.h"

// Everything the game knows of one data file in one place: its name, line
// parser, record size and where the "limits" record gives its record count;
// the globals it publishes its records and pools in; which record fields are
// pool offsets (for the soundness check of a cache); and the notes start-up
// shows while loading it.

enum class data_count_rule : std::uint8_t {
    single,       // one record ("limits")
    as_given,     // the count field itself
    times_eight,  // the count field x 8 ("shop_own": owners of the 8 stores)
    squared,      // the count field squared ("cost_adj")
};

enum class data_pool : std::uint8_t { names, texts };

// count consecutive 32-bit offsets into a pool, from byte offset on.
struct data_pool_field {
    std::uint16_t offset;
    data_pool pool;
    std::uint8_t count;
};

constexpr data_pool_field name_at(std::size_t offset)
{
    return {static_cast<std::uint16_t>(offset), data_pool::names, 1};
}

constexpr data_pool_field text_at(std::size_t offset, std::uint8_t count = 1)
{
    return {static_cast<std::uint16_t>(offset), data_pool::texts, count};
}

inline constexpr int DATA_POOL_FIELD_MOST = 4;

// Publishes a loaded file's records and pools in the game's globals, or,
// given null, clears them.
using data_publisher = void (*)(const data_file_header* header);

struct data_file_descriptor {
    const char* file_name = nullptr;  // "terrain" for "terrain.txt" / "terrain.raw"
    data_line_parser line_parser = nullptr;
    data_file_finisher finish_parser = nullptr;  // null for most files
    std::uint16_t record_size = 0;
    std::uint16_t limits_def::*count_field = nullptr;  // null with data_count_rule::single
    data_count_rule count_rule = data_count_rule::single;
    data_publisher publish = nullptr;
    // Names and display names are in the name pool; descriptions, maps,
    // titles and history lines in the text pool.  count 0 ends the list.
    data_pool_field pool_fields[DATA_POOL_FIELD_MOST] = {};
    const char* start_up_note = nullptr;
    const char* start_up_failure = nullptr;  // the message the program ends with
};

// The publisher of a file whose records go to *records and whose pools, when
// it has them, to *names and *texts.
template <auto* records, char** names = nullptr, char** texts = nullptr>
void publish_data_file(const data_file_header* header)
{
    using record_pointer = std::remove_reference_t<decltype(*records)>;
    *records = header ? static_cast<record_pointer>(header->records) : nullptr;
    if constexpr (names != nullptr) *names = header ? header->name_pool : nullptr;
    if constexpr (texts != nullptr) *texts = header ? header->text_pool : nullptr;
}

// The file's record count from a limits record (which may be null only for
// data_count_rule::single); -1 when it is needed and missing.
long data_record_count(const data_file_descriptor& file, const limits_def* limits);

// set_data_header with the count from limits_record, then the parsers: 0, -1
// without a needed limits record, or data_error_out_of_range when the count
// does not fit a header.
int prepare_data_header(const data_file_descriptor& file, data_file_header* header);

// Parses a file from an open text stream into fresh buffers: prepares the
// header, allocates zero-filled records and (once "limits" is loaded) pools
// of the limits' capacities, and reads every line.  Returns 0 or the error
// code, with line_buffer (data_line_size bytes) holding the offending line.
// The buffers stay in the header either way (free_parse_buffers).
int parse_data_stream(const data_file_descriptor& file, std::FILE* stream, data_file_header* header,
                      char* line_buffer);

// A count from the loaded limits record, for checking the numbers that other
// files use as indexes; without limits only a field's width bounds them.
long limits_count(std::uint16_t limits_def::*field);
