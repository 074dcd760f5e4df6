#pragma once

// The "C" command: the character sheet, its two pages and a new name.
void open_character_screen();
