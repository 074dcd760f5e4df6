#pragma once

// The help browser: a text file shown page by page on the main terminal.
// Lines starting "***** " are never shown: "***** [d] name" makes the file a
// menu whose digit d opens name (optionally "name#tag"), "***** <tag>" marks
// where "file#tag" starts.  Nothing of the file is kept but the menu: moving
// back reopens the file and reads forward again.

// The "?" command: the root help file, with the screen saved around it.
void show_help();

// Browses name (optionally "name#tag").  With a caption the name is first
// tried as a path as given; else, or when that fails, in the help directory
// and then in the info directory.  Returns false when the player left with
// ESC (a browsing caller then ends too), true otherwise, also when the file
// could not be opened.
bool browse_text_file(const char* name, const char* caption, int start_line);

// Lower-cases the ASCII capitals of text in place.  The second byte of a
// Shift-JIS pair is left alone: it may be 'A'..'Z' and is no letter.
void lowercase_text(char* text);
