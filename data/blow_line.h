#pragma once

#include "data/data_file.h"

// What the blow lines of the monster, spell and rune files share.

// "method[:effect[:dice]]" (the text after "B:"), cut in place: the method and
// the effect by name, and the dice text (null when there is none).  A line that
// ends after its method is a blow of effect 0; an effect field that is present
// must name an effect.  0, or data_error_syntax for a name not found (the empty
// name included).
data_file_error read_blow_names(char* text, int* method, int* effect, char** dice_text);

// One part of a dice text: an absent (empty) part reads as 0, any other
// must be a number.
bool read_dice_part(const char* text, long* value);
