#pragma once

// Pictures of the main screen ("記念撮影") in the user directory: "dump.txt"
// (79 columns of 24 rows, then their colour letters), read back onto the
// screen, and "dump.htm", a page drawn with the data files' own glyphs.

// ")": writes "dump.txt"; nothing when it cannot be opened.
void save_screen_dump();

// "(": shows "dump.txt" until the player acknowledges the more prompt.
void load_screen_dump();

// "]": the page with the default glyphs, the glyphs in use put back after.
void save_html_screen_dump();

// Writes "dump.htm" from the screen as it stands; false when it could not
// be written.
bool dump_screen_html();
