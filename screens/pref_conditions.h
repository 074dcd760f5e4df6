#pragma once

// The condition language of preference files: "?:" lines hold one term, a
// word or a bracketed expression such as "[EQU $SYS win]"; a result of "0"
// skips the lines that follow, up to the next condition line.

// The platform's name for "$SYS"; the front end sets it.
extern const char* system_name;
// The tile set of the graphics mode for "$GRAF" ("old", "new", "tessaly" or
// "tessalyiso"); the front end keeps it when tiles are switched off.
extern const char* graphics_name;

// Results that are neither "0" nor "1".
inline constexpr const char pref_unknown_operator[] = "?o?o?";  // also unknown variables
inline constexpr const char pref_unclosed_expression[] = "?x?x?";

// Evaluates the term at *cursor, cutting the text in place, and moves
// *cursor past it.  *delimiter gets the byte that ended the term (0 at the
// end of the text).  The result is a word of the text, a variable's value or
// one of the fixed results; it stays valid while the text does.
const char* eval_pref_expression(char** cursor, char* delimiter);
