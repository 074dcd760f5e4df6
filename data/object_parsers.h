#pragma once

#include <cstdint>

#include "data/data_file.h"
#include "data/data_file_descriptor.h"
#include "data/object_defs.h"

// Line parsers of the files "object", "artifact", "ego_item" and "flavor":
// one line and the file's header -> 0 or a data_file_error.
int parse_object_line(char* line, data_file_header* header);
int parse_artifact_line(char* line, data_file_header* header);
int parse_ego_item_line(char* line, data_file_header* header);
int parse_flavor_line(char* line, data_file_header* header);

extern const data_file_descriptor object_file;
extern const data_file_descriptor artifact_file;
extern const data_file_descriptor ego_item_file;
extern const data_file_descriptor flavor_file;

// Sets the bit of an object flag keyword in the one of the three words whose
// table holds it; false when no table does.
bool set_object_flag_by_name(std::uint32_t* flags1, std::uint32_t* flags2, std::uint32_t* flags3,
                             const char* name);

// One token of an F (or, for egos, O) line into the record's three words: 0, or
// data_error_bad_flag after showing the file's "Unknown ... flag" message.
data_file_error parse_object_flag(object_def* kind, const char* name);
data_file_error parse_artifact_flag(artifact_def* artifact, const char* name);
data_file_error parse_ego_flag(ego_item_def* ego, const char* name);
data_file_error parse_ego_obvious_flag(ego_item_def* ego, const char* name);

// Limits shared by the object files' range checks.
inline constexpr long object_allocation_levels = 128;  // allocation tables count 128 levels
inline constexpr long random_power_families = 15;      // families 1 to 14, 0 none
inline constexpr long item_class_count = 128;          // item classes index per-class tables

// A reference to a record of another file: 0 (none) always passes, any other
// value must be below the file's record count (else data_error_out_of_range).
data_file_error check_record_reference(long value, long record_count);

// The record count of another file, at most 256 for a reference that a byte
// field holds.
long byte_reference_limit(std::uint16_t limits_def::*count);
