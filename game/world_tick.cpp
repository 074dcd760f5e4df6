/*
 * Runs the world's share of a game turn, from the change of day down to the recall countdown.
 * tick_world acts on every tenth game turn and calls the helpers in a fixed order, returning early
 * when a trap, drowning, bleeding, poison or hunger has killed the player. The helpers pass little
 * to one another: they work on the shared player record, the carried and floor item arrays and the
 * monster list, and ask for redraws and recalculation through the pending bits. Regeneration,
 * monster healing, item feelings, the recall window's refresh and the start-up preferences can
 * also be called from outside.
 */
#include "game/world_tick.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/player_damage.h"
#include "effects/projection_player.h"
#include "effects/teleportation.h"
#include "game/energy_table.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/level_rooms.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_summoning.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/equipment_slots.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "objects/pick_rules.h"
#include "objects/store_model.h"
#include "objects/store_record.h"
#include "player/bonus_calculation.h"
#include "player/experience.h"
#include "player/pending_changes.h"
#include "player/trap_springing.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/format.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int TV_TIMED_MAGIC = 10;
constexpr int TV_LIGHT = 39;
constexpr int TV_ROD = 66;
constexpr int SVAL_TORCH = 0;

constexpr int SOUND_RECALL = 24;
constexpr int DISTANT_MONSTER_RANGE = 25;
constexpr int RANDOM_TELEPORT_RANGE = 40;
constexpr int TORCH_WARNING_FUEL = 1500;
constexpr int SATIATION_GORGED = 15000;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

void disturb_if_minor()
{
    if (option_on(OPT_disturb_minor)) interrupt_player(false);
}

// Also false while the dungeon tables are not loaded, so a caller that gets true may look the
// location up.
bool is_location(int location)
{
    return dungeon_defs && limits_record && location >= 0 &&
           location < limits_record->dungeon_count;
}

// The terrain a trap or the water under the player is read from: a bridge
// or cover hides what it names.
int terrain_under_player()
{
    int terrain = grid_terrain[player.grid_y][player.grid_x];
    // Only one step of mimic is followed and the result is not range-checked here; tick_world does
    // that with terrain_in_table before it indexes the table.
    if ((terrain_has(terrain, TF_BRIDGED) || terrain_has(terrain, TF_COVERED)) && terrain_defs)
        terrain = terrain_defs[terrain].mimic;
    return terrain;
}

bool terrain_in_table(int terrain)
{
    return terrain_defs && limits_record && terrain >= 0 && terrain < limits_record->terrain_count;
}

// Outside a room the answer is 0, and room_at_grid is asked only for a grid marked as part of one.
int room_flags_here()
{
    if (!(grid_info[player.grid_y][player.grid_x] & GRID_IN_ROOM)) return 0;
    return level_rooms[room_at_grid(player.grid_y, player.grid_x)].flags;
}

// At the top depth only the light changes, and anywhere deeper only the stores do. Stock therefore
// does not turn over here while the player stands at the top.
void day_and_night()
{
    if (!is_location(player.dungeon)) return;
    if (player.depth == get_dungeon_top_depth(player.dungeon)) {
        if (game_turn % 50000 != 0) return;
        // A full day is 100000 game turns with dusk halfway: turn 200000 is dawn, while turn
        // 150000 passes the check above but leaves 50000 here, so it is dusk.
        const bool dawn = game_turn % 100000 == 0;
        show_message(dawn ? "夜が明けた。" : "日が沈んだ。");
        light_surface_level(dawn);
        player.pending_update |= UPDATE_BOOKS;
        return;
    }
    if (game_turn % 10000 != 0) return;
    const bool tell = option_on(OPT_cheat_xtra);
    if (tell) show_message("店を更新しています...");
    for (int slot = 0; slot < STORE_COUNT; slot++) turn_over_stock(slot);
    if (random_below(25) == 0) {
        if (tell) show_message("店主をシャッフルしています...");
        // The draw runs from 0 to STORE_HOME - 1, so the home's own slot is never picked for a new
        // owner.
        replace_store_owner(static_cast<int>(random_below(STORE_HOME)));
    }
    if (tell) show_message("終了。");
}

