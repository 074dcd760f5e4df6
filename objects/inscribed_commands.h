#pragma once

// A "^" followed by the command's key (or by "*") in an equipment
// inscription asks before the command runs.  Returns false when the player
// answers no, which cancels the command.
bool confirm_inscribed_command(int key_set);
