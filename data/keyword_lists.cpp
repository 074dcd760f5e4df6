/*
 * Turns the keywords of the data files into bits and numbers. Every lookup ends in one linear
 * search, and its callers shift the position found into a flag word or byte, add it to a running
 * number, or return it as it is. The list versions run the single-table ones over three tables in
 * order and stop at the first match. No state is kept here: results go through the caller's
 * pointers. A keyword's place in its table is its value, so reordering a table changes what the
 * same data file produces.
 */
#include "data/keyword_lists.h"

#include <cstring>

// clang-format off
const char* const object_flag_keywords[3][flag_table_size] = {
    {"STR", "INT", "WIS", "DEX", "CON", "CHR", "XXX1", "XXX2",
     "STEALTH", "SEARCH", "INFRA", "TUNNEL", "SPEED", "BLOWS", "SHOTS", "MIGHT",
     "SLAY_NATURAL", "SLAY_EVIL", "SLAY_UNDEAD", "SLAY_DEMON", "SLAY_ORC", "SLAY_TROLL",
     "SLAY_GIANT", "SLAY_DRAGON", "KILL_DRAGON", "KILL_DEMON", "KILL_UNDEAD", "BRAND_POIS",
     "BRAND_ACID", "BRAND_ELEC", "BRAND_FIRE", "BRAND_COLD"},
    {"SUST_STR", "SUST_INT", "SUST_WIS", "SUST_DEX", "SUST_CON", "SUST_CHR", "IGNORE_ACID",
     "IGNORE_ELEC", "IGNORE_FIRE", "IGNORE_COLD", "IGNORE_WATER", "IGNORE_THEFT", "IM_ACID",
     "IM_ELEC", "IM_FIRE", "IM_COLD", "RES_ACID", "RES_ELEC", "RES_FIRE", "RES_COLD",
     "RES_POIS", "RES_FEAR", "RES_LITE", "RES_DARK", "RES_BLIND", "RES_CONFU", "RES_SOUND",
     "RES_SHARD", "RES_NEXUS", "RES_NETHR", "RES_CHAOS", "RES_DISEN"},
    {"SLOW_DIGEST", "FEATHER", "LITE", "REGEN", "TELEPATHY", "SEE_INVIS", "FREE_ACT",
     "HOLD_LIFE", "ESP_DEMON", "ESP_DRAGON", "ESP_GIANT", "ESP_ORC", "ESP_TROLL",
     "ESP_UNDEAD", "ESP_NATURE", "IMPACT", "DRAIN_HP", "DRAIN_MANA", "DRAIN_EXP",
     "AGGRAVATE", "TELEPORT", "RANDOM", "ACTIVATE", "BLESSED", "INSTA_ART", "EASY_KNOW",
     "HIDE_TYPE", "SHOW_MODS", "THROWING", "LIGHT_CURSE", "HEAVY_CURSE", "PERMA_CURSE"},
};
// clang-format on

// clang-format off
const char* const monster_flag_keywords[3][flag_table_size] = {
    {"UNIQUE", "QUESTOR", "MALE", "FEMALE", "CHAR_CLEAR", "CHAR_MULTI", "ATTR_CLEAR",
     "ATTR_MULTI", "FORCE_DEPTH", "FORCE_MAXHP", "FORCE_SLEEP", "GUARDIAN", "ATTR_METAL",
     "FRIENDS", "ESCORT", "ESCORTS", "NEVER_BLOW", "NEVER_MOVE", "RAND_25", "RAND_50",
     "ONLY_GOLD", "ONLY_ITEM", "DROP_60", "DROP_90", "DROP_1D2", "DROP_2D2", "DROP_3D2",
     "DROP_4D2", "DROP_GOOD", "DROP_GREAT", "DROP_USEFUL", "DROP_CHOSEN"},
    {"STUPID", "SMART", "CAN_DIG", "HAS_LITE", "INVISIBLE", "COLD_BLOOD", "EMPTY_MIND",
     "WEIRD_MIND", "MULTIPLY", "REGENERATE", "CAN_SWIM", "MUST_SWIM", "POWERFUL",
     "CAN_CLIMB", "CAN_FLY", "MUST_FLY", "OPEN_DOOR", "BASH_DOOR", "PASS_WALL", "KILL_WALL",
     "ARCHER", "KILL_BODY", "TAKE_ITEM", "KILL_ITEM", "SNEAKY", "WARRIOR", "PRIEST", "MAGE",
     "HAS_AURA", "HAS_WEB", "NEED_LITE", "LOW_MANA_RUN"},
    {"ORC", "TROLL", "GIANT", "DRAGON", "DEMON", "UNDEAD", "EVIL", "ANIMAL", "OOZE", "HUGE",
     "XXX3X3", "XXX4X3", "HURT_LITE", "HURT_ROCK", "PLANT", "INSECT", "IM_ACID", "IM_ELEC",
     "IM_FIRE", "IM_COLD", "IM_POIS", "IM_WATER", "RES_NETH", "RES_LAVA", "RES_PLAS",
     "RES_NEXU", "RES_DISE", "HURT_WATER", "NO_FEAR", "NO_STUN", "NO_CONF", "NO_SLEEP"},
};
// clang-format on

