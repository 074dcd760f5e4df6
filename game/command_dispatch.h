#pragma once

// Turning the command in `player.command_key` into the call of its
// function.  Codes are the game's internal command codes (keymaps of both
// key sets have already translated the player's keys into them).

void dispatch_command();

// Ask before wizard mode and debug commands, which keep a character off the
// score table; a yes sets the matching `noscore` bit for good.
bool confirm_wizard_mode();
bool confirm_debug_commands();
