#pragma once

#include <gtk/gtk.h>

// The main window's menu bar: File, Window, Options and Help, with the
// command identifiers below.  Its items are enabled, greyed and checked
// from the game's flags each time a menu opens, since the commands arrive
// nested inside whatever the game is doing.

inline constexpr int menu_file_new = 100;
inline constexpr int menu_file_open = 101;
inline constexpr int menu_file_save = 110;
inline constexpr int menu_file_score = 120;
inline constexpr int menu_file_exit = 130;
inline constexpr int menu_window_visibility = 200;  // + window 0 to 7
inline constexpr int menu_window_font = 210;
inline constexpr int menu_window_bizarre = 230;
inline constexpr int menu_window_tile_wider = 240;
inline constexpr int menu_window_tile_narrower = 250;
inline constexpr int menu_window_tile_taller = 260;
inline constexpr int menu_window_tile_shorter = 270;
inline constexpr int menu_graphics_none = 400;  // + graphics mode 0 to 4
inline constexpr int menu_graphics_double_tile = 408;
inline constexpr int menu_graphics_big_tile = 409;
inline constexpr int menu_sound = 410;
inline constexpr int menu_low_priority = 420;
inline constexpr int menu_screen_saver = 430;
inline constexpr int menu_level_map = 440;
inline constexpr int menu_wallpaper_use = 450;
inline constexpr int menu_wallpaper_choose = 451;
inline constexpr int menu_help_contents = 901;
inline constexpr int menu_identifier_limit = 1000;

// Makes the menu bar (once; later calls give the same one).
GtkWidget* build_menu_bar();
// The item of an identifier, null when the menu has none.
GtkWidget* find_menu_item(int identifier);
void forget_menu_bar();

void update_menu_state();
void handle_menu_command(int identifier);

// The process's priority when it started: "Low Priority" returns to it.
extern int normal_process_priority;

// Opens a help file of winhelp_dir with the desktop's viewer.
void open_help_file(const char* name);
