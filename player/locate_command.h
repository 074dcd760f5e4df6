#pragma once

// 'L': scrolling the map panel around the level by panel steps, without
// moving; the panel comes back around the player at the end.
void locate_map_view();
