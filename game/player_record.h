#pragma once

#include <cstdint>

#include "support/option_words.h"

// The one character of the game and the per-character option block.
//
// Both are plain global records, reached by name: `player.hit_points`,
// `player_options.options[OPT_auto_more]` (option numbers: see
// support/option_words.h).  Fields keep the order and widths the savefile
// code relies on; a flag is a byte holding 0 or 1.  The character's class is
// the field `class_` because the plain word is reserved.

// Stats, in the order of `stat_max` and the other six-entry arrays.
enum stat_index : int {
    STAT_STR = 0,
    STAT_INT = 1,
    STAT_WIS = 2,
    STAT_DEX = 3,
    STAT_CON = 4,
    STAT_CHR = 5,
};
constexpr int STAT_COUNT = 6;
// 3..18 are themselves, 19..118 are 18/01..18/100 (18 + xx); 118 is the most
// that `stat_max` and `stat_current` reach.
constexpr int STAT_HIGHEST_NATURAL = 118;

constexpr int PLAYER_LEVEL_MAX = 50;
constexpr int SPELL_WORD_COUNT = 4;  // spell numbers 0..127, one bit each
constexpr int SPELL_ORDER_SIZE = 128;
constexpr int ABILITY_COUNT = 48;
constexpr int DEATH_CAUSE_SIZE = 80;
constexpr int HISTORY_SIZE = 250;
constexpr int PLAYER_NAME_SIZE = 32;
constexpr int PLAYER_NAME_LENGTH_MAX = 15;  // what the name prompt accepts

constexpr std::uint8_t STYLE_INSTRUMENT = 17;

constexpr std::int16_t SATIATION_AT_BIRTH = 9999;
constexpr std::int16_t STAMINA_AT_BIRTH = 499;

// Bits of `noscore`; once set they stay set for the character's life.
constexpr std::uint16_t NOSCORE_CHEATED_DEATH = 0x0001;
constexpr std::uint16_t NOSCORE_WIZARD_MODE = 0x0002;
constexpr std::uint16_t NOSCORE_DEBUG_COMMANDS = 0x0008;

struct player_record {
    // Identity and body.
    std::int16_t grid_y;
    std::int16_t grid_x;
    std::uint8_t sex;
    std::uint8_t race;    // p_race_def index
    std::uint8_t class_;  // p_class_def index
    std::uint8_t style;   // weapon-style number
    std::uint8_t hit_die;
    std::uint8_t experience_factor;  // percent of the base table
    std::uint8_t school_book;        // sval of the birth spell book, 0 none
    std::uint8_t current_song;       // spell number, 0 none
    std::uint16_t dungeon;           // dungeon_def index
    std::uint16_t stocked_town;      // dungeon_def index
    std::int16_t age;
    std::int16_t height;        // inches
    std::int16_t weight;        // pounds
    std::int16_t social_class;  // 1..100
    std::int32_t gold;
    std::int16_t max_depth;
    std::int16_t depth;  // 0 is the surface
    std::int16_t max_level;
    std::int16_t level;  // 1..50
    std::int32_t max_experience;
    std::int32_t experience;
    std::uint16_t experience_fraction;  // 1/65536
    std::int16_t max_hit_points;
    std::int16_t hit_points;           // below 0 is dead
    std::uint16_t hit_point_fraction;  // 1/65536
    std::int16_t max_mana;
    std::int16_t mana;
    std::uint16_t mana_fraction;  // 1/65536
    std::int16_t stat_max[STAT_COUNT];
    std::int16_t stat_current[STAT_COUNT];

    // Timed counters.
    std::int16_t haste_timer;
    std::int16_t slow_timer;
    std::int16_t blind_timer;
    std::int16_t paralysis_timer;
    std::int16_t confusion_timer;
    std::int16_t fear_timer;
    std::int16_t hallucination_timer;
    std::int16_t poison_timer;
    std::int16_t cut_level;
    std::int16_t stun_level;
    std::int16_t protect_evil_timer;
    std::int16_t invulnerable_timer;
    std::int16_t hero_timer;
    std::int16_t berserk_timer;
    std::int16_t shield_timer;
    std::int16_t bless_timer;
    std::int16_t see_invisible_timer;
    std::int16_t infravision_timer;
    std::int16_t resist_acid_timer;
    std::int16_t resist_elec_timer;
    std::int16_t resist_fire_timer;
    std::int16_t resist_cold_timer;
    std::int16_t resist_poison_timer;
    std::int16_t recall_timer;

