#pragma once

// The character's full name and the file-safe base name made from it.

// Checks the full name (15 bytes at most, no control codes: otherwise the
// program ends) and makes the base name: Shift-JIS pairs, letters and
// digits kept, every other byte "_", cut after 8 bytes, "PLAYER" when empty.
// With make_path, `savefile_path` becomes the save directory joined with the
// base name.
void derive_base_name(bool make_path = false);

// Asks for a new full name on the top line; an accepted name is stored and
// its base name derived.
void prompt_character_name();
