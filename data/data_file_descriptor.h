#pragma once

#include <cstdint>
#include <cstdio>

#include "data/data_file.h"
#include "data/world_defs.h"

// What a loader needs to know to parse one data file: its name, line parser,
// record size, and where the "limits" record gives its record count.

enum class data_count_rule : std::uint8_t {
    single,       // one record ("limits")
    as_given,     // the count field itself
    times_eight,  // the count field x 8 ("shop_own": owners of the 8 stores)
    squared,      // the count field squared ("cost_adj")
};

struct data_file_descriptor {
    const char* file_name;                   // "terrain" for "terrain.txt" / "terrain.raw"
    data_line_parser line_parser;
    data_file_finisher finish_parser;        // null for most files
    std::uint16_t record_size;
    std::uint16_t limits_def::*count_field;  // null with data_count_rule::single
    data_count_rule count_rule;
};

// The file's record count from a limits record (which may be null only for
// data_count_rule::single); -1 when it is needed and missing.
long data_record_count(const data_file_descriptor& file, const limits_def* limits);

// set_data_header with the count from limits_record, then the parsers:
// 0, -1 without a needed limits record, or error 8 when the count does not
// fit a header.
int prepare_data_header(const data_file_descriptor& file, data_file_header* header);

// Parses a file from an open text stream into fresh buffers: prepares the
// header, allocates zero-filled records and (once "limits" is loaded) pools
// of the limits' capacities, and reads every line.  Returns 0 or the error
// code, with line_buffer (data_line_size bytes) holding the offending line.
// The buffers stay in the header either way (free_parse_buffers).
int parse_data_stream(const data_file_descriptor& file, std::FILE* stream,
                      data_file_header* header, char* line_buffer);

// A count from the loaded limits record, for checking the numbers that other
// files use as indexes; without limits only a field's width bounds them.
long limits_count(std::uint16_t limits_def::*field);
