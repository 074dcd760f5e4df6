#pragma once

// How the map is drawn: the graphics mode in effect and the tile doubling
// switches.  The front end sets them (INI "Graphics", "Dbltile" and
// "Bigtile", and its menu); the map display and the screens read them.

// 0 text, 1..4 a tile set (4 the isometric one).
extern int graphics_mode_active;
// Every map grid is two cells tall and two wide.
extern bool double_tile;
// Every map grid is two cells wide (four with double_tile).
extern bool big_tile;
