/*
 * Turns a descriptor's file name into a .txt path and parses it.
 */
#include "lib/shipped_data.h"

std::unique_ptr<parsed_data_file> parse_shipped(const data_file_descriptor& file)
{
    return parse_data_file_at(file, shipped_edit_dir + file.file_name + ".txt");
}
