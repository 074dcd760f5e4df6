#pragma once

#include <cstdint>

// The knowledge browsers: two columns, the groups that hold something the
// character knows and the known entries of the selected group, sorted by
// name.  Each runs on the main terminal until ESC; the caller saves the
// screen around it.

struct object_knowledge_group {
    const char* name;
    std::uint8_t tval;
};
struct monster_knowledge_group {
    const char* name;
    const char* symbols;  // null: the uniques
};
struct terrain_knowledge_group {
    const char* name;
    int flag;  // terrain flag number
};

inline constexpr int OBJECT_KNOWLEDGE_GROUP_COUNT = 42;
inline constexpr int MONSTER_KNOWLEDGE_GROUP_COUNT = 49;
inline constexpr int TERRAIN_KNOWLEDGE_GROUP_COUNT = 20;
extern const object_knowledge_group object_knowledge_groups[OBJECT_KNOWLEDGE_GROUP_COUNT];
extern const monster_knowledge_group monster_knowledge_groups[MONSTER_KNOWLEDGE_GROUP_COUNT];
extern const terrain_knowledge_group terrain_knowledge_groups[TERRAIN_KNOWLEDGE_GROUP_COUNT];

void browse_known_artifacts();
void browse_known_monsters();
void browse_known_egos();
void browse_known_kinds();
void browse_known_terrain();

// The inscription with "=" + key taken out (the first such pair) or, when it
// has none, added at the end, cut to 79 bytes on a character boundary;
// returns the interned result (0 when it is empty).
int toggle_inscription_letter(int inscription, int key);