void bring_distant_monster()
{
    // One chance in 160 per tick.
    if (random_below(160) != 0) return;
    set_race_filter(race_allowed_in_dungeon);
    create_distant_monster(DISTANT_MONSTER_RANGE, true);
    // The filter stays set until it is replaced, so it is cleared here; otherwise later race
    // choices would still be held to it.
    set_race_filter(nullptr);
}

// Water harms only a player who is paralysed or stunned to 100 or more. The terrain must already
// be known to lie in the table, since it is indexed without a further check.
void drown_if_helpless(int terrain)
{
    if (!player.paralysis_timer && player.stun_level < 100) return;
    if (!terrain_has(terrain, TF_SHALLOW) && !terrain_has(terrain, TF_DEEP) &&
        !terrain_has(terrain, TF_FILLED))
        return;
    // The message names what the terrain looks like, and falls back to the terrain itself when its
    // mimic is outside the table.
    int shown = terrain_defs[terrain].mimic;
    if (!terrain_in_table(shown)) shown = terrain;
    const char* name = terrain_names ? terrain_names + terrain_defs[shown].display_name : "";
    show_message_format("%s%sで溺れている！", name,
                        terrain_has(terrain, TF_FILLED) ? "" : "の中");
    apply_projection_to_player(0, 0, player.grid_y, player.grid_x, roll_dice(4, 6),
                               EFFECT_WATER);
}

void bleed_and_suffer_poison()
{
    if (player.poison_timer) damage_player(1, "毒");
    // Poison may just have killed the player, and a dead one must not be hurt again by the cut.
    if (player.is_dead) return;
    if (player.cut_level) {
        // The steps lie just above 100 and 200: a cut of 100 costs 1 point, 101 costs 2 and 201
        // costs 3.
        const int damage = player.cut_level > 200 ? 3 : player.cut_level > 100 ? 2 : 1;
        damage_player(damage, "致命傷");
    }
}

// Resting, searching, running and being helpless cost no stamina, except in filled terrain, where
// the cost is charged regardless.
void tire(int terrain)
{
    if (!option_on(OPT_variant_fast_moves)) return;
    const bool idle = player.rest_count != 0 || player.searching_mode || player.run_steps != 0 ||
                      player.paralysis_timer || player.stun_level >= 100;
    if (idle && !terrain_has(terrain, TF_FILLED)) return;
    set_stamina_level(player.stamina - player.stamina_cost);
}

void digest_food()
{
    // A gorged player loses a flat 100 on each tick. Below that, food is used only when the game
    // turn divides by 100, which is every tenth tick.
    if (player.satiation >= SATIATION_GORGED) {
        set_food_level(player.satiation - 100);
    } else if (game_turn % 100 == 0) {
        int used = 2 * energy_for_speed(player.speed);
        if (player.abilities[ABILITY_REGEN]) used += 30;
        if (player.abilities[ABILITY_SLOW_DIGEST]) used -= 10;
        // At least 1 is used, so slow digestion can never stop hunger or turn it into a gain.
        set_food_level(player.satiation - std::max(used, 1));
    }
    if (player.satiation < 100) {
        // Checked on each tick, not only when food is used. A satiation of 45 gives (100 - 45) /
        // 10 = 5 damage, while 91 to 99 round down to none.
        const int damage = (100 - player.satiation) / 10;
        if (damage > 0) damage_player(damage, "空腹");
    }
}

void faint(const char* text)
{
    show_message(text);
    interrupt_player(true);
    // Adds 1 to 5 to the running timer, so a faint from hunger and one from exhaustion in the same
    // tick add up.
    set_paralysed_timer(player.paralysis_timer + 1 + static_cast<int>(random_below(5)));
}

// The regeneration amount of this tick, with the faints of the starving and
// the exhausted.
int regeneration_amount()
{
    // The amount is a share of the maximum in 65536ths, as restore_points reads it. The worse of
    // hunger and exhaustion decides: satiation 800 with stamina 90 gives 33, and regeneration
    // together with rest doubles that twice to 132.
    int amount = 197;
    if (player.satiation < 1000 || player.stamina < 200) {
        if (player.satiation < 100)
            amount = 0;
        else if (player.satiation < 500 || player.stamina < 100)
            amount = 33;
        else
            amount = 98;
        // Someone already paralysed does not faint again, so the faints cannot keep renewing
        // themselves.
        if (!player.paralysis_timer) {
            if (player.satiation < 500 && random_below(100) < 10)
                faint("あまりにも空腹で気絶してしまった。");
            if (player.stamina < 100 && random_below(100) < 10)
                faint("疲労のあまり気絶してしまった。");
        }
    }
    if (player.abilities[ABILITY_REGEN]) amount *= 2;
    if (player.searching_mode || player.rest_count != 0) amount *= 2;
    return amount;
}

