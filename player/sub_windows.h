#pragma once

#include "objects/item_record.h"

// What the sub-windows show.  Each refresher draws its content into every
// window whose flag word asks for it; handle_window_flags calls them for the
// pending window bits.

void refresh_inventory_windows();
void refresh_equipment_windows();
void refresh_player_windows();
void refresh_player_extra_windows();
void refresh_message_windows();
void refresh_map_windows();
void refresh_monster_recall_windows();
void refresh_item_recall_windows();
void refresh_room_windows();

// The object the object-recall window describes, and whether it is a copy of
// a real item (1) or was made from a kind or an artifact (0).
extern item recall_object;
extern int recall_object_is_item;

// Each sets recall_object and raises WINDOW_OBJECT_RECALL.
void set_recall_item(const item& object);
void set_recall_object_kind(int kind);
void set_recall_artifact(int artifact);
