/*
 * Reads the counts and pool sizes that the other data files are measured by, all into one
 * limits_def record. Each line has the form M:letter:number; the letter is looked up in
 * limits_letters and the number is written through the member pointer found there. The other
 * parsers use these counts to check the record numbers they read.
 */
#include <cstddef>
#include <cstdint>

#include "data/world_parsers.h"

limits_def* limits_record = nullptr;

const data_file_descriptor limits_file = {
    .file_name = "limits",
    .line_parser = parse_limits_line,
    .record_size = sizeof(limits_def),
    .count_rule = data_count_rule::single,
    .publish = publish_data_file<&limits_record>,
    .start_up_note = "[データサイズの初期化中... ]",
    .start_up_failure = "データサイズ初期化不能",
};

namespace {

// Pool sizes are 32 bits wide and counts 16, so one member pointer type cannot serve both. The
// pointer that is not null also tells parse_limits_line which range to apply.
struct limits_letter {
    char letter;
    std::uint32_t limits_def::*pool_size;  // one of the two is set
    std::uint16_t limits_def::*count;
};

// clang-format off
const limits_letter limits_letters[] = {
    {'I', &limits_def::text_pool_size, nullptr},
    {'N', &limits_def::name_pool_size, nullptr},
    {'D', nullptr, &limits_def::room_count},
    {'F', nullptr, &limits_def::terrain_count},
    {'K', nullptr, &limits_def::kind_count},
    {'A', nullptr, &limits_def::artifact_count},
    {'E', nullptr, &limits_def::ego_count},
    {'X', nullptr, &limits_def::flavor_count},
    {'R', nullptr, &limits_def::race_count},
    {'V', nullptr, &limits_def::vault_count},
    {'P', nullptr, &limits_def::player_race_count},
    {'H', nullptr, &limits_def::history_count},
    {'T', nullptr, &limits_def::dungeon_count},
    {'U', nullptr, &limits_def::store_count},
    {'B', nullptr, &limits_def::owners_per_store},
    {'C', nullptr, &limits_def::class_count},
    {'S', nullptr, &limits_def::spell_count},
    {'Y', nullptr, &limits_def::rune_count},
    {'W', nullptr, &limits_def::style_count},
    {'O', nullptr, &limits_def::item_list_size},
    {'M', nullptr, &limits_def::monster_list_size},
};
// clang-format on

// Artifact numbers are stored in single bytes of items and savefiles.
constexpr long ARTIFACT_COUNT_LIMIT = 255;

}  // namespace

int parse_limits_line(char* line, data_file_header* header)
{
    // In M:F:120 the letter is at index 2, the second colon at 3 and the number starts at 4.
    // Testing line[2] for the terminator first keeps line[3] from being read past the end of a
    // line that stops there.
    if (line[0] != 'M' || line[2] == '\0' || line[3] != ':') return data_error_undefined_line;

    const limits_letter* found = nullptr;
    for (const limits_letter& entry : limits_letters) {
        if (entry.letter == line[2]) found = &entry;
    }
    if (found == nullptr) return data_error_undefined_line;

    long value;
    if (!read_data_number(line + 4, &value)) return data_error_syntax;

    // The file has one record and no record header line.
    auto* limits = static_cast<limits_def*>(header->records);
    // The record's memory has to be in the header before the first line is parsed, as no line here
    // opens a record.
    if (limits == nullptr) return data_error_no_record;

    // Counts and sizes that wrapped would size arrays wrongly.
    if (found->pool_size != nullptr) {
        if (value < 0 || value > 0xFFFFFFFFL) return data_error_out_of_range;
        if (auto code = store_data_number(&(limits->*found->pool_size), value)) return code;
    } else {
        // Comparing member pointers singles out the artifact count. M:A:256 is refused, while
        // M:K:256 is fine because the other counts may go up to 65535.
        long limit = found->count == &limits_def::artifact_count ? ARTIFACT_COUNT_LIMIT : 0xFFFF;
        if (value < 0 || value > limit) return data_error_out_of_range;
        if (auto code = store_data_number(&(limits->*found->count), value)) return code;
    }
    return 0;
}
