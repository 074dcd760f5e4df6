#include "player/callback_sort.h"

bool (*sort_compare_hook)(void* a, void* b, int i, int j) = nullptr;
void (*sort_swap_hook)(void* a, void* b, int i, int j) = nullptr;

void sort_range_with_callbacks(void* a, void* b, int low, int high)
{
    if (sort_compare_hook == nullptr || sort_swap_hook == nullptr) return;
    while (low < high) {
        int i = low;
        int j = high;
        while (true) {
            // The bounds only matter for a comparison that contradicts
            // itself; a consistent one stops at the pivot.
            while (j > low && !sort_compare_hook(a, b, j, low)) j--;
            while (i < high && !sort_compare_hook(a, b, low, i)) i++;
            if (j <= i) break;
            sort_swap_hook(a, b, i, j);
            j--;
            i++;
        }
        if (j >= high) j = high - 1;  // an irreflexive comparison; keeps the loop finite
        // Recurse into the smaller side, loop over the larger, so the stack
        // stays shallow on any input.
        if (j - low < high - j) {
            sort_range_with_callbacks(a, b, low, j);
            low = j + 1;
        } else {
            sort_range_with_callbacks(a, b, j + 1, high);
            high = j;
        }
    }
}

void sort_with_callbacks(void* a, void* b, int n)
{
    sort_range_with_callbacks(a, b, 0, n - 1);
}
