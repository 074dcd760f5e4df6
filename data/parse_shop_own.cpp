#include <cstddef>
#include <algorithm>

#include "data/store_parsers.h"

shop_own_def* shop_own_defs = nullptr;
char* shop_own_names = nullptr;
char* shop_own_texts = nullptr;

// The limit is given per store, and the times_eight rule turns it into the size of the whole
// table; begin_owner_record divides it back.
const data_file_descriptor shop_own_file = {
    .file_name = "shop_own",
    .line_parser = parse_shop_own_line,
    .record_size = sizeof(shop_own_def),
    .count_field = &limits_def::owners_per_store,
    .count_rule = data_count_rule::times_eight,
    .publish = publish_data_file<&shop_own_defs, &shop_own_names, &shop_own_texts>,
    .pool_fields = {name_at(offsetof(shop_own_def, name)),
                    name_at(offsetof(shop_own_def, display_name)),
                    text_at(offsetof(shop_own_def, text))},
    .start_up_note = "[データの初期化中... (店主)]",
    .start_up_failure = "店主初期化不能",
};

namespace {

// N:store:owner:name
int begin_owner_record(char* line, data_file_header* header)
{
    // Two cuts split "N:2:1:Name" into "2", "1" and "Name". Each cut works on the remainder left
    // by the one before.
    char* store_text = line + 2;
    char* owner_text = cut_data_field(store_text);
    if (owner_text == nullptr) return data_error_syntax;
    char* name = cut_data_field(owner_text);
    long store, owner;
    if (name == nullptr || !read_data_number(store_text, &store) ||
        !read_data_number(owner_text, &owner) || name[0] == '\0')
        return data_error_syntax;

    long owners_per_store = header->record_count / store_type_count;
    // With 32 records and 8 stores there are 4 owners per store. Owner 4 of store 2 would land on
    // index 12, which belongs to owner 0 of store 3, so it is refused.
    if (owner >= owners_per_store) return data_error_too_many_entries;
    // A negative owner would file the record under the previous store.
    if (owner < 0) return data_error_out_of_range;
    // Bounds first, so the product cannot overflow: a negative store gives an
    // index below every earlier one, a store past the last one past the count.
    if (store < 0) return data_error_record_order;
    if (store >= store_type_count) return data_error_too_many_entries;
    // Continuing those numbers, store 2 and owner 1 give index 2 * 4 + 1 = 9.
    if (auto code = enter_data_record(header, store * owners_per_store + owner)) return code;

    shop_own_def* owner_def = current_record_as<shop_own_def>(header);
    if (auto code = store_record_name(header, &owner_def->name, name)) return code;
    // Gives the owner a display name even without a J line; a later J line replaces it. It has to
    // follow the store of name, whose value it copies.
    owner_def->display_name = owner_def->name;
    return 0;
}

int read_owner_line(const char* text, shop_own_def* owner)
{
    long v[6];
    if (scan_data_numbers(text, "%d:%d:%d:%d:%d:%d", v, 6) != 6) return data_error_syntax;
    // The race picks a row of the price table and a player race's name.
    long races = std::min(limits_count(&limits_def::player_race_count), 256L);
    if (auto code = check_data_index(v[0], races)) return code;
    if (auto code = store_data_number(&owner->race, v[0])) return code;
    if (auto code = store_data_number(&owner->purse, v[1])) return code;
    if (auto code = store_data_number(&owner->max_inflation, v[2])) return code;
    // The line gives the larger inflation bound first, so v[2] is the maximum and v[3] the
    // minimum.
    if (auto code = store_data_number(&owner->min_inflation, v[3])) return code;
    if (auto code = store_data_number(&owner->haggle, v[4])) return code;
    if (auto code = store_data_number(&owner->insult_limit, v[5])) return code;
    return 0;
}

}  // namespace

int parse_shop_own_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') return begin_owner_record(line, header);

    if (auto code = check_record_line(line, "JI", header)) return code;
    shop_own_def* owner = current_record_as<shop_own_def>(header);
    if (line[0] == 'J') return store_record_name(header, &owner->display_name, line + 2);
    return read_owner_line(line + 2, owner);
}