// Each running timer is lowered through its setter rather than in place, so whatever the setter
// does when an effect ends happens here too. Poison, stun and cuts are absent because
// recover_from_wounds lowers them at a rate set by constitution.
void count_down_timers()
{
    struct countdown {
        std::int16_t player_record::*counter;
        bool (*setter)(int);
    };
    static const countdown countdowns[] = {
        {&player_record::hallucination_timer, set_hallucination_timer},
        {&player_record::blind_timer, set_blind_timer},
        {&player_record::see_invisible_timer, set_see_invisible_timer},
        {&player_record::infravision_timer, set_infravision_timer},
        {&player_record::paralysis_timer, set_paralysed_timer},
        {&player_record::confusion_timer, set_confused_timer},
        {&player_record::fear_timer, set_afraid_timer},
        {&player_record::haste_timer, set_haste_timer},
        {&player_record::slow_timer, set_slowness_timer},
        {&player_record::protect_evil_timer, set_protection_timer},
        {&player_record::invulnerable_timer, set_invulnerability_timer},
        {&player_record::hero_timer, set_heroism_timer},
        {&player_record::berserk_timer, set_berserk_timer},
        {&player_record::bless_timer, set_blessing_timer},
        {&player_record::shield_timer, set_shield_timer},
        {&player_record::resist_acid_timer, set_acid_resist_timer},
        {&player_record::resist_elec_timer, set_lightning_resist_timer},
        {&player_record::resist_fire_timer, set_fire_resist_timer},
        {&player_record::resist_cold_timer, set_cold_resist_timer},
        {&player_record::resist_poison_timer, set_poison_resist_timer},
    };
    for (const countdown& c : countdowns) {
        // Read just before use, so a change an earlier setter made to this timer is not
        // overwritten with an old value.
        const int value = player.*c.counter;
        if (value > 0) c.setter(value - 1);
    }
}

// In a bloody room poison and cuts grow by 1 a tick instead of healing, while stun still recovers.
// With an adjustment of 2 the recovery is 3, so a cut of 10 becomes 7, or 11 in a bloody room.
void recover_from_wounds(bool bloody)
{
    const int recovery = stat_adjustment(ADJ_REGENERATION, STAT_CON) + 1;
    if (player.poison_timer)
        set_poisoned_timer(bloody ? player.poison_timer + 1 : player.poison_timer - recovery);
    if (player.stun_level) set_stun_level(player.stun_level - recovery);
    // A cut above 1000 is left as it is: it neither heals with time nor grows here.
    if (player.cut_level && player.cut_level <= 1000)
        set_cut_level(bloody ? player.cut_level + 1 : player.cut_level - recovery);
}

// Fuel lives in `pval` for every light source.
void burn_light()
{
    item& light = carried_items[INVEN_LITE];
    if (!light.kind || light.tval != TV_LIGHT || light.name1 != 0 || light.pval <= 0) return;
    if (player.blind_timer) {
        // A blind player's light burns down to 1 and stays there, so it cannot go out unseen.
        if (light.pval > 1) light.pval--;
    } else {
        light.pval--;
        if (light.pval == 0) {
            interrupt_player(false);
            show_message("明かりが消えてしまった！");
        } else if (light.pval < 100 && light.pval % 10 == 0) {
            // Warns at 90, 80 and so on down to 10; reaching 0 was handled by the branch before.
            disturb_if_minor();
            show_message("明かりが微かになってきている。");
        } else if (light.pval == TORCH_WARNING_FUEL && light.sval == SVAL_TORCH) {
            // The equality test is enough for a single warning, because fuel falls by one at a
            // time.
            disturb_if_minor();
            show_message("松明の明かりが弱まった。");
        }
    }
    player.pending_update |= UPDATE_LIGHT;
}

