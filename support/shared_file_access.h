#pragma once

// Bracket the creation of files shared between players (the score file, the
// data caches).  The game runs with the user's own rights, so there is no
// privilege to take up or give back: both do nothing.
void begin_shared_file_access();
void end_shared_file_access();
