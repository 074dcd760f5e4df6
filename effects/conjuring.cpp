/*
 * Makes or alters items by magic and reports it on the message line. Conjured items, transmuted
 * items and gold are each built from an object kind in a local item, then passed to an equipment
 * slot, the pack or the floor; the blights change the worn item where it lies. Kind numbers are
 * checked against the loaded table before a definition is read. A change to worn equipment ends in
 * raise_equipment_changes, which only sets pending bits, so the bonuses and windows are redone
 * later.
 */
#include "effects/conjuring.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int conjured_tval = 10;
constexpr int gold_tval = 100;
constexpr int gold_sval = 10;
constexpr int blighted_armour_ego = 127;
constexpr int blighted_weapon_ego = 126;

// Zero until both tables are loaded, which makes kind_in_table refuse every kind.
int kind_count()
{
    return object_defs && limits_record ? limits_record->kind_count : 0;
}

bool kind_in_table(int kind)
{
    return kind > 0 && kind < kind_count();
}

// The range check comes first, so a caller may probe k - 1 or k + 1 beyond either end of the
// table.
bool same_tval(int kind, int tval)
{
    return kind_in_table(kind) && object_defs[kind].tval == tval;
}

// Saturates instead of wrapping: 40000 becomes 32767.
std::int16_t clamp16(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

// The order of the tests decides the phrase: tval 24 is tested before INVEN_BOW, so such an item
// in the bow slot gets the playing phrase and not the shooting one.
const char* wield_phrase(int slot, const item& object)
{
    if (slot == INVEN_WIELD && object.number > 1)
        return "を手に持っている";
    if (slot == INVEN_BELT)
        return "を携帯している";
    if (slot == INVEN_ARM) {
        if ((object.tval >= 20 && object.tval <= 23) || object.tval == 55)
            return "を利き手ではない方の手に装備している";
        return "を打撃用に装備している";
    }
    if (slot == INVEN_WIELD)
        return "を手に持っている";
    if (object.tval == 24)
        return "を演奏用に装備している";
    if (slot == INVEN_BOW)
        return "を射撃用に装備している";
    if (slot == INVEN_LITE)
        return "を光源にしている";
    return "を装備している";
}

void raise_equipment_changes()
{
    player.pending_update |= UPDATE_BONUSES | UPDATE_MANA;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

// The kind a transmutation gambles its way to: the nearest free kind of
// the tval in the step's direction (then the other way), else a fixed kind.
int gamble_kind(int k, int step, int tval)
{
    const int tv = object_defs[k].tval;
    // True for rolls 0 to 48, that is 49 times in 100; otherwise a fixed kind is taken.
    if (random_below(100) + 1 < 50) {
        for (int direction : {step, -step}) {
            // The walk ends at the first kind of another tval, so it finds only kinds that lie
            // next to each other in the table.
            for (int j = k + direction; same_tval(j, tv); j += direction)
                if (object_defs[j].cost == 0)
                    return j;
        }
        // No kind of cost 0 on either side: the item turns into a fresh one of its own kind.
        return k;
    }
    // Chosen by the tval the caller asked for, not by the chosen item's own.
    int fixed;
    if (tval == 55 || tval == 65 || tval == 66)
        fixed = find_kind(3, 6);
    else if (tval == 75)
        fixed = find_kind(2, 1);
    else
        fixed = find_kind(3, 3);
    return fixed > 0 ? fixed : k;
}

// False only for an empty slot; an item that throws the blight off still gives true.
bool blight_slot(int slot, bool armour)
{
    item& object = carried_items[slot];
    if (object.kind == 0)
        return false;
    // Named before anything changes, so both messages show the item as it was.
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, false, 3);
    // An item with name1 set has an even chance to resist.
    if (object.name1 && random_below(100) < 50) {
        show_message_format("%sが%sを包み込もうとしたが、%sはそれを跳ね返した！", "恐怖の暗黒オーラ",
                            armour ? "防具" : "武器", name);
        return true;
    }
    show_message_format("恐怖の暗黒オーラがあなたの%sを包み込んだ！", name);
    object.name1 = 0;
    object.name2 = armour ? blighted_armour_ego : blighted_weapon_ego;
    // Two rolls of 0 to 4 on top of 2 give -2 to -10; rolls of 3 and 1 give -6. Each call rolls
    // again, so a weapon's to_h and to_d may differ.
    auto penalty = [] { return clamp16(-(2 + static_cast<int>(random_below(5)) + static_cast<int>(random_below(5)))); };
    if (armour) {
        object.to_a = penalty();
        object.to_h = 0;
        object.to_d = 0;
    } else {
        object.to_h = penalty();
        object.to_d = penalty();
        object.to_a = 0;
    }
    object.ac = 0;
    object.damage_dice = 0;
    object.damage_sides = 0;
    clear_maybe_flags_elsewhere(object);
    clear_item_knowledge(object);
    object.ident |= IDENT_CURSED | IDENT_BROKEN;
    raise_equipment_changes();
    return true;
}

}  // namespace