// clang-format off
const char* const monster_spell_keywords[3][flag_table_size] = {
    {"SHRIEK", "SPORE", "GAZE", "WAIL", "SPIT", "SHOOT", "EXPLODE", "AURA", "BR_ACID",
     "BR_ELEC", "BR_FIRE", "BR_COLD", "BR_POIS", "BR_NETH", "BR_LITE", "BR_DARK", "BR_CONF",
     "BR_SOUN", "BR_CHAO", "BR_DISE", "BR_NEXU", "BR_TIME", "BR_INER", "BR_GRAV", "BR_SHAR",
     "BR_PLAS", "BR_WALL", "BR_MANA", "BR_FEAR", "XXX6X4", "LASH", "THROW"},
    {"BA_ACID", "BA_ELEC", "BA_FIRE", "BA_COLD", "BA_POIS", "BA_NETH", "BA_WATE", "BA_MANA",
     "BA_DARK", "DRAIN_MANA", "MIND_BLAST", "BRAIN_SMASH", "WOUND", "HUNGER", "", "",
     "BO_ACID", "BO_ELEC", "BO_FIRE", "BO_COLD", "BO_POIS", "BO_NETH", "BO_WATE", "BO_MANA",
     "BO_PLAS", "BO_ICEE", "MISSILE", "SCARE", "BLIND", "CONF", "SLOW", "HOLD"},
    {"HASTE", "ADD_MANA", "HEAL", "CURE", "BLINK", "TPORT", "XXX3X6", "TELE_SELF_TO",
     "TELE_TO", "TELE_AWAY", "TELE_LEVEL", "XXX5", "DARKNESS", "TRAPS", "FORGET", "XXX6X6",
     "S_KIN", "S_HI_DEMON", "S_MONSTER", "S_MONSTERS", "S_ANIMAL", "S_SPIDER", "S_HOUND",
     "S_HYDRA", "S_ANGEL", "S_DEMON", "S_UNDEAD", "S_DRAGON", "S_HI_UNDEAD", "S_HI_DRAGON",
     "S_WRAITH", "S_UNIQUE"},
};
// clang-format on

// clang-format off
const char* const effect_type_names[effect_type_count] = {
    "", "XXX1", "ARROW", "MISSILE", "MANA", "HOLY_ORB", "LITE_WEAK", "DARK_WEAK",
    "WATER_WEAK", "PLASMA", "METEOR", "ICE", "GRAVITY", "INERTIA", "FORCE", "TIME", "ACID",
    "ELEC", "FIRE", "COLD", "POISON", "XXX2", "LITE", "DARK", "WATER", "CONFUSE", "SOUND",
    "SHARD", "NEXUS", "NETHER", "CHAOS", "DISENCHANT", "EXPLODE", "KILL_WALL", "KILL_DOOR",
    "KILL_TRAP", "MAKE_WALL", "MAKE_DOOR", "MAKE_TRAP", "BRIDGE", "XXX6", "AWAY_UNDEAD",
    "AWAY_EVIL", "AWAY_ALL", "TURN_UNDEAD", "TURN_EVIL", "TURN_ALL", "DISPEL_UNDEAD",
    "DISPEL_EVIL", "DISPEL_ALL", "XXX7", "CLONE", "POLYMORPH", "HEAL", "HASTE", "SLOW_WEAK",
    "CONFUSE_WEAK", "SLEEP", "DRAIN_LIFE", "BWATER", "BMUD", "HURT", "LAVA", "UN_BONUS",
    "UN_POWER", "EAT_GOLD", "EAT_ITEM", "EAT_FOOD", "EAT_LITE", "FALL", "FALL_MORE",
    "FALL_SPIKE", "FALL_POISON", "BLIND", "SLOW", "TERRIFY", "PARALYZE", "LOSE_STR",
    "LOSE_INT", "LOSE_WIS", "LOSE_DEX", "LOSE_CON", "LOSE_CHR", "LOSE_ALL", "SHATTER",
    "EXP_10", "EXP_20", "EXP_40", "EXP_80", "RAISE", "LOWER", "PROBE", "LOCK_DOOR",
    "SALT_WATER", "HALLU", "FEATURE", "STEAM", "VAPOUR", "SMOKE", "SUFFOCATE", "HUNGER",
    "DISEASE", "LOSE_MANA", "WOUND", "BATTER",
};
// clang-format on

