#pragma once

#include <cstdint>

// The character's options and window flags: their numbers and the option
// block's sizes.  They sit below the game because the key reader, the
// prompts and the message line read options too; the names, defaults and
// pages are in screens/option_table.h.
//
// Naming: option k is byte k of `player_options.options`; its index constant
// is OPT_ followed by the option's own name, exactly as preference files and
// the option menu spell it (OPT_auto_more, OPT_cheat_peek, ...).  Numbers
// without a name have no constant and are never used.
//
//   0 .. 87     interface options (two "variant_" among them)
//   97 .. 127   "variant_" options
//   128 .. 137  "birth_" options, chosen at character creation
//   160 .. 167  "cheat_" options
//   192 .. 201  "adult_" options
//   224 .. 231  "score_" options, permanent copies of the "cheat_" ones

constexpr int OPTION_COUNT = 256;
constexpr int WINDOW_COUNT = 8;
constexpr int WINDOW_FLAG_COUNT = 32;
constexpr int CHEAT_OPTION_FIRST = 160;
constexpr int CHEAT_OPTION_LAST = 191;
constexpr int SCORE_OPTION_OFFSET = 64;

enum option_index : int {
    OPT_rogue_like_commands = 0,
    OPT_quick_messages = 1,
    OPT_floor_query_flag = 2,
    OPT_carry_query_flag = 3,
    OPT_use_old_target = 4,
    OPT_always_pickup = 5,
    OPT_always_repeat = 6,
    OPT_depth_in_feet = 7,
    OPT_stack_force_notes = 8,
    OPT_stack_force_costs = 9,
    OPT_show_labels = 10,
    OPT_show_weights = 11,
    OPT_show_choices = 12,
    OPT_show_details = 13,
    OPT_ring_bell = 14,
    OPT_show_flavors = 15,
    OPT_run_ignore_stairs = 16,
    OPT_run_ignore_doors = 17,
    OPT_run_cut_corners = 18,
    OPT_run_use_corners = 19,
    OPT_disturb_move = 20,
    OPT_disturb_near = 21,
    OPT_disturb_panel = 22,
    OPT_disturb_state = 23,
    OPT_disturb_minor = 24,
    OPT_view_flavors = 25,
    OPT_verify_destroy = 28,
    OPT_verify_special = 29,
    OPT_allow_quantity = 30,
    OPT_auto_haggle = 32,
    OPT_auto_scum = 33,
    OPT_expand_look = 36,
    OPT_expand_list = 37,
    OPT_view_perma_grids = 38,
    OPT_view_torch_grids = 39,
    OPT_dungeon_align = 40,
    OPT_dungeon_stair = 41,
    OPT_flow_by_sound = 42,
    OPT_flow_by_smell = 43,
    OPT_smart_learn = 46,
    OPT_smart_cheat = 47,
    OPT_view_reduce_lite = 48,
    OPT_hidden_player = 49,
    OPT_avoid_abort = 50,
    OPT_avoid_other = 51,
    OPT_flush_failure = 52,
    OPT_flush_disturb = 53,
    OPT_fresh_before = 55,
    OPT_fresh_after = 56,
    OPT_compress_savefile = 58,
    OPT_hilite_player = 59,
    OPT_view_yellow_lite = 60,
    OPT_view_bright_lite = 61,
    OPT_view_granite_lite = 62,
    OPT_view_special_lite = 63,
    OPT_easy_open = 64,
    OPT_easy_alter = 65,
    OPT_easy_floor = 66,
    OPT_show_piles = 67,
    OPT_center_player = 68,
    OPT_run_avoid_center = 69,
    OPT_scroll_target = 70,
    OPT_auto_more = 71,
    OPT_smart_monsters = 72,
    OPT_smart_packs = 73,
    OPT_stack_force_pvals = 74,
    OPT_stack_force_times = 75,
    OPT_view_unsafe_grids = 76,
    OPT_room_descriptions = 77,
    OPT_room_names = 78,
    OPT_verify_mana = 79,
    OPT_reseed_artifacts = 80,
    OPT_easy_autos = 81,
    OPT_easy_search = 82,
    OPT_variant_save_feats = 83,
    OPT_view_glowing_lite = 84,
    OPT_view_surface_lite = 85,
    OPT_variant_study_more = 86,
    OPT_show_sidebar = 87,

    OPT_variant_mushrooms = 97,
    OPT_variant_hit_traps = 98,
    OPT_variant_room_info = 99,
    OPT_variant_free_stats = 100,
    OPT_variant_fast_kills = 101,
    OPT_variant_scale_dam = 102,
    OPT_variant_scale_hp = 103,
    OPT_variant_pval_stacks = 104,
    OPT_variant_oos_summons = 105,
    OPT_variant_oos_escapes = 106,
    OPT_variant_oos_heals = 107,
    OPT_variant_oos_xtra = 108,
    OPT_variant_hurt_feats = 109,
    OPT_variant_lake_feats = 110,
    OPT_variant_big_feats = 111,
    OPT_variant_new_feats = 112,
    OPT_variant_learn_id = 113,
    OPT_variant_guess_id = 114,
    OPT_variant_usage_id = 115,
    OPT_variant_great_id = 116,
    OPT_variant_dis_attacks = 117,
    OPT_variant_time_stacks = 118,
    OPT_variant_many_rings = 119,
    OPT_variant_fast_floor = 120,
    OPT_variant_fast_equip = 121,
    OPT_variant_belt_slot = 122,
    OPT_variant_fast_moves = 123,
    OPT_variant_unsummon = 124,
    OPT_variant_friendly = 125,
    OPT_variant_more_spells = 126,
    OPT_variant_drop_body = 127,

    OPT_birth_point_based = 128,
    OPT_birth_auto_roller = 129,
    OPT_birth_maximize = 130,
    OPT_birth_preserve = 131,
    OPT_birth_ironman = 132,
    OPT_birth_no_stores = 133,
    OPT_birth_no_artifacts = 134,
    OPT_birth_rand_artifacts = 135,
    OPT_birth_campaign = 136,
    OPT_birth_no_stacking = 137,

    OPT_cheat_peek = 160,
    OPT_cheat_hear = 161,
    OPT_cheat_room = 162,
    OPT_cheat_xtra = 163,
    OPT_cheat_know = 164,
    OPT_cheat_live = 165,
    OPT_cheat_lore = 166,
    OPT_cheat_auto = 167,

    OPT_adult_point_based = 192,
    OPT_adult_auto_roller = 193,
    OPT_adult_maximize = 194,
    OPT_adult_preserve = 195,
    OPT_adult_ironman = 196,
    OPT_adult_no_stores = 197,
    OPT_adult_no_artifacts = 198,
    OPT_adult_rand_artifacts = 199,
    OPT_adult_campaign = 200,
    OPT_adult_no_stacking = 201,

    OPT_score_peek = 224,
    OPT_score_hear = 225,
    OPT_score_room = 226,
    OPT_score_xtra = 227,
    OPT_score_know = 228,
    OPT_score_live = 229,
    OPT_score_lore = 230,
    OPT_score_auto = 231,
};

// The permanent "score_" option that records a "cheat_" option once set.
constexpr int option_score_copy(int cheat_option)
{
    return cheat_option + SCORE_OPTION_OFFSET;
}
