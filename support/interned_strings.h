#pragma once

// Shared texts addressed by small indexes (item inscriptions, kept in
// savefiles).  Slot 0 means "no text".
constexpr int INTERNED_STRING_SLOTS = 512;

struct interned_strings_record {
    char** slots;  // INTERNED_STRING_SLOTS entries once created
    int count;     // next free slot; starts at 1
};

extern interned_strings_record interned_strings;

void init_interned_strings();
void free_interned_strings();

// The index of an equal text already held, else of a new copy; 0 when the
// table is full (or the table does not exist).
int intern_string(const char* text);

// The text of an index; the empty text for 0, a negative or an unused index.
const char* get_interned_string(int index);
