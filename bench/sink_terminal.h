#pragma once

#include "support/terminal.h"

// Gives a terminal drawing slots that draw nothing but keep their arguments
// alive, so a bench times the terminal's own work and not a display.
void give_sink_slots(terminal_record* term);
