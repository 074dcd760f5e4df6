/*
 * Adds, takes off, drops, counts, merges and sorts the items the player carries, and changes the
 * counts of floor items. An item leaves a slot in fixed steps: split_stack divides the lower items
 * between part and stack, change_pack_count lowers the number and the carried weight, a report may
 * follow, and remove_empty_pack_slot comes last because it moves later items to other slots.
 * Arrivals go through add_to_pack, which merges, or inserts by the order of goes_before_in_pack.
 * Changes set bits in pending_update, pending_notice and pending_window instead of recalculating
 * or redrawing here.
 */
#include "objects/pack.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "objects/equipment_slots.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Items of this tval vanish when taken off: take_off_item neither puts them in the pack nor drops
// them.
constexpr int TV_TEMPORARY_MAGIC = 10;
constexpr int TV_LIGHT = 39;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;

bool belt_slot_on()
{
    return player_options.options[OPT_variant_belt_slot] != 0;
}

int class_book_tval()
{
    // Without class data -1 stands for "no book tval", so the book rules in goes_before_in_pack
    // are meant to match nothing.
    if (!p_class_defs) return -1;
    return p_class_defs[player.class_].book_tval;
}

bool kind_aware(const item& object)
{
    return object_defs && object_defs[object.kind].aware;
}

// The struct lets full_name return its buffer by value, so the text lives as long as the caller's
// variable.
struct item_name_text {
    char text[ITEM_NAME_SIZE];
};

item_name_text full_name(const item& object)
{
    item_name_text name;
    build_item_name(name.text, sizeof name.text, object, true, 3);
    return name;
}

// Closes the hole at `slot` of slots 0..23; slot 23 is left empty.
void close_pack_gap(int slot)
{
    for (int i = slot; i < OVERFLOW_SLOT; ++i) copy_item(carried_items[i], carried_items[i + 1]);
    zero_item(carried_items[OVERFLOW_SLOT]);
}

// Moves the item at `from` up to `to` (to < from), the items between one slot down.
void move_pack_item_up(int from, int to)
{
    // The copy is needed because the first pass of the loop overwrites slot `from`.
    item moving = carried_items[from];
    for (int i = from; i > to; --i) copy_item(carried_items[i], carried_items[i - 1]);
    copy_item(carried_items[to], moving);
}

}  // namespace

// Works from the stack's full count, so it has to run before change_pack_count lowers
// stack.number. The caller still has to take the amount off the stack.
void split_stack(item& part, item& stack)
{
    const int amount = part.number;
    const int number = stack.number;
    const int spread = stack.spread;
    // A known stack gives its full items first. Otherwise chance decides by their share: with 5
    // items of which 2 are lower, full ones go first in 3 of 5 cases.
    if (item_known(stack) || static_cast<int>(random_below(number)) >= spread) {
        // The part gets lower items once the full ones run out: taking 4 of 5 with spread 2 uses
        // the 3 full ones and gives part.spread 1. The stack keeps spread 2 here, and set_count
        // settles it when the number drops to 1.
        part.spread =
            static_cast<std::uint8_t>(amount >= number - spread ? amount + spread - number : 0);
    } else if (amount < spread) {
        // Every item of the part is a lower one: it is a plain stack one below.
        if (part.pval) part.pval--;
        part.timeout = 0;
        part.spread = 0;
        stack.spread = static_cast<std::uint8_t>(spread - amount);
    } else {
        part.spread = stack.spread;
        stack.spread = 0;
    }
}

namespace {

// Reads the slot's number before anything is taken away. After change_pack_count, a pair with one
// item taken off would count as 1 and get a different verb.
const char* take_off_verb(const item& part, int slot)
{
    if (part.tval == TV_TEMPORARY_MAGIC) return "の魔法が消えた";
    if (slot == INVEN_WIELD && carried_items[slot].number > 1) return "を手に持つのをやめた";
    if (slot == INVEN_BELT) return "を携帯するのをやめた";
    switch (part.tval) {
    case 21:
    case 22:
    case 23:
    case TV_STAFF:
        return "を装備からはずした";
    default:
        break;
    }
    if (slot == INVEN_WIELD) return "を手に持つのをやめた";
    if (slot == INVEN_LITE) return "を光源からはずした";
    return "を装備からはずした";
}

void set_count(item& object, int count)
{
    object.number = static_cast<std::uint8_t>(count);
    // Once spread reaches the number, all the items left are lower ones, so they become a plain
    // stack one pval below. With 5 items, spread 2 and pval 4, a count of 2 leaves spread 0 and
    // pval 3.
    if (object.spread >= object.number) {
        object.spread = 0;
        if (object.pval) object.pval--;
        object.timeout = 0;
    }
}

int clamped_count(const item& object, int delta)
{
    // The number is stored in eight bits, so a result outside 0..255 would wrap; 3 items with a
    // delta of -5 give 0.
    return std::clamp(object.number + delta, 0, 255);
}

void show_charges(const item& object, const char* some, const char* none)
{
    if (!item_known(object) || (object.tval != TV_STAFF && object.tval != TV_WAND)) return;
    if (object.pval > 0)
        show_message_format(some, object.pval);
    else
        show_message(none);
}

}  // namespace

