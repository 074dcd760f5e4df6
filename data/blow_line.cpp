/*
 * Splits a blow line into method, effect and dice text by cutting the caller's buffer, and reads
 * the numbers of a dice text.
 */
#include "data/blow_line.h"

#include "data/data_file.h"
#include "data/keyword_lists.h"

data_file_error read_blow_names(char* text, int* method, int* effect, char** dice_text)
{
    // The cut comes before the lookup, so that text holds the method name alone.
    char* effect_text = cut_data_field(text);
    *method = find_named_entry(blow_method_names, blow_method_count, text);
    if (*method < 0) return data_error_syntax;

    *effect = 0;
    *dice_text = nullptr;
    if (effect_text != nullptr) {
        *dice_text = cut_data_field(effect_text);
        *effect = find_named_entry(effect_type_names, effect_type_count, effect_text);
        if (*effect < 0) return data_error_syntax;
    }
    return data_error_none;
}

bool read_dice_part(const char* text, long* value)
{
    if (text[0] == '\0') {
        *value = 0;
        return true;
    }
    return read_data_number(text, value);
}
