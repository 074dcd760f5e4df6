// Any text through any data file's parser: the parse returns 0 or a code
// from 1 to 15, touches nothing outside its buffers, and a parse that
// succeeds gives records whose pool offsets a cache would accept.
//
// Input: one byte choosing the file, then the file's text.

#include <cstdlib>

#include "data/cache_file.h"
#include "fuzz_data_files.h"
#include "support/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const data_file_descriptor& file = *fuzz_data_files[data[0] % fuzz_data_file_count];
    prepare_fuzz_file(file);

    int descriptor = fuzz_input_descriptor(data + 1, size - 1);
    if (descriptor < 0) return 0;
    std::FILE* stream = fdopen(descriptor, "r");
    if (stream == nullptr) {
        close(descriptor);
        return 0;
    }

    data_file_header header{};
    char line[data_line_size];
    int code = parse_data_stream(file, stream, &header, line);
    close_stream(stream);

    if (code < 0 || code > data_error_map_too_large) std::abort();
    if (code == 0 && !cache_records_are_sound(&header)) std::abort();
    free_parse_buffers(&header);
    return 0;
}