// Compares by one key after another and goes on only while they tie: class book, higher tval,
// aware kind, lower sval, known item, then a key that depends on the tval. A complete tie returns
// false, so a new item lands behind its equals and sort_pack leaves equal items in their order.
bool goes_before_in_pack(const item& object, const item& existing)
{
    if (!existing.kind) return true;
    const int book = class_book_tval();
    if (object.tval == book && existing.tval != book) return true;
    if (existing.tval == book && object.tval != book) return false;
    if (object.tval != existing.tval) return object.tval > existing.tval;
    const bool aware = kind_aware(object), existing_aware = kind_aware(existing);
    if (aware != existing_aware) return aware;
    if (object.sval != existing.sval) return object.sval < existing.sval;
    const bool known = item_known(object), existing_known = item_known(existing);
    if (known != existing_known) return known;
    switch (object.tval) {
    case TV_ROD:
        // Rods with less timeout left come first.
        return object.timeout < existing.timeout;
    case TV_STAFF:
    case TV_WAND:
        return object.pval > existing.pval;
    case TV_LIGHT:
        if (object.pval != existing.pval) return object.pval > existing.pval;
        return get_known_item_value(object) > get_known_item_value(existing);
    default:
        return get_known_item_value(object) > get_known_item_value(existing);
    }
}

bool can_pack_take_item(const item& object)
{
    // Below PACK_SLOT_COUNT an ordinary slot is free. At that count the item has to join a stack,
    // as the overflow slot doesn't count as room here.
    if (player.pack_count < PACK_SLOT_COUNT) return true;
    for (int i = 0; i < PACK_SLOT_COUNT; ++i) {
        if (carried_items[i].kind && can_items_stack(carried_items[i], object)) return true;
    }
    if (belt_slot_on() && carried_items[INVEN_BELT].kind &&
        can_items_stack(carried_items[INVEN_BELT], object))
        return true;
    const item& wielded = carried_items[INVEN_WIELD];
    return wielded.kind && wielded.number > 1 && can_items_stack(wielded, object);
}

// Tries to merge with a pack stack first, then with the belt or a wielded stack, and takes a new
// slot last. `object` must not refer to a pack slot, because the shift below overwrites slots
// before the item is copied in.
int add_to_pack(const item& object)
{
    auto receive = [&object](int slot) {
        merge_item_stacks(carried_items[slot], object);
        // The merge changes the count without going through change_pack_count, so the weight has
        // to be added here.
        change_total_weight(static_cast<long long>(object.number) * object.wgt);
        player.pending_update |= UPDATE_BONUSES;
        player.pending_window |= WINDOW_INVENTORY;
        return slot;
    };
    for (int i = 0; i < PACK_SLOT_COUNT; ++i) {
        if (carried_items[i].kind && can_items_stack(carried_items[i], object)) return receive(i);
    }
    if (belt_slot_on()) {
        const item& belt = carried_items[INVEN_BELT];
        if (belt.kind && can_items_stack(belt, object)) return receive(INVEN_BELT);
        const item& wielded = carried_items[INVEN_WIELD];
        if (wielded.kind && wielded.number > 1 && can_items_stack(wielded, object))
            return receive(INVEN_WIELD);
    }
    // A pack with 23 items still accepts one more, into the overflow slot; with 24 it refuses.
    if (player.pack_count > OVERFLOW_SLOT) return -1;

    int empty = 0;
    while (empty <= OVERFLOW_SLOT && carried_items[empty].kind) ++empty;
    if (empty > OVERFLOW_SLOT) return -1;
    int slot = empty;
    // With the first hole at 5 and the item belonging at 2, slots 2 to 4 move to 3 to 5. If the
    // only hole is the overflow slot, the item goes there unsorted, so the newcomer is the one
    // held over and the others keep their slots.
    if (empty < OVERFLOW_SLOT) {
        slot = 0;
        while (slot < empty && !goes_before_in_pack(object, carried_items[slot])) ++slot;
        for (int i = empty; i > slot; --i) copy_item(carried_items[i], carried_items[i - 1]);
    }
    item& placed = carried_items[slot];
    copy_item(placed, object);
    // These fields tie an item to a floor pile, a holder and a grid, and would be stale in the
    // pack.
    placed.next_in_pile = 0;
    placed.holder = 0;
    placed.y = 0;
    placed.x = 0;
    placed.noticed = 0;
    change_total_weight(static_cast<long long>(placed.number) * placed.wgt);
    player.pack_count++;
    player.pending_update |= UPDATE_BONUSES | UPDATE_BOOKS;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY;
    return slot;
}