// FLAG3 bits belong in the third word of an item's flags, hence the two zeros before the bit.
void observe_flag3(std::uint32_t bit)
{
    const std::uint32_t flags[item_flag_words] = {0, 0, bit};
    observe_equipment_effect(flags);
}

void drain_from_equipment()
{
    // Each of the three drains has its own one in ten chance per tick and tells the player which
    // property of the equipment is at work.
    if (player.abilities[ABILITY_DRAIN_EXP] && random_below(100) < 10 && player.experience > 0) {
        observe_flag3(FLAG3_DRAIN_EXP);
        if (player.max_experience > 0) player.max_experience--;
        remove_experience(1);
    }
    if (player.abilities[ABILITY_DRAIN_HP] && random_below(100) < 10 && player.hit_points > 0) {
        observe_flag3(FLAG3_DRAIN_HP);
        // Taken straight from the record and only while above 0, so this drain stops at 0.
        // Clearing the fraction keeps a nearly regained point from making up for the loss at once.
        player.hit_points--;
        player.hit_point_fraction = 0;
        player.pending_redraw |= REDRAW_HIT_POINTS;
    }
    if (player.abilities[ABILITY_DRAIN_MANA] && random_below(100) < 10 && player.mana > 0) {
        observe_flag3(FLAG3_DRAIN_MANA);
        player.mana--;
        player.mana_fraction = 0;
        player.pending_redraw |= REDRAW_MANA;
    }
}

bool recharges_in_stack(const item& object)
{
    return object.tval == TV_ROD || item_has_flag(object, 2, FLAG3_ACTIVATE);
}

// A spread of 0 stands for the whole stack, so a stack that has just begun to charge needs no
// separate count.
int charging_count(const item& object)
{
    return object.spread ? object.spread : object.number;
}

// Counts the item's charge down by one: true when a charge completed.
bool count_down_charge(item& object)
{
    object.timeout--;
    // The last charges of a stack finish one per tick. Three rods with a timeout of 4 go to 3 with
    // nothing done, then to 2, which is below 3, so one is ready; spread becomes 2, and the next
    // two ticks ready the others.
    return object.timeout <= 0 || object.timeout < charging_count(object);
}

// To be called only after count_down_charge has returned true. While time remains, one item fewer
// is charging; at the end spread returns to 0, ready for the next use of the whole stack.
void finish_stack_charge(item& object)
{
    if (object.timeout > 0) {
        if (object.spread == 0)
            object.spread = static_cast<std::uint8_t>(std::max(object.number - 1, 0));
        else
            object.spread--;
    } else {
        object.spread = 0;
    }
}

const char* item_name(const item& object, char (&buffer)[ITEM_NAME_SIZE])
{
    build_item_name(buffer, sizeof buffer, object, false, 0);
    return buffer;
}

// Timed magic is used up, rods and activated items become ready, and anything else whose time runs
// out is handed to bring_item_to_life.
void complete_carried_charge(int slot)
{
    item& object = carried_items[slot];
    char name[ITEM_NAME_SIZE];
    if (object.tval == TV_TIMED_MAGIC) {
        // The name is built before the count changes, as the slot may be empty or hold another
        // item afterwards.
        show_message_format("%sの効果が消えた。", item_name(object, name));
        // With time left just one of the stack expires; at zero all those still counted go
        // together.
        change_pack_count(slot, -(object.timeout > 0 ? 1 : charging_count(object)));
        remove_empty_pack_slot(slot);
    } else if (recharges_in_stack(object)) {
        show_message_format("%sの魔力が回復した。", item_name(object, name));
        finish_stack_charge(object);
    } else {
        bring_item_to_life(slot);
    }
}

