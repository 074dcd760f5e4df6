#pragma once

// The lists of carried and floor items: the pack and equipment sub-window
// contents, and the overlays the item selector draws over the map.

// Sub-window contents, drawn into the active terminal from its top row:
// the pack slots up to the last used one, or the equipment slots.
void draw_pack_window();
void draw_equip_window();

// Overlays at the right of the main screen from row 1, one row per index
// (carried slots for the pack and the equipment, item_list indexes for the
// floor, whose letters are their positions in the list).
void list_pack_menu(const int* indexes, int count);
void list_equipment_menu(const int* indexes, int count);
void list_floor_menu(const int* indexes, int count);

// Every existing sub-window that shows the pack shows the equipment
// instead, and the other way round.
void swap_pack_equip_windows();
