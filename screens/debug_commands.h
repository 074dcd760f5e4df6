#pragma once

// The debug commands reached through ^A: one key after "Debug Command: "
// chooses a tool for testing the game from inside a running character.
// Their texts are English.  Commands that take a count read
// `player.command_count`; where a count has a default, a count below 1 is
// first stored as that default.

// Reads one key and runs its command.
void run_debug_command();

// The commands of the key table that are not some other subsystem's.
void cure_everything();
void teleport_to_target();
void create_debug_item();
void create_debug_artifact();
void reroll_hit_dice();
void jump_to_level();
void learn_kinds_to_level();
void summon_named_monster();
void summon_debug_monsters();
void wipe_debug_monsters();
void unhide_debug_monsters();