void recharge_carried_items()
{
    // Changes are gathered over the whole loop, so several items finishing in one tick cause one
    // disturbance for the pack and one for the equipment.
    bool equipment_changed = false;
    bool pack_changed = false;
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; ++slot) {
        item& object = carried_items[slot];
        if (!object.kind || object.timeout <= 0) continue;
        if (count_down_charge(object)) {
            const bool in_pack = slot <= OVERFLOW_SLOT;
            (in_pack ? pack_changed : equipment_changed) = true;
            const int pack_before = player.pack_count;
            complete_carried_charge(slot);
            // An emptied pack slot closes up: the item moved into it has not
            // been counted down yet.
            if (in_pack && player.pack_count < pack_before) --slot;
        } else if (object.tval == TV_TIMED_MAGIC && object.timeout < 50 &&
                   object.timeout % 10 == 0) {
            // Reached at 40, 30, 20 and 10 ticks left, unless a charge completed on that same
            // tick.
            char name[ITEM_NAME_SIZE];
            disturb_if_minor();
            show_message_format("%sの効果が消えそうだ。", item_name(object, name));
        }
    }
    if (equipment_changed) {
        player.pending_window |= WINDOW_EQUIPMENT;
        disturb_if_minor();
    }
    if (pack_changed) {
        player.pending_notice |= NOTICE_COMBINE;
        player.pending_window |= WINDOW_INVENTORY;
        disturb_if_minor();
    }
}

// Same countdown as for carried items but without messages, disturbance or a call to
// bring_item_to_life.
void recharge_floor_items()
{
    if (!item_list) return;
    for (int i = 1; i < item_list_top; ++i) {
        item& object = item_list[i];
        if (!object.kind || object.timeout <= 0) continue;
        if (!count_down_charge(object)) continue;
        if (object.tval == TV_TIMED_MAGIC) {
            change_floor_count(i, -(object.timeout > 0 ? 1 : charging_count(object)));
            remove_empty_floor_item(i);
        } else if (recharges_in_stack(object)) {
            finish_stack_charge(object);
        }
    }
}

// The equipment's one in a hundred is rolled first, and when it fails a portal room still gets its
// own roll. At most one teleport happens per tick.
void teleport_at_random()
{
    if (player.abilities[ABILITY_TELEPORT] && random_below(100) == 0) {
        teleport_player_within(RANDOM_TELEPORT_RANGE);
        observe_flag3(FLAG3_TELEPORT);
    } else if ((room_flags_here() & ROOM_PORTAL) && random_below(100) == 0) {
        show_message("まぶしい閃光が発生した！");
        teleport_player_within(RANDOM_TELEPORT_RANGE);
    }
}

void count_down_recall()
{
    if (!player.recall_timer) return;
    player.recall_timer--;
    // The recall acts only on the tick that brings the timer to 0; a timer already at 0 returned
    // above.
    if (player.recall_timer) return;
    interrupt_player(false);
    request_sound(SOUND_RECALL);
    if (!is_location(player.dungeon)) return;
    const int top = get_dungeon_top_depth(player.dungeon);
    const int bottom = get_dungeon_bottom_depth(player.dungeon);
    // Anywhere below the top the pull is up to the top; at the top it is down. A place whose
    // bottom is no deeper than its top has nowhere to go, so the recall is spent without effect.
    if (player.depth > top) {
        show_message("上に引っ張りあげられる感じがする！");
        player.depth = static_cast<std::int16_t>(top);
        player.leaving = 1;
    } else if (top >= bottom) {
        show_message("張りつめた大気が流れ去った...");
    } else {
        show_message("下に引きずり降ろされる感じがする！");
        int depth = player.max_depth;
        // The deepest level reached is held between top + 1 and bottom. With a top of 0 and a
        // bottom of 50, a maximum of 0 leads to level 1 and a maximum of 60 to level 50.
        if (depth <= top) depth = top + 1;
        if (depth > bottom) depth = bottom;
        player.depth = static_cast<std::int16_t>(depth);
        player.leaving = 1;
    }
}

// Adds gain / 65536 points to value, with the low bits into the fraction.
bool restore_points(std::int16_t& value, std::uint16_t& fraction, int maximum, int amount,
                    int constant)
{
    const std::int16_t before = value;
    // For example a maximum of 100, an amount of 197 and a constant of 1442 give 21142, less than
    // one point. It gathers in the fraction, and the fourth tick reaches 84568: one point is added
    // and 19032 is kept.
    const long long gain = static_cast<long long>(maximum) * amount + constant;
    long long points = value + gain / 65536;
    long long low = fraction + (gain & 0xFFFF);
    if (low >= 65536) {
        low -= 65536;
        points++;
    }
    // Limited before the narrowing, so a large gain cannot wrap to a negative value.
    value = static_cast<std::int16_t>(std::min<long long>(points, 32767));
    fraction = static_cast<std::uint16_t>(low);
    if (value >= maximum) {
        value = static_cast<std::int16_t>(maximum);
        fraction = 0;
    }
    // Only a change in whole points counts, which spares the callers a redraw when just the
    // fraction moved.
    return value != before;
}

