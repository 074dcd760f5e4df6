#pragma once

#include <functional>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

// Plays a real game in the window: File > New, then a script of steps, each
// run while the game waits for a key, so that no flush of the game's can
// swallow a typed key and every check sees a finished screen.  The game
// never returns, so the script ends the process: run play_new_game inside
// EXPECT_EXIT and expect status 0.

// A step returns false to be run again at the next key wait.
using game_step = std::function<bool()>;

// The home and INI of a test's program, its front end started and its main
// window on the display.  False when start-up failed.
bool start_game_window(const char* home_name, const std::string& ini_text, std::string* program);

// Keys typed one per key wait ('\r' is Return, '\x1b' Escape).
void queue_keys(const std::string& keys);
void queue_step(game_step step);
// Escape at every key wait until the game waits for a command.
void queue_wait_for_command();
// The character of the fixed creation keys: female, the first race and class,
// no style, the first roll, named "Hanako".
void queue_creation();

// Inside a step: the game waits for a key at its command prompt.
bool at_command_prompt();

// Seeds the game's generator, then chooses File > New and plays the queued
// steps; ends the process with status 0 when they all ran, or with the
// status and reason of the first check that failed.
[[noreturn]] void play_new_game(unsigned seed);
// Starts the program's game from a command line (the savefile first) and
// plays the queued steps the same way.
[[noreturn]] void play_from_command_line(const std::string& command_line);
// True when a row of the main window showed the text (Shift-JIS) at some
// moment since the script began.
bool main_window_showed(const char* text);
// Ends the script: the reason (when failed) goes to standard error.
[[noreturn]] void end_play(int status, const std::string& reason);
// Fails the script with the reason unless the condition holds.
void check_in_play(bool condition, const std::string& reason);

// The main window's cells and borders as the display shows them.
GdkPixbuf* take_main_picture();
// Compares a picture with a reference of tests/win/references (or writes
// it, see screenshots.h), saving the picture taken beside the program.
void check_picture_in_play(GdkPixbuf* shot, const char* reference_name);
