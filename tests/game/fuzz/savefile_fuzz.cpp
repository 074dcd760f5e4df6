// Any bytes as a savefile: the reader ends without reading out of bounds,
// whatever the counts, indexes and positions say, and a truncated file
// fails instead of hanging.
//
// Input: one mode byte, then
//   odd mode: the file's bytes as they are (the chain and sums as given);
//   even mode: three version bytes (patch taken into 2.9.0..3.0.1) and the
//   plain body, which is passed through the chain and closed with the right
//   sums, so that mutations reach every block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/savefile_reader.h"
#include "game/savefile_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    savefile_world::world w;
    if (data[0] & 1) {
        read_save_bytes(data + 1, size - 1);
        return 0;
    }
    if (size < 4) return 0;
    static const std::uint8_t versions[][3] = {{2, 9, 0}, {2, 9, 1}, {2, 9, 3}, {2, 9, 4},
                                                {2, 9, 5}, {2, 9, 6}, {3, 0, 0}, {3, 0, 1}};
    const std::uint8_t* version = versions[data[1] % 8];
    savefile_world::save_bytes file(version[0], version[1], version[2], data[2]);
    for (std::size_t i = 4; i < size; ++i) file.u8(data[i]);
    if (data[3] & 1) file.sums();
    read_save_bytes(file.bytes.data(), file.bytes.size());
    return 0;
}