bool item_is_sensed_kind(const item& object)
{
    const int t = object.tval;
    return (t >= 16 && t <= 24) || (t >= 30 && t <= 38) || t == 55;
}

bool may_be_sensed(const item& object)
{
    if (!item_is_sensed_kind(object)) return false;
    // An item is sensed once: sense_one_item sets both the discount code and IDENT_FELT, and
    // either one keeps it out from then on.
    if (object.discount_code || (object.ident & (IDENT_FELT | IDENT_KNOWN))) return false;
    if (object_defs && object.kind > 0) {
        const object_def& kind = object_defs[object.kind];
        if ((kind.flags3 & FLAG3_EASY_KNOW) && kind.aware) return false;
    }
    return true;
}

void sense_one_item(int slot, int feeling)
{
    item& object = carried_items[slot];
    char name[ITEM_NAME_SIZE];
    item_name(object, name);
    disturb_if_minor();
    if (slot <= OVERFLOW_SLOT)
        show_message_format("ザックの中の%s(%c)は%sという感じがする...", name,
                            get_slot_label(slot), feeling_text(feeling));
    else
        show_message_format("%s%s(%c)は%sという感じがする...", get_slot_usage_phrase(slot), name,
                            get_slot_label(slot), feeling_text(feeling));
    // The feeling is kept in the discount code's field; the codes from the two rating functions,
    // 101 to 112, fit its single byte.
    object.discount_code = static_cast<std::uint8_t>(feeling);
    object.ident |= IDENT_FELT;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
}

// Checks the class tables and index as well, and feel_carried_items relies on that when it reads
// the class record after a true result.
bool sensing_happens()
{
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count)
        return false;
    const p_class_def& c = p_class_defs[player.class_];
    const long long level = player.level;
    const long long divisor = (c.sense_squared ? level * level : level) + c.sense_divisor;
    if (divisor <= 0) return false;
    // The chance is one in odds and grows with level. A base of 9000 and a divisor of 40 at level
    // 20, squared, give 9000 / 440 = 20.
    const long long odds = c.sense_base / divisor;
    // Odds below 2 always succeed, which also keeps zero or a negative number out of random_below.
    return odds < 2 || random_below(static_cast<std::uint32_t>(odds)) == 0;
}

// The recall window's copy of the tracked race's lore.
struct lore_copy {
    // Race 0 marks a copy not yet filled. refresh_tracked_lore turns away races of 0 or less, so
    // the first tracked race always counts as a change.
    int race = 0;
    std::uint32_t flags[6] = {};
    std::uint8_t counts[6] = {};
};
lore_copy recall_copy;

// Only the fields copied here can trigger a refresh of the recall window; a change in any other
// part of the lore goes unnoticed.
lore_copy copy_of_lore(int race, const race_lore& lore)
{
    lore_copy copy;
    copy.race = race;
    for (int w = 0; w < 6; ++w) copy.flags[w] = lore.known_flags[w];
    const std::uint8_t counts[6] = {lore.wake_count,  lore.ignore_count, lore.drop_gold,
                                    lore.drop_item,   lore.cast_innate,  lore.cast_spell};
    std::memcpy(copy.counts, counts, sizeof counts);
    return copy;
}

bool same_lore(const lore_copy& a, const lore_copy& b)
{
    return a.race == b.race && std::memcmp(a.flags, b.flags, sizeof a.flags) == 0 &&
           std::memcmp(a.counts, b.counts, sizeof a.counts) == 0;
}

}  // namespace

// The constant gives slow healing even when the amount is 0: 1442 of 65536 makes one point in 46
// ticks from an empty fraction. Mana's 524 takes 126.
void restore_hit_points(int amount)
{
    if (restore_points(player.hit_points, player.hit_point_fraction, player.max_hit_points, amount,
                       1442)) {
        player.pending_redraw |= REDRAW_HIT_POINTS;
        player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    }
}