// The part's weight leaves through change_pack_count and comes back through add_to_pack, so taking
// an item into the pack leaves the total as it was.
int take_off_item(int slot, int amount)
{
    item& worn = carried_items[slot];
    if (amount <= 0 || !worn.kind) return -1;
    amount = std::min<int>(amount, worn.number);

    item part = worn;
    part.number = static_cast<std::uint8_t>(amount);
    const bool vanishes = part.tval == TV_TEMPORARY_MAGIC;
    // The split, the name and the verb all need the old count, so they come before
    // change_pack_count.
    split_stack(part, worn);
    const item_name_text name = full_name(part);
    const char* verb = take_off_verb(part, slot);

    clear_item_maybe_flags(worn);
    change_pack_count(slot, -amount);
    // An emptied slot is cleared before add_to_pack runs; otherwise a whole stack taken off the
    // belt could merge back into the belt slot.
    remove_empty_pack_slot(slot);

    int placed = -1;
    char label = get_slot_label(slot);
    if (!vanishes) {
        placed = add_to_pack(part);
        if (placed >= 0) label = get_slot_label(placed);
    }
    show_message_format("%s(%c)%s。", name.text, label, verb);
    // A refused part falls after the take-off message, so the messages follow the order of events.
    if (!vanishes && placed < 0) drop_near_player(part);
    return placed;
}

int add_to_pack_or_drop(const item& object)
{
    const int slot = add_to_pack(object);
    if (slot < 0) drop_near_player(object);
    return slot;
}

void drop_near_player(const item& object)
{
    const item_name_text name = full_name(object);
    show_message_format("%sが落ちた。", name.text);
    scatter_item_near(object, 0, player.grid_y, player.grid_x);
}

void drop_from_pack(int slot, int amount)
{
    if (amount <= 0 || !carried_items[slot].kind) return;
    amount = std::min<int>(amount, carried_items[slot].number);
    // Equipment goes through the pack first and is dropped from the slot it reached. A negative
    // slot means the part vanished or has already fallen, so nothing is left to drop.
    if (slot >= INVEN_WIELD) {
        slot = take_off_item(slot, amount);
        if (slot < 0) return;
        amount = std::min<int>(amount, carried_items[slot].number);
    }
    item& stack = carried_items[slot];
    item part = stack;
    part.number = static_cast<std::uint8_t>(amount);
    split_stack(part, stack);
    clear_item_maybe_flags(part);
    if (amount == stack.number) clear_maybe_flags_elsewhere(stack);
    const item_name_text name = full_name(part);
    show_message_format("%s(%c)を落とした。", name.text, get_slot_label(slot));
    scatter_item_near(part, 0, player.grid_y, player.grid_x);
    // The part is a separate copy and already lies on the floor, so the pack gives up the same
    // amount now. The report has to come before the removal, which can put another item into this
    // slot.
    change_pack_count(slot, -amount);
    report_pack_count(slot);
    remove_empty_pack_slot(slot);
}

void drop_overflow_item()
{
    item& object = carried_items[OVERFLOW_SLOT];
    if (!object.kind) return;
    interrupt_player(false);
    show_message("ザックからアイテムがあふれた！");
    const item_name_text name = full_name(object);
    show_message_format("%sが落ちた。(%c)", name.text, get_slot_label(OVERFLOW_SLOT));
    scatter_item_near(object, 0, player.grid_y, player.grid_x);
    change_pack_count(OVERFLOW_SLOT, -object.number);
    report_pack_count(OVERFLOW_SLOT);
    remove_empty_pack_slot(OVERFLOW_SLOT);
}

