#pragma once

#include <string>

#include <gtk/gtk.h>

#include "win/front_end.h"

// The small layer between the front end and GTK: top-level windows with a
// cell area, message boxes, the file dialog, the message pump and the text
// conversions.  Nothing above it touches X or Wayland.

// Connects to the display; false when there is none.
bool open_display(int* argc, char*** argv);

// Makes the top-level window of a record (with the menu bar for the main
// window), not yet shown.  0 on success.
int create_platform_window(term_window* window, GtkWidget* menu_bar);
void destroy_platform_window(term_window* window);
void show_platform_window(term_window* window);
void hide_platform_window(term_window* window);
void raise_platform_window(term_window* window);
void activate_platform_window(term_window* window);
// Puts a shown window directly behind another without activating it.
void place_platform_window_behind(term_window* window, term_window* above);
// Sets the whole window's size (cell area plus menu bar); keeps the position.
void set_platform_window_size(term_window* window, int outer_width, int outer_height);
// The smallest cell area the window may be sized to.
void set_platform_minimum_size(term_window* window, int width, int height);
// The size of the screen area a window may take (the work area of the
// primary monitor); false when no display is open.
bool get_display_area(int* width, int* height);
// Height of the main window's menu bar in pixels (0 for other windows).
int menu_bar_height(const term_window* window);
// The window's position on the screen; false when it is not known.
bool get_platform_window_position(const term_window* window, int* x, int* y);
// The position it has when neither maximised nor minimised.
bool get_platform_normal_position(const term_window* window, int* x, int* y);
bool platform_window_is_maximized(const term_window* window);
bool platform_window_is_minimized(const term_window* window);

// Drawing on a window.  begin_window_drawing gives a context on the
// window's picture (null when it has none); end_window_drawing releases it
// and has the rectangle shown.
cairo_t* begin_window_drawing(term_window* window);
void end_window_drawing(term_window* window, cairo_t* context, int x, int y, int width, int height);
// Has the whole window painted again from the terminal.
void invalidate_window(term_window* window);
// Puts everything drawn so far on the screen now, without handling input
// (before a pause, so that animations are seen).
void present_window_drawing();

// The message pump.  wait != 0 blocks until one event is handled.
void process_one_message(int wait);
void drain_messages();

enum class message_icon { information, warning, error };
// A modal box over the main window (or alone before it exists); texts are
// Shift-JIS.  Also writes "title: text" to standard error as UTF-8.
void show_message_box(const char* title, const char* text, message_icon icon);
void ring_system_bell();

// The open dialog for a savefile: every file, starting in start_dir.  True
// with the chosen path.
bool choose_file_to_open(const std::string& start_dir, std::string* chosen);

// Opens a file with the desktop's viewer; false when none could take it.
bool open_with_desktop_viewer(const std::string& path);

// Shift-JIS <-> UTF-8.  Bytes that do not convert become "?".
std::string sjis_to_utf8(const char* text);
std::string sjis_to_utf8(const char* text, std::size_t length);
std::string utf8_to_sjis(const char* text);