void restore_mana(int amount)
{
    if (restore_points(player.mana, player.mana_fraction, player.max_mana, amount, 524)) {
        player.pending_redraw |= REDRAW_MANA;
        player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    }
}

void heal_monsters_over_time()
{
    // Entry 0 of the list is not used, and a race of 0 marks an entry without a monster.
    if (!monster_list || !monster_defs) return;
    for (int i = 1; i < monster_list_top; ++i) {
        monster& creature = monster_list[i];
        if (creature.race == 0 || creature.hp >= creature.max_hp) continue;
        const monster_def& race = monster_defs[creature.race];
        // One hundredth of the maximum, but at least 1, so weak monsters heal too. A maximum of
        // 250 gives 2, or 8 for a unique that regenerates.
        int gain = std::max(creature.max_hp / 100, 1);
        if (race.flags2 & RF2_REGENERATE) gain *= 2;
        if (race.flags1 & RF1_UNIQUE) gain *= 2;
        creature.hp = static_cast<std::int16_t>(std::min(creature.hp + gain, int{creature.max_hp}));
        if (player.health_monster == i) player.pending_redraw |= REDRAW_HEALTH_BAR;
    }
}

// Tests run from the most telling property to the least, and the first match decides. A result of
// 0 means nothing to report, so the item stays unmarked and can be tried again later.
int rate_heavy_feeling(const item& object)
{
    const bool bad = object.ident & (IDENT_CURSED | IDENT_BROKEN);
    if (object.name1) return bad ? 101 : 108;
    if (object.name2) {
        if (bad) return 102;
        if (option_on(OPT_variant_great_id) && object.power_kind) return 112;
        return 107;
    }
    if (object.ident & IDENT_CURSED) return 103;
    if (object.ident & IDENT_BROKEN) return 104;
    // The two bonuses are summed, so +5 and -5 cancel out. With the option on, +5 and +3 make 8
    // and give 110, or 106 with it off, provided armour and dice add nothing.
    const int hit_and_damage = object.to_h + object.to_d;
    if (option_on(OPT_variant_great_id)) {
        bool better_dice = false;
        if (object_defs && object.kind > 0) {
            const object_def& kind = object_defs[object.kind];
            better_dice = object.damage_dice > kind.dice_count ||
                          object.damage_sides > kind.dice_sides;
        }
        if (object.to_a > 8 || hit_and_damage > 14 || better_dice) return 111;
        if (object.to_a > 4 || hit_and_damage > 7) return 110;
    }
    if (object.to_a > 0 || hit_and_damage > 0) return 106;
    return 0;
}

// Coarser than the heavy rating: all good items share 109, and a curse is tested first, so a
// cursed artifact gives 103 here rather than 101.
int rate_light_feeling(const item& object)
{
    if (object.ident & IDENT_CURSED) return 103;
    if (object.ident & IDENT_BROKEN) return 104;
    if (object.name1 || object.name2 || object.to_a > 0 || object.to_h + object.to_d > 0)
        return 109;
    return 0;
}

void feel_carried_items()
{
    if (player.confusion_timer || player.paralysis_timer || player.stun_level > 100) return;
    if (!sensing_happens()) return;
    const bool heavy = p_class_defs[player.class_].sense_heavy != 0;

    std::uint32_t worn[item_flag_words] = {};
    std::uint32_t unknown[item_flag_words] = {};
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; ++slot) {
        item& object = carried_items[slot];
        if (!object.kind) continue;
        if (slot >= INVEN_WIELD && slot < INVEN_BELT) {
            std::uint32_t flags[item_flag_words];
            get_item_flags(object, flags);
            for (int w = 0; w < item_flag_words; ++w) worn[w] |= flags[w];
            // About three worn items in ten offer their unlearned flags in a round. Only words 0
            // and 2 are gathered, as the table below uses no others.
            if (!(object.ident & IDENT_ALL_FLAGS) && random_below(100) < 30) {
                for (int w : {0, 2})
                    unknown[w] |= flags[w] & ~(object.has_flags[w] | object.maybe_flags[w]);
            }
        }
        if (!may_be_sensed(object)) continue;
        // Worn items are rated each time sensing succeeds, pack items only one time in five.
        if (slot <= OVERFLOW_SLOT && random_below(5) != 0) continue;
        const int feeling = heavy ? rate_heavy_feeling(object) : rate_light_feeling(object);
        if (feeling) sense_one_item(slot, feeling);
    }

    struct sensed_flag {
        int word;
        std::uint32_t bit;
    };
    static const sensed_flag sensed_flags[] = {
        {0, FLAG1_STR},     {0, FLAG1_INT},    {0, FLAG1_WIS},         {0, FLAG1_DEX},
        {0, FLAG1_CON},     {0, FLAG1_CHR},    {0, FLAG1_STEALTH},     {0, FLAG1_SEARCH},
        {0, FLAG1_SPEED},   {2, FLAG3_SLOW_DIGEST}, {2, FLAG3_REGEN},
    };
    for (const sensed_flag& f : sensed_flags) {
        std::uint32_t flags[item_flag_words] = {};
        flags[f.word] = f.bit;
        // An offered flag is noticed 30 times in 100, so with one item carrying it about 9 in 100
        // rounds reveal it. If no worn item in the range has the flag, that lack is learned
        // instead; a flag that is present but was not offered changes nothing.
        if (unknown[f.word] & f.bit) {
            if (random_below(100) < 30) observe_equipment_effect(flags);
        } else if (!(worn[f.word] & f.bit)) {
            learn_equipment_lacks_flags(flags);
        }
    }
}