// clang-format off
const char* const blow_method_names[blow_method_count] = {
    "", "HIT", "TOUCH", "PUNCH", "KICK", "CLAW", "BITE", "STING", "VOMIT", "BUTT", "CRUSH",
    "ENGULF", "PECK", "CRAWL", "DROOL", "SLIME", "SPIT", "GAZE", "WAIL", "SPORE", "LASH",
    "BEG", "INSULT", "MOAN", "THROW", "TRAP", "SHOOT", "AURA", "SELF", "ADJACENT", "HANDS",
    "MISSILE", "BOLT_10", "BOLT", "BEAM", "BLAST", "WALL", "BALL", "CLOUD", "STORM",
    "BREATH", "AREA", "LOS", "LINE", "AIM", "ORB", "STAR", "SPHERE", "PANEL", "LEVEL",
    "CROSS", "STRIKE",
};
// clang-format on

static int find_keyword(const char* const* table, int length, const char* name)
{
    // Some tables hold empty strings, so without this test an empty name would match entry 0 of
    // effect_type_names or entry 14 of the second spell table. A null name leaves here too, before
    // strcmp could read it.
    if (name == nullptr || name[0] == '\0') return -1;
    // The pointer carries no size, so length must not exceed the real table. Entries must not be
    // null either: a table given too few strings would end in null pointers, which strcmp cannot
    // take.
    for (int i = 0; i < length; i++) {
        // The first match wins, so a keyword entered twice in one table would never give its
        // second position.
        if (std::strcmp(table[i], name) == 0) return i;
    }
    return -1;
}

// ORs the bit in, so flags already set stay and a repeated keyword changes nothing. "STEALTH" is
// at position 8 of the first object table and adds 0x100. Positions reach 31, which is why the
// shifted 1 is unsigned.
bool set_flag_by_name(const char* const table[flag_table_size], std::uint32_t* word,
                      const char* name)
{
    int position = find_keyword(table, flag_table_size, name);
    // A miss must leave before the shift, since shifting by -1 is undefined. *word stays
    // untouched, so the caller can try another table.
    if (position < 0) return false;
    *word |= 1u << position;
    return true;
}

// The OR is done in a wider integer and cast back. With only 8 entries searched, the highest bit
// is 0x80, so the cast loses nothing.
bool set_flag_byte_by_name(const char* const table[8], std::uint8_t* byte, const char* name)
{
    int position = find_keyword(table, 8, name);
    if (position < 0) return false;
    *byte = static_cast<std::uint8_t>(*byte | (1u << position));
    return true;
}

// Adds to *value instead of assigning, so the caller chooses the base: starting from 0 gives 0 to
// 95 over three tables, starting from 96 gives the spell numbers 96 to 191.
bool add_keyword_index(const char* const table[flag_table_size], std::uint8_t* value,
                       const char* name)
{
    // A miss still changes *value: it adds 32 to step over the whole table, which is what makes
    // chaining work. The sum is cut to a byte, so it wraps above 255.
    int position = find_keyword(table, flag_table_size, name);
    *value = static_cast<std::uint8_t>(*value + (position < 0 ? flag_table_size : position));
    return position >= 0;
}

// Stops at the first table that matches, leaving the later words alone. "FEATHER" misses the first
// two object tables and sets bit 1 of *word3. When no table matches, all three words are
// unchanged.
bool set_list_flag_by_name(const char* const tables[3][flag_table_size], std::uint32_t* word1,
                           std::uint32_t* word2, std::uint32_t* word3, const char* name)
{
    return set_flag_by_name(tables[0], word1, name) || set_flag_by_name(tables[1], word2, name) ||
           set_flag_by_name(tables[2], word3, name);
}

// "FEATHER" from a base of 0 adds 32, 32 and then 1, giving 65, which is table 2, position 1. On
// false, *value has still grown by 96, so the result must be checked before the number is used.
bool add_list_keyword_index(const char* const tables[3][flag_table_size], std::uint8_t* value,
                            const char* name)
{
    // The order of the calls matters: each miss supplies the 32 that the next table's positions
    // count from, and the short circuit keeps later tables from adding more after a match.
    return add_keyword_index(tables[0], value, name) || add_keyword_index(tables[1], value, name) ||
           add_keyword_index(tables[2], value, name);
}

// Gives other files the search that is static here. In effect_type_names and blow_method_names
// entry 0 is empty, so a match there is always 1 or more.
int find_named_entry(const char* const* list, int length, const char* name)
{
    return find_keyword(list, length, name);
}
