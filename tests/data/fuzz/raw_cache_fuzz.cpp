// Any bytes as a cache of any data file: the reader accepts them or leaves
// the header as it was, never reads outside its buffers, and what it accepts
// is sound.
//
// Input: one byte choosing the file, one byte of which bit 0 asks for a
// matching header start (version, counts and sizes, so that mutations reach
// the pools and records) and bit 1 for a trailer whose hashes match the
// bytes (so that mutations get past the hash), then the cache's bytes.

#include <cstdlib>
#include <vector>

#include "data/cache_file.h"
#include "fuzz_data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const data_file_descriptor& file = *fuzz_data_files[data[0] % fuzz_data_file_count];
    prepare_fuzz_file(file);

    data_file_header header{};
    if (prepare_data_header(file, &header) != 0) return 0;

    std::vector<std::uint8_t> cache;
    if (data[1] & 1) {
        // clang-format off
        const std::uint8_t start[16] = {
            header.version_major, header.version_minor, header.version_patch,
            header.version_extra,
            static_cast<std::uint8_t>(header.record_count),
            static_cast<std::uint8_t>(header.record_count >> 8),
            static_cast<std::uint8_t>(header.record_size),
            static_cast<std::uint8_t>(header.record_size >> 8),
            40, 0, 0, 0,
            static_cast<std::uint8_t>(header.records_size),
            static_cast<std::uint8_t>(header.records_size >> 8),
            static_cast<std::uint8_t>(header.records_size >> 16),
            static_cast<std::uint8_t>(header.records_size >> 24),
        };
        // clang-format on
        cache.assign(start, start + sizeof start);
    }
    cache.insert(cache.end(), data + 2, data + size);
    if (data[1] & 2) append_cache_trailer(&cache, 0);

    int descriptor = fuzz_input_descriptor(cache.data(), cache.size());
    if (descriptor < 0) return 0;
    data_file_header before = header;
    int result = read_raw_cache(descriptor, &header);
    close(descriptor);

    if (result == 0) {
        if (!cache_records_are_sound(&header)) std::abort();
        free_data_file(&header);
    } else if (result != -1 || std::memcmp(&header, &before, sizeof header) != 0) {
        std::abort();
    }
    return 0;
}
