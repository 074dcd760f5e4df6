/*
 * Turns the lines of the class table into p_class_def records, one line per call. An N line opens
 * a record through the header, and the lines after it fill whichever record is current, so N has
 * to come first. T and E lines append to arrays, while the other letters write fixed fields. The
 * append positions sit in two counters at file level that last from call to call, so one reading
 * of the table must finish before another begins.
 */
#include <cstddef>

#include "data/character_parsers.h"

p_class_def* p_class_defs = nullptr;
char* p_class_names = nullptr;
char* p_class_texts = nullptr;

// The text members filled by the parser appear in pool_fields by their byte offset, with titles
// listed as class_title_count entries in a row. A new string member needs its own entry here.
const data_file_descriptor p_class_file = {
    .file_name = "p_class",
    .line_parser = parse_p_class_line,
    .record_size = sizeof(p_class_def),
    .count_field = &limits_def::class_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&p_class_defs, &p_class_names, &p_class_texts>,
    .pool_fields = {name_at(offsetof(p_class_def, name)),
                    name_at(offsetof(p_class_def, display_name)),
                    text_at(offsetof(p_class_def, titles), class_title_count)},
    .start_up_note = "[データの初期化中... (職業)]",
    .start_up_failure = "職業初期化不能",
};

namespace {

// T and E lines filled in the current record; reset by its record header.
int titles_read;
int start_items_read;

int read_skill_line(const char* text, std::int16_t* skills)
{
    long values[skill_count];
    // The pattern spells out eight numbers while the expected count is skill_count, so the two
    // have to be changed together. Nothing is stored until the whole line has been read.
    if (scan_data_numbers(text, "%d:%d:%d:%d:%d:%d:%d:%d", values, skill_count) != skill_count)
        return data_error_syntax;
    for (int skill = 0; skill < skill_count; skill++) {
        if (auto code = store_data_number(&skills[skill], values[skill])) return code;
    }
    return 0;
}

int read_sense_line(const char* text, p_class_def* c)
{
    long v[6];
    // All six numbers must be present before the first store. A store can still refuse its value,
    // and the fields written before it then keep their new contents.
    if (scan_data_numbers(text, "%d:%d:%ld:%d:%d:%d", v, 6) != 6) return data_error_syntax;
    if (auto code = store_data_number(&c->hit_die, v[0])) return code;
    if (auto code = store_data_number(&c->exp_factor, v[1])) return code;
    if (auto code = store_data_number(&c->sense_base, v[2])) return code;
    if (auto code = store_data_number(&c->sense_divisor, v[3])) return code;
    if (auto code = store_data_number(&c->sense_heavy, v[4])) return code;
    if (auto code = store_data_number(&c->sense_squared, v[5])) return code;
    return 0;
}

int read_magic_line(const char* text, p_class_def* c)
{
    long v[5];
    if (scan_data_numbers(text, "%d:%d:%d:%d:%d", v, 5) != 5) return data_error_syntax;
    // The spell stat picks a row of the stat tables.
    if (auto code = check_data_index(v[1], stat_count)) return code;
    if (auto code = store_data_number(&c->book_tval, v[0])) return code;
    if (auto code = store_data_number(&c->spell_stat, v[1])) return code;
    if (auto code = store_data_number(&c->spell_first, v[2])) return code;
    if (auto code = store_data_number(&c->magic_spare, v[3])) return code;
    if (auto code = store_data_number(&c->magic_primary, v[4])) return code;
    return 0;
}

int read_start_item(const char* text, p_class_def* c)
{
    // Keeps the index used further down below class_start_item_slots; one E line too many ends in
    // a syntax error.
    if (start_items_read >= class_start_item_slots) return data_error_syntax;
    long v[4];
    if (scan_data_numbers(text, "%d:%d:%d:%d", v, 4) != 4) return data_error_syntax;
    long minimum = v[2];
    long maximum = v[3];
    // A maximum below the minimum would make the count's random range negative.
    if (minimum < 0 || minimum > start_item_count_limit || maximum < 0 ||
        maximum > start_item_count_limit || maximum < minimum)
        return data_error_bad_item_count;
    // The slot is claimed only once the counts have passed. The first E line after a header goes
    // into start_items[0] and moves the counter to 1. Equal bounds, such as 2 and 2, are accepted
    // and leave a single possible count.
    class_start_item& item = c->start_items[start_items_read++];
    if (auto code = store_data_number(&item.tval, v[0])) return code;
    if (auto code = store_data_number(&item.sval, v[1])) return code;
    if (auto code = store_data_number(&item.min_count, minimum)) return code;
    if (auto code = store_data_number(&item.max_count, maximum)) return code;
    return 0;
}

}  // namespace

int parse_p_class_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        p_class_def* c;
        if (auto code = begin_named_record(line, header, &c)) return code;
        // Without this reset the next class would go on filling at the positions where the
        // previous one stopped.
        titles_read = 0;
        start_items_read = 0;
        return 0;
    }

    // The default case of the switch stands for E alone, which holds only while this list of
    // letters and the case labels agree.
    if (auto code = check_record_line(line, "JSCXIAMTE", header)) return code;
    p_class_def* c = current_record_as<p_class_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &c->display_name, rest);
    case 'S':
        // Takes the whole line instead of rest, because the reader looks for the colon in front of
        // each number, the first one included.
        return read_stat_adjust_line(line, c->stat_adjust);
    case 'C':
        return read_skill_line(rest, c->skills);
    case 'X':
        return read_skill_line(rest, c->skill_gains);
    case 'I':
        return read_sense_line(rest, c);
    case 'A': {
        long v[3];
        if (scan_data_numbers(rest, "%d:%d:%d", v, 3) != 3) return data_error_syntax;
        if (auto code = store_data_number(&c->max_blows, v[0])) return code;
        if (auto code = store_data_number(&c->min_weight, v[1])) return code;
        if (auto code = store_data_number(&c->blow_multiplier, v[2])) return code;
        return 0;
    }
    case 'M':
        return read_magic_line(rest, c);
    case 'T': {
        // A title's place comes from the order of the T lines: the third one after a header fills
        // titles[2]. The counter moves on only after the text has been stored.
        if (titles_read >= class_title_count) return data_error_too_many_arguments;
        if (auto code = store_record_text(header, &c->titles[titles_read], rest)) return code;
        titles_read++;
        return 0;
    }
    default:  // 'E'
        return read_start_item(rest, c);
    }
}