    std::int16_t energy;
    std::int16_t satiation;           // 0..20000
    std::int16_t stamina;             // 0..600
    std::uint8_t climbing_direction;  // keypad direction, 0 none
    std::uint8_t searching_mode;
    std::uint32_t spells_learned[SPELL_WORD_COUNT];
    std::uint32_t spells_worked[SPELL_WORD_COUNT];
    std::uint32_t spells_forgotten[SPELL_WORD_COUNT];
    std::int16_t spell_order[SPELL_ORDER_SIZE];      // 0 is an empty entry
    std::int16_t hit_point_table[PLAYER_LEVEL_MAX];  // cumulative per level
    char death_cause[DEATH_CAUSE_SIZE];
    char history[HISTORY_SIZE];
    std::uint16_t total_winner;
    std::uint16_t panic_save;  // kept as read, written back unchanged
    std::uint16_t noscore;     // NOSCORE_ bits
    std::uint8_t is_dead;
    std::uint8_t wizard;
    std::uint8_t playing;
    std::uint8_t leaving;
    std::uint8_t create_up_stair;
    std::uint8_t create_down_stair;
    std::int16_t panel_row;
    std::int16_t panel_col;
    std::int16_t total_weight;  // tenths of a pound
    std::int16_t pack_count;
    std::int16_t equipment_count;
    std::int16_t target_active;
    std::int16_t target_monster;
    std::int16_t target_grid_y;
    std::int16_t target_grid_x;
    std::int16_t health_monster;
    std::int16_t recall_race;
    std::int16_t command_energy;
    std::int16_t rest_count;
    std::int16_t run_steps;
    std::int16_t run_direction;
    std::int16_t run_previous_direction;
    std::uint8_t run_in_open;
    std::uint8_t run_gap_right;
    std::uint8_t run_gap_left;
    std::int16_t command_key;
    std::int16_t command_count;
    std::int16_t command_repeat;
    std::int16_t command_direction;
    std::int16_t item_list_open;
    std::int16_t item_list_kind;
    std::int16_t queued_command;
    std::int16_t spells_to_learn;
    std::int16_t spells_to_learn_shown;
    std::uint8_t old_armour_encumbered;
    std::uint8_t old_gloves_encumbered;
    std::uint8_t old_heavy_weapon;
    std::uint8_t old_heavy_bow;
    std::uint8_t old_unsuited_weapon;
    std::int16_t old_light_radius;
    std::uint8_t armour_encumbered;
    std::uint8_t gloves_encumbered;
    std::uint8_t heavy_weapon;
    std::uint8_t heavy_bow;
    std::uint8_t unsuited_weapon;
    std::int16_t light_radius;
    std::uint32_t pending_notice;
    std::uint32_t pending_update;
    std::uint32_t pending_redraw;
    std::uint32_t pending_window;

    // Derived by the bonus calculation; only `infravision` is saved.
    std::int16_t stat_effective[STAT_COUNT];
    std::int16_t stat_peak[STAT_COUNT];
    std::int16_t stat_equip_bonus[STAT_COUNT];
    std::int16_t stat_table_row[STAT_COUNT];
    std::uint8_t abilities[ABILITY_COUNT];
    std::int16_t hit_bonus_shown;
    std::int16_t damage_bonus_shown;
    std::int16_t armour_bonus_shown;
    std::int16_t base_armour_shown;
    std::int16_t hit_bonus;
    std::int16_t damage_bonus;
    std::int16_t armour_bonus;
    std::int16_t base_armour;
    std::int16_t infravision;
    std::int16_t disarm_skill;
    std::int16_t device_skill;
    std::int16_t saving_throw;
    std::int16_t stealth;
    std::int16_t searching;
    std::int16_t perception;
    std::int16_t melee_skill;
    std::int16_t shooting_skill;
    std::int16_t throwing_skill;
    std::int16_t digging;
    std::uint32_t stealth_noise;
    std::int16_t blows;
    std::int16_t shots;
    std::uint8_t missile_multiplier;
    std::uint8_t ammo_type;
    std::int16_t speed;  // 110 is normal
    std::int16_t stamina_cost;
    std::uint32_t style_bits;

    std::uint32_t spell_source_bits;
    std::int32_t last_disturbance_turn;
    std::int16_t pack_exposure;  // 0: not worked out this player turn
    std::uint8_t outside;        // standing on an OUTSIDE grid
};

struct player_options_record {
    char full_name[PLAYER_NAME_SIZE];
    char base_name[PLAYER_NAME_SIZE];  // file-safe form of the full name
    std::uint8_t options[OPTION_COUNT];
    std::uint32_t window_flags[WINDOW_COUNT];
    std::uint8_t low_hp_warning;  // 0..9, tenths of the maximum hit points
    std::uint8_t base_delay;      // 0..9, squared gives milliseconds
};

extern player_record player;
extern player_options_record player_options;

// Wipes the character before each attempt at creating one.
void reset_player();