void conjure_and_wield(int slot, int kind, int duration)
{
    if (slot < INVEN_WIELD || slot > INVEN_BELT || !kind_in_table(kind))
        return;
    item made;
    init_item_from_kind(made, kind);
    made.timeout = clamp16(duration);
    make_kind_aware(made);
    make_item_known(made);
    learn_all_item_flags(made);

    item& worn = carried_items[slot];
    // Conjuring it again lengthens its time; its pval is a bonus (a stat,
    // light), which the time must not overwrite.
    if (worn.kind && worn.tval == conjured_tval && worn.sval != 0) {
        // The longer time wins and the two are not added: 20 left and 50 asked gives 50, while 80
        // left stays 80.
        if (worn.timeout < duration)
            worn.timeout = clamp16(duration);
        return;
    }
    if (worn.kind) {
        // Taking off refuses nothing by itself; a curse holds the item.
        if (worn.ident & IDENT_CURSED)
            return;
        take_off_item(slot, worn.number);
        // worn refers to the slot itself, so its kind now tells whether the slot was emptied. The
        // copy below must not overwrite an item still lying there.
        if (worn.kind)
            return;  // a curse holds it
    }
    copy_item(worn, made);
    // Reached only when an empty slot is filled; the lengthening above returns earlier because the
    // number of worn items stays the same.
    ++player.equipment_count;

    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, worn, true, 3);
    show_message_format("%s(%c)%s。", name, get_slot_label(slot), wield_phrase(slot, worn));
    player.pending_update |= UPDATE_LIGHT;
    raise_equipment_changes();
}

void transmute_chosen_item(int tval, int level)
{
    // The filter is a global that must be set before the prompt; it holds one byte, hence the
    // clamp.
    item_filter_tval = static_cast<std::uint8_t>(std::clamp(tval, 0, 255));
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムを強化しますか? ", "強化できるアイテムがない。", USE_INVEN | USE_FLOOR))
        return;
    item* chosen = item_at_slot(slot);
    if (!chosen || !kind_in_table(chosen->kind))
        return;

    // Kept by value, because the chosen item may be gone once its count is lowered below.
    const int k = chosen->kind;
    const int tv = object_defs[k].tval;
    int step;
    // Each direction is tried first half of the time and turned round when the neighbour there has
    // another tval, so the last kind of a tval steps down.
    if (random_below(100) < 50)
        step = same_tval(k - 1, tv) ? -1 : 1;
    else
        step = same_tval(k + 1, tv) ? 1 : -1;
    // A kind alone in its tval has no neighbour to step to: only the gamble.
    const int r = static_cast<int>(random_below(level));
    int result;
    // The neighbour may lie at most r levels deeper. With level 10 and r rolled as 6, one 6 levels
    // deeper is taken and one 7 deeper leads to the gamble; a shallower neighbour passes whatever
    // the roll.
    if (same_tval(k + step, tv) && object_defs[k + step].level - object_defs[k].level < r + 1)
        result = k + step;
    else
        result = gamble_kind(k, step, tval);

    show_message("眩しい閃光を発した！");
    // A slot of 0 or more is carried; a negative one is a floor item whose index is -slot.
    if (slot >= 0) {
        change_pack_count(slot, -1);
        remove_empty_pack_slot(slot);
    } else {
        change_floor_count(-slot, -1);
        remove_empty_floor_item(-slot);
    }
    item made;
    init_item_from_kind(made, result);
    // The pack may be full when one of a stack or a floor item changed.
    add_to_pack_or_drop(made);
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
}

void conjure_item_here()
{
    const int kind = find_kind(gold_tval, gold_sval);
    if (!kind_in_table(kind))
        return;
    item gold;
    init_item_from_kind(gold, kind);
    // Kept at 0 or above so that the bound of the second roll, cost + 9, stays positive.
    const long long cost = std::max<long long>(object_defs[kind].cost, 0);
    // For a cost of 50 this is 50 to 57 plus 8 times 0 to 58, so 50 to 521. The sum is made in 64
    // bits and cut to the 16 bits of pval afterwards.
    const long long wide = cost + random_below(8) +
                           8LL * random_below(static_cast<std::uint32_t>(std::min<long long>(cost + 9, INT32_MAX)));
    gold.pval = clamp16(wide);
    scatter_item_near(gold, 0, player.grid_y, player.grid_x);
}

bool blight_worn_armour()
{
    return blight_slot(INVEN_BODY, true);
}

bool blight_wielded_weapon()
{
    return blight_slot(INVEN_WIELD, false);
}