void tick_world()
{
    if (game_turn % 10 != 0) return;

    day_and_night();
    bring_distant_monster();
    if (game_turn % 100 == 0) heal_monsters_over_time();

    const int terrain = terrain_under_player();
    // The steps below index the terrain table, so the rest of the tick is skipped when the entry
    // does not exist.
    if (!terrain_in_table(terrain)) return;
    const terrain_def& underfoot = terrain_defs[terrain];
    if (!terrain_has(terrain, TF_HIT_TRAP) && (underfoot.trap_method != 0 || underfoot.spell != 0)) {
        spring_trap_at(player.grid_y, player.grid_x);
        if (player.is_dead) return;
    }
    drown_if_helpless(terrain);
    if (player.is_dead) return;

    bleed_and_suffer_poison();
    if (player.is_dead) return;
    const bool bloody = room_flags_here() & ROOM_BLOODY;

    tire(terrain);
    digest_food();
    if (player.is_dead) return;

    // Must come before the wound test: a faint in here sets the paralysis timer, which then stops
    // hit point recovery in this same tick.
    const int amount = regeneration_amount();
    if (player.mana < player.max_mana) restore_mana(amount);
    // These conditions hold back hit points only; mana has already been restored regardless of
    // them.
    const bool hurt = player.paralysis_timer || player.poison_timer || player.stun_level ||
                      player.cut_level || bloody;
    if (!hurt && player.hit_points < player.max_hit_points) restore_hit_points(amount);

    count_down_timers();
    recover_from_wounds(bloody);
    burn_light();
    drain_from_equipment();
    recharge_carried_items();
    feel_carried_items();
    recharge_floor_items();
    // Teleport and recall come last because they change where the player is, after the steps that
    // depend on the present place.
    teleport_at_random();
    count_down_recall();
}

void refresh_tracked_lore()
{
    const race_lore* lore = lore_of(player.recall_race);
    if (player.recall_race <= 0 || lore == nullptr) return;
    const lore_copy now = copy_of_lore(player.recall_race, *lore);
    // Unchanged lore ends here, so calling this often does not redraw the recall window each time.
    if (same_lore(now, recall_copy)) return;
    recall_copy = now;
    player.pending_window |= WINDOW_MONSTER_RECALL;
    handle_window_flags();
}

void load_startup_prefs()
{
    // The general file comes first so that the character's own file, read after it, can override
    // its settings.
    apply_pref_file("user.prf");
    char name[PLAYER_NAME_SIZE + 8];
    format_text(name, sizeof name, "%s.prf", player_options.base_name);
    apply_pref_file(name);
    // Rules are emptied before the character's file is read a second time, now as pick-up rules.
    // The shared file is tried only when that reading returns an error, so the two sets are not
    // meant to add up.
    clear_pick_rules();
    if (apply_pick_rule_file(name) != 0) apply_pick_rule_file("autopick.prf");
    // Preference files read later are read as such.
    pick_rule_mode = false;
}
