#pragma once

#include <cstddef>

// Two helpers of the knowledge lists: the dump of automatic inscriptions and
// the plain name of an object kind.

// Appends an "I:" preference line for every object kind and ego item with an
// automatic inscription to a file of the user directory; -1 when it cannot
// be opened.
int append_inscriptions_dump(const char* file_name);

// The name of a kind as the knowledge lists show it (its flavor's while it is
// unaware), without the leading article marks and without the "# " and "~"
// markers of a name template.  Never splits a double-byte character.
void copy_kind_display_name(char* out, std::size_t size, int kind);
