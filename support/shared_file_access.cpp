/*
 * Neither function keeps state, so calls may nest or go unpaired.
 */
#include "support/shared_file_access.h"

void begin_shared_file_access() {}
void end_shared_file_access() {}