// Leaves an emptied item in its slot so that it can still be named in a report;
// remove_empty_pack_slot has to follow.
void change_pack_count(int slot, int delta)
{
    item& object = carried_items[slot];
    const int count = clamped_count(object, delta);
    if (count == 0) clear_maybe_flags_elsewhere(object);
    if (count == object.number) return;
    // The weight follows the change that took effect, not delta: 3 items with a delta of -5 lose
    // the weight of 3.
    const int change = count - object.number;
    set_count(object, count);
    change_total_weight(static_cast<long long>(change) * object.wgt);
    player.pending_update |= UPDATE_BONUSES | UPDATE_MANA;
    player.pending_notice |= NOTICE_COMBINE;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
}

// Does nothing unless the slot holds an item with number 0. Removing from the pack moves later
// items down one slot, so slot numbers a caller has kept above this one no longer fit; equipment
// slots stay in place.
void remove_empty_pack_slot(int slot)
{
    item& object = carried_items[slot];
    if (!object.kind || object.number) return;
    if (slot <= OVERFLOW_SLOT) {
        player.pack_count--;
        close_pack_gap(slot);
        player.pending_update |= UPDATE_BOOKS;
        player.pending_window |= WINDOW_INVENTORY;
        return;
    }
    player.equipment_count--;
    zero_item(object);
    player.pending_update |= UPDATE_BONUSES | UPDATE_LIGHT | UPDATE_MANA | UPDATE_BOOKS;
    player.pending_window |= WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

void report_pack_count(int slot)
{
    const item& object = carried_items[slot];
    const item_name_text name = full_name(object);
    if (object.number > 0)
        show_message_format("まだ%s(%c)を持っている。", name.text, get_slot_label(slot));
    else
        show_message_format("もう%sを持っていない。", name.text);
}

void report_pack_charges(int slot)
{
    show_charges(carried_items[slot], "あと %d 回分の魔力が残っている。",
                 "もう魔力が残っていない。");
}

void change_floor_count(int index, int delta)
{
    item& object = item_list[index];
    const int count = clamped_count(object, delta);
    if (count == object.number) return;
    set_count(object, count);
}

void remove_empty_floor_item(int index)
{
    if (!item_list[index].kind || item_list[index].number) return;
    remove_listed_item(index);
}

void report_floor_count(int index)
{
    const item& object = item_list[index];
    // An item the player hasn't noticed is not mentioned.
    if (!object.noticed) return;
    const item_name_text name = full_name(object);
    if (object.number > 0)
        show_message_format("床上には、まだ %sがある。", name.text);
    else
        show_message_format("床上には、もう%sはない。", name.text);
}

void report_floor_charges(int index)
{
    show_charges(item_list[index], "この床上のアイテムは、あと %d 回分の魔力が残っている。",
                 "この床上のアイテムは、もう魔力が残っていない。");
}

void merge_pack_stacks()
{
    bool combined = false;
    // Goes from the last slot down so that closing a gap moves down only slots already visited. If
    // slot 7 merges into slot 3, the old slot 8 becomes 7 and the loop goes on with 6.
    for (int i = OVERFLOW_SLOT; i >= 1; --i) {
        if (!carried_items[i].kind) continue;
        for (int j = 0; j < i; ++j) {
            if (!carried_items[j].kind || !can_items_stack(carried_items[j], carried_items[i]))
                continue;
            merge_item_stacks(carried_items[j], carried_items[i]);
            player.pack_count--;
            close_pack_gap(i);
            player.pending_window |= WINDOW_INVENTORY;
            combined = true;
            break;
        }
    }
    if (combined) show_message("ザックの中のアイテムをまとめ直した。");
}

void sort_pack()
{
    bool moved = false;
    // Insertion sort: slots 0 to i-1 are already in order when item i looks for its place. The
    // overflow slot is left out.
    for (int i = 0; i < PACK_SLOT_COUNT; ++i) {
        if (!carried_items[i].kind) continue;
        int place = 0;
        while (place < i && !goes_before_in_pack(carried_items[i], carried_items[place])) ++place;
        if (place == i) continue;
        move_pack_item_up(i, place);
        player.pending_window |= WINDOW_INVENTORY;
        moved = true;
    }
    if (moved) show_message("ザックの中のアイテムを並べ直した。");
}
