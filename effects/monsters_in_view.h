#pragma once

// Magic that reaches every monster the player can see, or rouses those
// nearby.

// A projection of radius 0 on each live monster whose grid is in view;
// true when the player noticed any.
bool strike_visible_monsters(int effect, int damage);

// Wakes every sleeper within distance 40 and speeds up every monster in
// view to its race's speed + 10, sparing one monster (0 spares none).
void provoke_monsters(int spared);
