#pragma once

#include "objects/item_record.h"

// The items at the player's feet after a move or a stay: noticing them,
// taking gold, the "=g", "=d", "=k" and "=i" inscriptions, and picking up,
// asking or telling what lies there.

// "=g": pick it up without asking (only when the pack can take it).
bool check_inscription_g(const item& object);
// "=d": never pick it up without asking.
bool check_inscription_d(const item& object);
// "=k": destroy it when stepped on.
bool check_inscription_k(const item& object);
// "=i": ignore it; it is never noticed.
bool check_inscription_i(const item& object);

void destroy_floor_item(int index);
// Into the pack; the floor copy goes only once the pack holds it.
void take_floor_item(int index);
void handle_floor_pile(bool pickup);
