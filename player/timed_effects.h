#pragma once

// The setters of the player's timed counters.  Nobody writes a counter
// directly: each setter clamps the value, announces the start or end of the
// condition (or the crossing of a band), interrupts repeated actions under
// "disturb_state", raises the pending changes the condition affects and
// handles them.  Each returns true when the player was told of a change
// (a band change without a text counts too); the value is stored either way.

// Simple counters, clamped to 0..10000.
bool set_blind_timer(int value);
bool set_confused_timer(int value);
bool set_poisoned_timer(int value);
bool set_afraid_timer(int value);
bool set_paralysed_timer(int value);
bool set_hallucination_timer(int value);
bool set_haste_timer(int value);
bool set_slowness_timer(int value);
bool set_shield_timer(int value);
bool set_blessing_timer(int value);
bool set_heroism_timer(int value);
bool set_berserk_timer(int value);
bool set_protection_timer(int value);
bool set_invulnerability_timer(int value);
bool set_see_invisible_timer(int value);
bool set_infravision_timer(int value);
bool set_acid_resist_timer(int value);
bool set_lightning_resist_timer(int value);
bool set_fire_resist_timer(int value);
bool set_cold_resist_timer(int value);
bool set_poison_resist_timer(int value);

// Banded counters: stun and cut 0..10000, satiation 0..20000, stamina 0..600.
bool set_stun_level(int value);
bool set_cut_level(int value);
bool set_food_level(int value);
bool set_stamina_level(int value);

inline constexpr int TIMED_COUNTER_MAX = 10000;
inline constexpr int SATIATION_MAX = 20000;
inline constexpr int STAMINA_MAX = 600;
