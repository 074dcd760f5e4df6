#pragma once

// The dispatch of the player's four pending-change words.  Each handler
// clears a bit just before it runs the bit's worker, so a worker may raise
// it (or others) again for a later pass.

// Update, then redraw, then window, each only when its word is non-zero.
// The notice word is never handled here.
void handle_pending_changes();

// Pack housekeeping: called only by the player turn, the loops and the
// store, so pack order never changes under an open item prompt.
void handle_notice_flags();

// The calculation bits always; the map bits only while a character exists
// and no full screen covers the map (they stay pending until then).
void handle_update_flags();

// Nothing while no character exists or a full screen covers the map.
void handle_redraw_flags();

// Bits that no open sub-window shows are dropped, not kept for later.
void handle_window_flags();
