/*
 * Keeps one copy of each distinct text and hands out its slot number. Nothing can be stored before
 * init_interned_strings has run. Slots fill upwards and are released only all together, so an
 * index stays good until the table is freed or created again.
 */
#include "support/interned_strings.h"

#include <cstring>

#include "support/runtime.h"

interned_strings_record interned_strings = {nullptr, 1};

void init_interned_strings()
{
    // Releases an earlier table first, so a second call does not leak its texts.
    free_interned_strings();
    std::size_t bytes = sizeof(char*) * INTERNED_STRING_SLOTS;
    interned_strings.slots = static_cast<char**>(allocate_memory(bytes));
    std::memset(interned_strings.slots, 0, bytes);
    interned_strings.count = 1;
}

void free_interned_strings()
{
    if (interned_strings.slots) {
        for (int i = 1; i < interned_strings.count; i++) free_text(interned_strings.slots[i]);
        interned_strings.slots = static_cast<char**>(free_memory(interned_strings.slots));
    }
    interned_strings.count = 1;
}

int intern_string(const char* text)
{
    if (!text || !interned_strings.slots) return 0;
    for (int i = 1; i < interned_strings.count; i++) {
        if (std::strcmp(interned_strings.slots[i], text) == 0) return i;
    }
    if (interned_strings.count >= INTERNED_STRING_SLOTS) return 0;
    int index = interned_strings.count++;
    interned_strings.slots[index] = duplicate_text(text);
    return index;
}

const char* get_interned_string(int index)
{
    if (!interned_strings.slots || index <= 0 || index >= interned_strings.count) return "";
    return interned_strings.slots[index];
}
