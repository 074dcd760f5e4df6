#pragma once

#include <memory>
#include <string>

#include "data/data_file_descriptor.h"
#include "data/data_file_harness.h"

// The shipped data files, as the build wrote them beside the program.
inline const std::string shipped_edit_dir = std::string(TEST_BINARY_DIR) + "/lib/edit/jp/";

// Parses one shipped file through its real parser; code -1 when it is missing.
std::unique_ptr<parsed_data_file> parse_shipped(const data_file_descriptor& file);
