#include "lib/shipped_data.h"

#include <cstdio>

#include "support/text_file.h"

std::unique_ptr<parsed_data_file> parse_shipped(const data_file_descriptor& file)
{
    auto parsed = std::make_unique<parsed_data_file>();
    const std::string path = shipped_edit_dir + file.file_name + ".txt";
    std::FILE* stream = open_stream(path.c_str(), "r");
    if (stream == nullptr) {
        parsed->code = -1;
        return parsed;
    }
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}
