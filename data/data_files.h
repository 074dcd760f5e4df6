#pragma once

#include "data/data_file_descriptor.h"

// The nineteen data files in the order start-up loads them: a file may rely
// on the records of the files before it ("limits" first, for every count).
inline constexpr int DATA_FILE_COUNT = 19;
extern const data_file_descriptor* const data_files[DATA_FILE_COUNT];

// The descriptor whose line parser this is; null for none of the nineteen.
const data_file_descriptor* find_data_file(data_line_parser line_parser);

// Loads one of the nineteen files (from its cache or its text, with the
// record count the "limits" record gives) and publishes its records and
// pools; a file loaded before is released first.  0, or non-zero when the
// count cannot be had or the file is not one of the nineteen; parse and
// cache failures end the program.
int load_published_data_file(const data_file_descriptor& file);

// The header a loaded file's records and pools live in, for a caller that
// replaces them (the random artifacts); null for none of the nineteen.
data_file_header* loaded_data_header(const data_file_descriptor& file);

// Frees every loaded file and clears every pointer it published.
void release_data_files();
