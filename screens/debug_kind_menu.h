#pragma once

// The object kind menus of the debug commands: an item group, then a kind
// of that group.

#include <cstddef>
#include <cstdint>

struct debug_kind_group {
    std::uint8_t tval;  // 0 ends the table
    const char* name;
};

// The groups in menu order; the table ends with a zero tval.
extern const debug_kind_group debug_kind_groups[];

// Letters of the menu entries, in order; a menu shows at most this many.
extern const char debug_menu_letters[];
inline constexpr int DEBUG_MENU_SIZE = 60;

// The kind's name text without leading blanks and "&", every "~" left out;
// cut on a character boundary to fit `size`.
void get_plain_kind_name(char* buffer, std::size_t size, int kind);

// The two menus on a cleared screen; the chosen kind, or 0.
int choose_object_kind();
