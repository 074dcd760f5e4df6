/*
 * Works out how many records a data file holds and parses it into fresh buffers. parse_data_stream
 * calls prepare_data_header, which gets the count from data_record_count, and only then allocates
 * and reads. limits_record feeds the counts and pool sizes, so it must be loaded before the files
 * that need it.
 */
#include "data/data_file_descriptor.h"

long data_record_count(const data_file_descriptor& file, const limits_def* limits)
{
    if (file.count_rule == data_count_rule::single) return 1;
    if (limits == nullptr || file.count_field == nullptr) return -1;
    long count = limits->*file.count_field;
    switch (file.count_rule) {
    case data_count_rule::times_eight:
        return count * 8;
    case data_count_rule::squared:
        // 255 gives 65025, which a header can hold; 256 gives 65536, which prepare_data_header
        // refuses.
        return count * count;
    default:
        return count;
    }
}

int prepare_data_header(const data_file_descriptor& file, data_file_header* header)
{
    long count = data_record_count(file, limits_record);
    if (count < 0) return -1;
    // A header counts records in 16 bits; a larger product would wrap.
    if (count > 0xFFFF) return data_error_out_of_range;
    set_data_header(header, static_cast<std::uint16_t>(count), file.record_size);
    header->line_parser = file.line_parser;
    header->finish_parser = file.finish_parser;
    return 0;
}

int parse_data_stream(const data_file_descriptor& file, std::FILE* stream, data_file_header* header,
                      char* line_buffer)
{
    int code = prepare_data_header(file, header);
    if (code != 0) return code;
    // The "limits" file is read before any pool size is known and has none.
    std::uint32_t name_capacity = limits_record ? limits_record->name_pool_size : 0;
    std::uint32_t text_capacity = limits_record ? limits_record->text_pool_size : 0;
    allocate_parse_buffers(header, name_capacity, text_capacity);
    return read_data_lines(stream, line_buffer, header, file.line_parser);
}

long limits_count(std::uint16_t limits_def::*field)
{
    // 0x10000 is one past the largest 16-bit value, so as a limit it lets any 16-bit index
    // through.
    return limits_record ? static_cast<long>(limits_record->*field) : 0x10000;
}
