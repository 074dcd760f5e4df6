#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Helpers for the front end's tests: a place for the program to live in
// (the library tree beside it, its INI file), message boxes that answer
// themselves, and the event loop run for a while.

// UTF-8 bytes of a u8 literal (narrow literals here are Shift-JIS).
std::string utf8(const char8_t* text);

// A fresh directory for one test: name/lib links to the built library tree.
// Returns the program path to start the front end with (name/durnhal).
std::string make_program_home(const char* name);
// The same, with the directories named (such as "apex", "save", "user")
// empty and the home's own instead of links to the built tree.
std::string make_program_home_owning(const char* name, std::initializer_list<const char*> own);

// A library tree of empty directories with an empty "news.txt", without
// the entry missing (a path under lib/, such as "xtra/graf", or "lib" for
// no tree at all); returns the program path.
std::string make_skeleton_home(const char* name, const char* missing);

// From now on every message box is answered as soon as it shows.  Each
// box's text (UTF-8) is kept, and written to standard error with the number
// of game windows open at that moment.  A file dialog is cancelled and kept
// as "file chooser in FOLDER for FILTER".
void answer_message_boxes();
const std::vector<std::string>& answered_message_boxes();

// Runs the event loop until done() or the time runs out; true when done.
bool pump_until(const std::function<bool()>& done, int milliseconds);
void pump_for(int milliseconds);

// The text shown on row of the active terminal from column on, count cells.
std::string terminal_text(int column, int row, int count);

// Sends a key as the display would, to the main window.
void send_key(unsigned key_value, unsigned modifiers);
// Types a key on the virtual display's own keyboard (through the X server's
// test extension), with Shift held when asked, into the main window.
void type_on_keyboard(unsigned key_value, bool shift);
// Moves the virtual display's pointer to a point of the screen, and clicks
// its first button there, as a player's mouse would.
void move_pointer_on_screen(int x, int y);
void click_on_screen(int x, int y);
// Takes every key waiting in the active terminal's ring.
std::string take_queued_keys();
