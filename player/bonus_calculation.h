#pragma once

#include <cstdint>

// The derived part of the player record: effective stats, abilities,
// to-hit, to-dam and armour totals (real and as the player may know them),
// skills, speed, stamina cost, blows, shots, weapon-style bits, maximum hit
// points and mana, light radius, learnable spells and the runes at hand.
// Each recompute_* is the worker of one pending-update bit and reports what
// changed by raising further bits.

// The 48 ability bytes of `player.abilities`, each named by the object flag
// that sets it.
enum ability_index : int {
    ABILITY_IM_ACID,
    ABILITY_IM_ELEC,
    ABILITY_IM_FIRE,
    ABILITY_IM_COLD,
    ABILITY_RES_ACID,
    ABILITY_RES_ELEC,
    ABILITY_RES_FIRE,
    ABILITY_RES_COLD,
    ABILITY_RES_POIS,
    ABILITY_RES_FEAR,
    ABILITY_RES_LITE,
    ABILITY_RES_DARK,
    ABILITY_RES_BLIND,
    ABILITY_RES_CONFU,
    ABILITY_RES_SOUND,
    ABILITY_RES_SHARD,
    ABILITY_RES_NEXUS,
    ABILITY_RES_NETHR,
    ABILITY_RES_CHAOS,
    ABILITY_RES_DISEN,
    ABILITY_SUST_STR,
    ABILITY_SUST_INT,
    ABILITY_SUST_WIS,
    ABILITY_SUST_DEX,
    ABILITY_SUST_CON,
    ABILITY_SUST_CHR,
    ABILITY_SLOW_DIGEST,
    ABILITY_FEATHER,
    ABILITY_LITE,
    ABILITY_REGEN,
    ABILITY_TELEPATHY,
    ABILITY_SEE_INVIS,
    ABILITY_FREE_ACT,
    ABILITY_HOLD_LIFE,
    ABILITY_ESP_ORC,
    ABILITY_ESP_GIANT,
    ABILITY_ESP_TROLL,
    ABILITY_ESP_DRAGON,
    ABILITY_ESP_UNDEAD,
    ABILITY_ESP_DEMON,
    ABILITY_ESP_NATURE,
    ABILITY_IMPACT,
    ABILITY_AGGRAVATE,
    ABILITY_TELEPORT,
    ABILITY_DRAIN_EXP,
    ABILITY_DRAIN_HP,
    ABILITY_DRAIN_MANA,
    ABILITY_BLESSED,
};

// Weapon-style bits of `player.style_bits` (the style file's numbering).
enum weapon_style_bit : int {
    STYLE_NONE = 0,
    STYLE_UNARMED = 1,
    STYLE_ONE_HANDED = 2,
    STYLE_TWO_HANDED = 3,
    STYLE_WEAPON_AND_SHIELD = 4,
    STYLE_TWO_WEAPON = 5,
    STYLE_HAFTED = 6,
    STYLE_SWORD = 7,
    STYLE_POLEARM = 8,
    STYLE_THROWN = 9,
    STYLE_SLING = 10,
    STYLE_BOW = 11,
    STYLE_XBOW = 12,
    STYLE_INSTRUMENT_BIT = 17,
};

// Columns of `stat_adjustment_tables`; the +128 columns hold value + 128.
enum stat_table_column : int {
    ADJ_SPELLS_LEARNED = 0,
    ADJ_MANA = 1,
    ADJ_SPELL_FAIL_MIN = 2,
    ADJ_SPELL_FAIL = 3,
    ADJ_PRICE = 4,
    ADJ_DEVICE = 5,
    ADJ_SAVE = 6,
    ADJ_DISARM_DEX = 7,
    ADJ_DISARM_INT = 8,
    ADJ_ARMOUR = 9,
    ADJ_DAMAGE = 10,
    ADJ_HIT_DEX = 11,
    ADJ_HIT_STR = 12,
    ADJ_LOAD = 13,
    ADJ_HOLD_WEIGHT = 14,
    ADJ_DIGGING = 15,
    ADJ_BLOW_POWER = 16,
    ADJ_BLOW_COLUMN = 17,
    ADJ_THEFT_GUARD = 18,
    ADJ_REGENERATION = 19,
    ADJ_HIT_POINTS = 20,
};
inline constexpr int STAT_TABLE_COLUMNS = 21;
inline constexpr int STAT_TABLE_ROWS = 38;

extern const std::uint8_t stat_adjustment_tables[STAT_TABLE_COLUMNS][STAT_TABLE_ROWS];
extern const std::uint8_t blow_count_table[12][12];

// Row 0..37 of the stat tables for a stat value.
int stat_value_row(int value);
// A stat value moved by a signed number of steps (18 and up move by 10).
int step_stat_value(int value, int steps);
// Tenths of a pound the player carries without slowing.
int compute_load_limit();
// The table entry at the player's current row of the stat.
int stat_adjustment(int column, int stat);

void recompute_derived_stats();
void recompute_light_radius();
void recompute_max_hit_points();
void recompute_max_mana();
void recompute_spell_slots();
void mark_spell_books();

// Set by the level gain while it recalculates: only then are rises of the
// hit point and mana maxima announced.
extern std::uint8_t level_up_in_progress;
