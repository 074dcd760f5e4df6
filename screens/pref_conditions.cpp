#include "screens/pref_conditions.h"

#include <cstring>

#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "support/format.h"
#include "support/strings.h"

const char* system_name = "win";
const char* graphics_name = "old";

namespace {

const char false_result[] = "0";
const char true_result[] = "1";

// Only ASCII blanks: a Shift-JIS lead byte must not be taken for one.
bool is_blank(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Printable ASCII other than the space and the brackets.
bool is_word_byte(unsigned char byte)
{
    return byte > ' ' && byte < 0x7F && byte != '[' && byte != ']';
}

const char* race_name()
{
    if (!limits_record || !p_race_defs || !p_race_names) return "";
    if (player.race >= limits_record->player_race_count) return "";
    return p_race_names + p_race_defs[player.race].name;
}

const char* class_name()
{
    if (!limits_record || !p_class_defs || !p_class_names) return "";
    if (player.class_ >= limits_record->class_count) return "";
    return p_class_names + p_class_defs[player.class_].name;
}

const char* variable_value(const char* name)
{
    static char level_text[16];
    if (std::strcmp(name, "SYS") == 0) return system_name ? system_name : "";
    if (std::strcmp(name, "GRAF") == 0) return graphics_name ? graphics_name : "";
    if (std::strcmp(name, "RACE") == 0) return race_name();
    if (std::strcmp(name, "CLASS") == 0) return class_name();
    if (std::strcmp(name, "PLAYER") == 0) return player_options.base_name;
    if (std::strcmp(name, "LEVEL") == 0) {
        format_text(level_text, sizeof level_text, "%02d", static_cast<int>(player.level));
        return level_text;
    }
    return pref_unknown_operator;
}

// The next term of an open expression, or null once the terms have run out
// (the closing bracket was the last delimiter, or the text ended).
const char* next_term(char** cursor, char* delimiter)
{
    if (**cursor == '\0' || *delimiter == ']') return nullptr;
    return eval_pref_expression(cursor, delimiter);
}

// Reads the terms after the operator up to the closing bracket.
const char* eval_operator(const char* op, char** cursor, char* delimiter)
{
    const char* term;
    if (std::strcmp(op, "IOR") == 0) {
        const char* value = false_result;
        while ((term = next_term(cursor, delimiter)))
            if (*term && std::strcmp(term, "0") != 0) value = true_result;
        return value;
    }
    if (std::strcmp(op, "AND") == 0) {
        const char* value = true_result;
        while ((term = next_term(cursor, delimiter)))
            if (*term && std::strcmp(term, "0") == 0) value = false_result;
        return value;
    }
    if (std::strcmp(op, "NOT") == 0) {
        const char* value = true_result;
        while ((term = next_term(cursor, delimiter)))
            if (*term && std::strcmp(term, "0") != 0) value = false_result;
        return value;
    }
    // The comparisons hold between each non-empty term and the one before it.
    int wanted = 0;
    if (std::strcmp(op, "EQU") == 0)
        wanted = 1;
    else if (std::strcmp(op, "LEQ") == 0)
        wanted = 2;
    else if (std::strcmp(op, "GEQ") == 0)
        wanted = 3;
    if (wanted == 0) {
        while (next_term(cursor, delimiter)) {
        }
        return pref_unknown_operator;
    }
    const char* value = true_result;
    const char* previous = next_term(cursor, delimiter);
    if (!previous) return value;
    while ((term = next_term(cursor, delimiter))) {
        if (*term) {
            int order = std::strcmp(term, previous);  // bytes compare unsigned
            bool holds = wanted == 1 ? order == 0 : wanted == 2 ? order > 0 : order < 0;
            if (!holds) value = false_result;
        }
        previous = term;
    }
    return value;
}

}  // namespace

const char* eval_pref_expression(char** cursor, char* delimiter)
{
    char* s = *cursor;
    while (is_blank(static_cast<unsigned char>(*s))) s++;

    const char* value;
    if (*s == '[') {
        s++;
        char inner = '\0';
        const char* op = eval_pref_expression(&s, &inner);
        if (*op) {
            value = eval_operator(op, &s, &inner);
        } else {
            while (next_term(&s, &inner)) {
            }
            value = pref_unknown_operator;
        }
        if (inner != ']') value = pref_unclosed_expression;
        // The closing bracket went as the last term's delimiter; the byte
        // after it ends this term.
        *delimiter = *s;
        if (*s != '\0') *s++ = '\0';
    } else {
        char* word = s;
        while (is_word_byte(static_cast<unsigned char>(*s))) s++;
        *delimiter = *s;
        if (*s != '\0') *s++ = '\0';
        value = word[0] == '$' ? variable_value(word + 1) : word;
    }
    *cursor = s;
    return value;
}
