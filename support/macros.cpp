/*
 * Stores macros as parallel arrays of trigger and action texts and finds them by linear scans.
 * define_macro flags the first byte of each new trigger, and the equal, prefixed-by and longer
 * lookups test that flag before scanning. Triggers stay unique because define_macro looks for an
 * equal one before it appends.
 */
#include "support/macros.h"

#include <cstring>

#include "support/runtime.h"

macro_table_record macro_table;

namespace {

bool may_start_trigger(const char* text)
{
    // An empty text fails here too: define_macro refuses empty triggers, so the flag of byte 0 is
    // never set.
    return text != nullptr && macro_table.first_key_flags[static_cast<unsigned char>(text[0])] != 0;
}

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void init_macro_tables()
{
    // Works on the first start as well: the zero-initialised global has count 0, so no text is
    // freed.
    free_macro_tables();
}

void free_macro_tables()
{
    for (int i = 0; i < macro_table.count; ++i) {
        free_text(macro_table.triggers[i]);
        free_text(macro_table.actions[i]);
    }
    std::memset(&macro_table, 0, sizeof macro_table);
}

int lookup_macro_equal(const char* text)
{
    if (!may_start_trigger(text)) return -1;
    for (int i = 0; i < macro_table.count; ++i)
        if (std::strcmp(macro_table.triggers[i], text) == 0) return i;
    return -1;
}

int lookup_macro_prefixed_by(const char* text)
{
    // The trigger must begin with the text, so "ab" finds "abc" and also "ab" itself.
    if (!may_start_trigger(text)) return -1;
    for (int i = 0; i < macro_table.count; ++i)
        if (starts_with(macro_table.triggers[i], text)) return i;
    return -1;
}

int lookup_macro_longer(const char* text)
{
    if (!may_start_trigger(text)) return -1;
    for (int i = 0; i < macro_table.count; ++i)
        if (starts_with(macro_table.triggers[i], text) &&
            std::strcmp(macro_table.triggers[i], text) != 0)
            return i;
    return -1;
}

int lookup_longest_macro_prefix(const char* text)
{
    if (text == nullptr) return -1;
    // The test runs the other way here: the text must begin with the trigger. For "abcd", triggers
    // "a" and "abc" give "abc".
    int best = -1;
    std::size_t best_length = 0;
    for (int i = 0; i < macro_table.count; ++i) {
        std::size_t length = std::strlen(macro_table.triggers[i]);
        // ">=" so that the later of two equally long triggers wins.
        if (starts_with(text, macro_table.triggers[i]) && length >= best_length) {
            best = i;
            best_length = length;
        }
    }
    return best;
}

int define_macro(const char* trigger, const char* action)
{
    // An empty trigger could never be typed; it would only waste a slot.
    if (trigger == nullptr || action == nullptr || trigger[0] == '\0') return -1;
    int index = lookup_macro_equal(trigger);
    // Comes before the capacity check, so an existing macro can be changed even when the table is
    // full.
    if (index >= 0) {
        free_text(macro_table.actions[index]);
        macro_table.actions[index] = duplicate_text(action);
        return 0;
    }
    if (macro_table.count >= MACRO_MAX) return -1;
    index = macro_table.count++;
    macro_table.triggers[index] = duplicate_text(trigger);
    macro_table.actions[index] = duplicate_text(action);
    macro_table.first_key_flags[static_cast<unsigned char>(trigger[0])] = 1;
    return 0;
}
