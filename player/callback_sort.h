#pragma once

// A quicksort that knows nothing of what it sorts: the caller installs a
// comparison and an exchange, and the two lists are passed through to them
// untouched.  Callers set both hooks immediately before each call.

// True when entry i may stand before entry j (ties included).
extern bool (*sort_compare_hook)(void* a, void* b, int i, int j);
// Exchanges entries i and j.
extern void (*sort_swap_hook)(void* a, void* b, int i, int j);

// Entries 0 .. n - 1.
void sort_with_callbacks(void* a, void* b, int n);
// Entries low .. high.  The pivot is whatever stands at low at each
// comparison, so the order of equal entries follows from it.
void sort_range_with_callbacks(void* a, void* b, int low, int high);
