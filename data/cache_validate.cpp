// The check that a cache's records point only inside its pools: a damaged
// cache must be parsed again rather than let a name or text run off its
// pool.  Which fields are pool offsets each file's descriptor says.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/cache_file.h"
#include "data/data_files.h"

namespace {

// A pool's strings all end inside it when its last byte is the final zero.
bool pool_is_closed(const char* pool, std::uint32_t bytes)
{
    return bytes == 0 || (pool != nullptr && pool[bytes - 1] == '\0');
}

}  // namespace

bool cache_records_are_sound(const data_file_header* header)
{
    if (!pool_is_closed(header->name_pool, header->name_bytes) ||
        !pool_is_closed(header->text_pool, header->text_bytes))
        return false;

    const data_file_descriptor* file = find_data_file(header->line_parser);
    if (file == nullptr || file->pool_fields[0].count == 0) return true;
    // Field offsets are only meaningful for the record size they were taken from.
    if (file->record_size != header->record_size) return false;
    if (std::uint64_t{header->record_count} * header->record_size > header->records_size ||
        (header->records_size != 0 && header->records == nullptr))
        return false;

    const auto* records = static_cast<const unsigned char*>(header->records);
    for (std::uint32_t index = 0; index < header->record_count; index++) {
        const unsigned char* record = records + std::size_t{index} * header->record_size;
        for (const data_pool_field& field : file->pool_fields) {
            std::uint32_t bytes =
                field.pool == data_pool::names ? header->name_bytes : header->text_bytes;
            for (int i = 0; i < field.count; i++) {
                std::uint32_t offset;
                std::memcpy(&offset, record + field.offset + 4 * i, sizeof offset);
                if (offset != 0 && offset >= bytes) return false;
            }
        }
    }
    return true;
}
