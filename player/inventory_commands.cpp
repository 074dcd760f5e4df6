/*
 * Runs the inventory commands on one slot convention: zero and up indexes carried_items, with worn
 * items from INVEN_WIELD on, and a negative slot is item -slot of item_list on the floor. A
 * command asks for a slot, resolves it to the live record, does its refusals and prompts, then
 * changes counts through the helpers that tell pack from floor. Wearing is planned first in a
 * wear_plan and carried out afterwards, so a cancelled prompt leaves everything in place. Results
 * reach the screen and the derived numbers through the pending bits in player, which are set here
 * and handled later.
 */
#include "player/inventory_commands.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_summoning.h"
#include "objects/equipment_slots.h"
#include "objects/item_description.h"
#include "objects/item_lists.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "objects/pack.h"
#include "objects/pick_rules.h"
#include "support/format.h"
#include "support/interned_strings.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/strings.h"

namespace {

constexpr int TV_BOTTLE = 2;  // remains: an empty bottle has no race
constexpr int TV_DIGGER = 20;
constexpr int TV_STAFF = 55;
constexpr int TV_INSTRUMENT = 24;
constexpr int TV_SHIELD = 34;
constexpr int TV_LIGHT = 39;
constexpr int TV_RING = 45;
constexpr int TV_POTION = 75;
constexpr int TV_FLASK = 77;
constexpr int SV_TORCH = 0;
constexpr int SV_LANTERN = 1;
constexpr int SV_EMPTY_FLASK = 1;
constexpr int FEELING_INDESTRUCTIBLE = 113;
constexpr int FEELING_CURSED = 103;
constexpr int LANTERN_FUEL_MAX = 15000;
constexpr int TORCH_FUEL_MAX = 5000;
constexpr int INSCRIPTION_LENGTH = 80;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Wraps the buffer so that a name can be returned by value. Each caller owns its text, which stays
// valid after the item itself has been changed or removed.
struct item_name_text {
    char text[ITEM_NAME_SIZE];
};

item_name_text name_of(const item& object, bool quantity = true, int mode = 3)
{
    item_name_text name;
    build_item_name(name.text, sizeof name.text, object, quantity, mode);
    return name;
}

// Gives the live record, not a copy, so later changes to the slot's count or contents show through
// the reference.
item& item_for(int slot)
{
    return *item_at_slot(slot);
}

bool is_cursed(const item& object)
{
    return object.ident & IDENT_CURSED;
}

// Tells an item offered by the terrain from one lying on the floor. The minus sign turns the slot
// into an item_list index, and carried slots fail the first test, so they never reach that lookup.
bool is_terrain_item(int slot)
{
    return slot < 0 && (item_list[-slot].ident & IDENT_SHOWN);
}

// The last item a terrain offered is gone from the player's grid: the terrain
// changes by the action.
void settle_terrain_item(int action)
{
    // A result of zero or more means the terrain still offers another item, so the grid stays as
    // it is until the last one is gone.
    if (pick_terrain_item_at(player.grid_y, player.grid_x) >= 0) return;
    apply_grid_action(player.grid_y, player.grid_x, action);
}

// The energy of a wear or a destroy: half a turn from the floor with
// "variant_fast_floor" or from the equipment with "variant_fast_equip".
int handling_energy(int slot)
{
    if (slot < 0 && option_on(OPT_variant_fast_floor)) return 50;
    if (slot >= INVEN_WIELD && option_on(OPT_variant_fast_equip)) return 50;
    return 100;
}

void raise_list_windows()
{
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
}

const char* wear_verb(const item& worn, int slot)
{
    // The tests run from special to general. A stack in the wielding hand is merely held, whatever
    // its type, so it must be caught before the digger-to-23 and staff test would call it a
    // striking weapon. The belt also comes before the type tests, because a weapon carried there
    // is not being used to strike.
    if (slot == INVEN_WIELD && worn.number > 1) return "を手に持った";
    if (slot == INVEN_BELT) return "を携帯した";
    if ((worn.tval >= TV_DIGGER && worn.tval <= 23) || worn.tval == TV_STAFF)
        return slot == INVEN_ARM ? "を利き手ではない方の手に装備した" : "を打撃用に装備した";
    if (slot == INVEN_WIELD) return "を手に持った";
    if (worn.tval == TV_INSTRUMENT) return "を演奏用に装備した";
    if (slot == INVEN_BOW) return "を射撃用に装備した";
    if (slot == INVEN_LITE) return "を光源にした";
    return "を装備した";
}

void refuse_for_curse(int slot)
{
    const item_name_text name = name_of(carried_items[slot], false, 0);
    show_message_format("%s%sは呪われているようだ。", get_slot_usage_phrase(slot), name.text);
}

// Takes `amount` items off a carried slot or a floor item.
void remove_from_source(int slot, int amount, int terrain_action)
{
    // A carried slot needs only its count lowered and, if that empties it, its removal. The
    // terrain is not involved, so terrain_action is ignored on this path.
    if (slot >= 0) {
        change_pack_count(slot, -amount);
        remove_empty_pack_slot(slot);
        return;
    }
    // Read before the count drops, because the item's record may no longer exist once
    // remove_empty_floor_item has run. The grid is settled last, when the search for remaining
    // terrain items can no longer find this one.
    const bool terrain = is_terrain_item(slot);
    change_floor_count(-slot, -amount);
    remove_empty_floor_item(-slot);
    if (terrain) settle_terrain_item(terrain_action);
}

// The same with the count reported, as destroying and pouring tell it.
void use_up_from_source(int slot, int amount, int terrain_action)
{
    if (slot >= 0) {
        change_pack_count(slot, -amount);
        // The report stands between the count change and the removal: it needs the new count, but
        // also a slot that still names the item.
        report_pack_count(slot);
        remove_empty_pack_slot(slot);
        return;
    }
    const bool terrain = is_terrain_item(slot);
    change_floor_count(-slot, -amount);
    report_floor_count(-slot);
    remove_empty_floor_item(-slot);
    if (terrain) settle_terrain_item(terrain_action);
}

// Teaches what putting the item on makes obvious. Of the flags in the taught table, those the item
// has are learned as present and the others as absent; flags outside the table are left alone.
void learn_wielding_flags(int slot)
{
    static const std::uint32_t taught[item_flag_words] = {
        FLAG1_BLOWS | FLAG1_SHOTS | FLAG1_SPEED | FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX |
            FLAG1_CON | FLAG1_CHR | FLAG1_INFRA,
        0,
        FLAG3_BLESSED | FLAG3_THROWING | FLAG3_LIGHT_CURSE,
    };
    item& worn = carried_items[slot];
    std::uint32_t real[item_flag_words];
    get_item_flags(worn, real);
    std::uint32_t had[item_flag_words], lacked[item_flag_words], fresh[item_flag_words];
    bool any_fresh = false;
    for (int w = 0; w < item_flag_words; ++w) {
        had[w] = real[w] & taught[w];
        lacked[w] = ~real[w] & taught[w];
        // Compares with has_flags as it stands before the learning calls below, so only flags that
        // are new to the player are shown. With taught bits 0111, real bits 0101 and known bits
        // 0001, had is 0101, lacked is 0010 and fresh is 0100.
        fresh[w] = had[w] & ~worn.has_flags[w];
        if (fresh[w]) any_fresh = true;
    }
    learn_item_lacks_flags(worn, lacked);
    learn_item_has_flags(worn, had);
    if (any_fresh) learn_and_show_item_flags(slot, fresh);
}

// The decisions made before anything moves: where the item comes from, where it goes and how many
// go.
struct wear_plan {
    int source = 0;
    int target = 0;
    int amount = 1;
    // The displaced item goes into the slot the new one came from, instead of being taken off or
    // dropped.
    bool swap = false;
    // The rings join the stack already worn, so the target slot is not cleared first.
    bool ring_merge = false;
};

// Steps 2 and 3 of wearing: the belt, the off hand, the quantity.  False
// ends the command.
bool plan_wear(wear_plan& plan)
{
    const item& source = item_for(plan.source);
    if (option_on(OPT_variant_belt_slot)) {
        // From the belt, the item keeps the target found for it and trades places with what is
        // worn there. Any other worn item goes to the belt instead, and the belt item comes back
        // only if its own equipment slot is exactly the one being vacated.
        if (plan.source == INVEN_BELT) {
            plan.swap = true;
        } else if (plan.source >= INVEN_WIELD) {
            const item& belt = carried_items[INVEN_BELT];
            plan.target = INVEN_BELT;
            plan.swap = belt.kind != 0 && find_equip_slot_for_item(belt) == plan.source;
        }
    }
    // Only a shield goes to the off hand unasked. Declining does not cancel the command; it sends
    // the item to the main hand.
    if (plan.target == INVEN_ARM && source.tval != TV_SHIELD &&
        !ask_yes_no("利き手でない方の手に装備しますか? "))
        plan.target = INVEN_WIELD;

    const item& worn = carried_items[plan.target];
    if (option_on(OPT_variant_many_rings) && source.tval == TV_RING) {
        // At most five rings fit in one slot. With 3 matching rings worn and 4 in the source, room
        // is 2 and the prompt offers 2. Rings that cannot stack replace the worn ones, so all five
        // places count as free.
        plan.ring_merge = worn.kind != 0 && can_items_stack(worn, source);
        const int room = plan.ring_merge ? 5 - worn.number : 5;
        const int most = std::clamp<int>(source.number, 0, std::max(room, 0));
        plan.amount = prompt_for_quantity(nullptr, static_cast<std::int16_t>(most));
    } else if ((plan.target == INVEN_WIELD && option_on(OPT_variant_fast_equip)) ||
               (plan.target == INVEN_BELT && option_on(OPT_variant_belt_slot))) {
        plan.amount = prompt_for_quantity(nullptr, source.number);
        // A partial move leaves items behind in the source slot, so the displaced item cannot be
        // put there.
        if (plan.amount < source.number) plan.swap = false;
    }
    return plan.amount > 0;
}

// The worn part of a stack: its share of the stack's lower items.
item part_for_wearing(item& source, int amount)
{
    item part = source;
    part.number = static_cast<std::uint8_t>(amount);
    split_stack(part, source);
    return part;
}

// Lanterns, torches and bottles worked on by a refill.
enum class refill_kind { lantern, torch, bottle };

// Expects a target that passed test_refillable; whatever is neither a lantern nor a torch is
// handled as a container.
refill_kind kind_of_refill(const item& target)
{
    if (target.tval == TV_LIGHT && target.sval == SV_LANTERN) return refill_kind::lantern;
    if (target.tval == TV_LIGHT && target.sval == SV_TORCH) return refill_kind::torch;
    return refill_kind::bottle;
}

// The filter hook must be set immediately before its choose_item call, since the earlier choice of
// the target used a different one. False means that no source was chosen.
bool choose_refill_source(refill_kind kind, int* slot)
{
    switch (kind) {
    case refill_kind::lantern:
        item_filter_hook = test_lamp_fuel;
        return choose_item(slot, "どこから油を注ぎますか? ", "油がない。",
                           USE_INVEN | USE_FLOOR | USE_FEAT_OBJECT);
    case refill_kind::torch:
        item_filter_hook = test_spare_torch;
        return choose_item(slot, "どの松明で明かりを強めますか? ", "他に松明がない。",
                           USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT);
    case refill_kind::bottle:
    default:
        item_filter_hook = test_pourable;
        return choose_item(slot, "どのアイテムを注ぎますか? ", "注ぐアイテムがない。",
                           USE_INVEN | USE_FLOOR | USE_FEAT_OBJECT);
    }
}

// Automatic inscriptions with "easy_autos": the ego's when the item is a
// known ego item, else the kind's when the kind is known.  Null when
// neither applies.
std::uint16_t* automatic_inscription_of(const item& object)
{
    if (object.name2 && item_known(object) && ego_item_defs)
        return &ego_item_defs[object.name2].inscription;
    if (object_defs && object_defs[object.kind].aware) return &object_defs[object.kind].inscription;
    return nullptr;
}

// Must branch on the same test as automatic_inscription_of, or an ego's inscription would spread
// to plain items of the kind. A known ego item matches others with the same name2 even if their
// kinds differ. Unknown items match only with OPT_cheat_auto.
bool shares_automatic_inscription(const item& object, const item& other)
{
    if (other.kind == 0) return false;
    if (object.name2 && item_known(object) && ego_item_defs)
        return other.name2 == object.name2 && (item_known(other) || option_on(OPT_cheat_auto));
    return other.kind == object.kind && (item_known(other) || option_on(OPT_cheat_auto));
}

bool inscription_ignores(int inscription)
{
    const char* text = get_interned_string(inscription);
    // Every '=' is tried, not just the first: in "=g=i" the first is followed by 'g' and the
    // second by 'i', so the result is true. After a trailing '=' the comparison reads the
    // terminator and fails.
    for (const char* p = find_char_sjis(text, '='); p != nullptr; p = find_char_sjis(p + 1, '='))
        if (p[1] == 'i') return true;
    return false;
}

}  // namespace

bool test_wearable(const item& object)
{
    return find_equip_slot_for_item(object) >= INVEN_WIELD;
}

bool test_lamp_fuel(const item& object)
{
    // A lantern counts as a source of oil only while it has fuel left, so an empty one is never
    // offered.
    return (object.tval == TV_FLASK && object.sval == 0) ||
           (object.tval == TV_LIGHT && object.sval == SV_LANTERN && object.pval > 0);
}

bool test_spare_torch(const item& object)
{
    return object.tval == TV_LIGHT && object.sval == SV_TORCH;
}

bool test_refillable(const item& object)
{
    return (object.tval == TV_FLASK && object.sval == SV_EMPTY_FLASK) ||
           (object.tval == TV_BOTTLE && object.sval == 1 && object.race == 0) ||
           object.tval == TV_LIGHT;
}

bool test_pourable(const item& object)
{
    return (object.tval == TV_FLASK && object.sval != SV_EMPTY_FLASK) || object.tval == TV_POTION;
}

void list_pack_command()
{
    player.item_list_kind = 2;
    push_screen();
    int slots[PACK_SLOT_COUNT];
    int count = 0;
    // Empty slots are skipped, so a row in the menu is not the slot number; the slots array maps
    // one to the other.
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot)
        if (carried_items[slot].kind) slots[count++] = slot;
    list_pack_menu(slots, count);
    put_line_at("(持ち物) コマンド: ", 0, 0);
    const int key = read_key();
    pop_screen();
    // The key pressed at the list becomes the next command, with item_list_open telling that the
    // list was showing. Escape queues 0 and leaves that mark untouched.
    player.queued_command = static_cast<std::int16_t>(key == ESCAPE_KEY ? 0 : key);
    if (key != ESCAPE_KEY) player.item_list_open = 1;
}

void list_equipment_command()
{
    player.item_list_kind = 1;
    push_screen();
    int slots[CARRIED_ITEM_COUNT - INVEN_WIELD];
    int count = 0;
    // The belt is listed only when its option is on; otherwise the list ends at the feet.
    const int last = option_on(OPT_variant_belt_slot) ? INVEN_BELT : INVEN_FEET;
    for (int slot = INVEN_WIELD; slot <= last; ++slot)
        if (carried_items[slot].kind) slots[count++] = slot;
    list_equipment_menu(slots, count);
    put_line_at("(装備) コマンド: ", 0, 0);
    const int key = read_key();
    pop_screen();
    player.queued_command = static_cast<std::int16_t>(key == ESCAPE_KEY ? 0 : key);
    if (key != ESCAPE_KEY) player.item_list_open = 1;
}

void wear_command()
{
    wear_plan plan;
    item_filter_hook = test_wearable;
    if (!choose_item(&plan.source, "どれを装備しますか? ", "装備可能なアイテムがない。",
                     USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT))
        return;
    plan.target = find_equip_slot_for_item(item_for(plan.source));
    if (plan.target < INVEN_WIELD) return;
    if (!plan_wear(plan)) return;
    // Source and target can coincide once the plan is made, and then there is nothing to do and no
    // energy is charged.
    if (plan.target == plan.source) return;

    // A curse holds what is worn: nothing moves and no time passes.
    const item& held = carried_items[plan.target];
    if (plan.target != INVEN_BELT && held.kind && is_cursed(held)) {
        refuse_for_curse(plan.target);
        return;
    }
    // The range stops at the feet, so an item hanging from the belt can be moved even when cursed,
    // just as the belt is exempt as a target above.
    if (plan.source >= INVEN_WIELD && plan.source <= INVEN_FEET &&
        is_cursed(carried_items[plan.source])) {
        refuse_for_curse(plan.source);
        return;
    }

    // Fixed while the source slot still tells where the item came from. The value is used again
    // below to choose how a displaced item leaves its slot.
    const int energy = handling_energy(plan.source);
    player.command_energy = static_cast<std::int16_t>(energy);
    item& source = item_for(plan.source);
    const item part = part_for_wearing(source, plan.amount);
    // Comes after the part has been copied, so it affects what remains in the source and not the
    // part being worn.
    clear_item_maybe_flags(source);
    remove_from_source(plan.source, plan.amount, TF_GET_FEAT);

    item& slot_item = carried_items[plan.target];
    // The target slot has to be free before the part is written into it. The old item is copied to
    // the source slot first and only then zeroed, since slot_item is the very record being moved.
    if (slot_item.kind && plan.swap) {
        // The source slot is empty now (a swap moves the whole stack).
        copy_item(carried_items[plan.source], slot_item);
        player.equipment_count++;
        zero_item(slot_item);
        player.equipment_count--;
    } else if (slot_item.kind && !plan.ring_merge) {
        // The half-turn variant drops the displaced item; at full cost it is taken off in the
        // ordinary way.
        if (energy == 50)
            drop_from_pack(plan.target, 255);
        else
            take_off_item(plan.target, 255);
    }
    if (plan.ring_merge && slot_item.kind) {
        merge_item_stacks(slot_item, part);
    } else {
        copy_item(slot_item, part);
        // A part that came from the floor still carries its pile link and grid, which mean nothing
        // for a worn item.
        slot_item.next_in_pile = slot_item.holder = 0;
        slot_item.y = slot_item.x = 0;
        player.equipment_count++;
    }
    change_total_weight(static_cast<long long>(part.wgt) * plan.amount);

    // Built from the slot and not from the part, so merged rings are told with their new total.
    const item_name_text name = name_of(slot_item);
    show_message_format("%s(%c)%s。", name.text, get_slot_label(plan.target),
                        wear_verb(slot_item, plan.target));
    if (is_cursed(slot_item)) {
        show_message("うわ！ すさまじく冷たい！");
        // Codes from 100 up give way to the cursed feeling, while a smaller nonzero code is kept:
        // 113 becomes 0 and then 103, but 25 stays 25. The item is marked as felt in both cases.
        if (slot_item.discount_code >= 100) slot_item.discount_code = 0;
        if (slot_item.discount_code == 0) slot_item.discount_code = FEELING_CURSED;
        slot_item.ident |= IDENT_FELT;
    }
    learn_wielding_flags(plan.target);

    player.pending_update |= UPDATE_BONUSES | UPDATE_LIGHT | UPDATE_MANA;
    player.pending_window |=
        WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

void take_off_command()
{
    int slot = 0;
    if (!choose_item(&slot, "どれを装備からはずしますか? ", "はずせる装備がない。", USE_EQUIP))
        return;
    // The curse is tested before the energy is set, so a refused attempt takes no time.
    if (is_cursed(carried_items[slot])) {
        show_message("ふーむ、どうやら呪われているようだ。");
        return;
    }
    player.command_energy = 50;
    take_off_item(slot, 255);
}

void drop_command()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムを落としますか? ", "落とせるアイテムを持っていない。",
                     USE_EQUIP | USE_INVEN))
        return;
    const int amount = prompt_for_quantity(nullptr, carried_items[slot].number);
    if (amount <= 0) return;
    // Only worn items are held by a curse; a cursed item in the pack can be dropped. The count has
    // already been asked, but no energy is spent on a refusal.
    if (slot >= INVEN_WIELD && is_cursed(carried_items[slot])) {
        show_message("ふーむ、どうやら呪われているようだ。");
        return;
    }
    player.command_energy = 50;
    drop_from_pack(slot, amount);
}

void destroy_item_command()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムを壊しますか? ", "壊せるアイテムを持っていない。",
                     USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT))
        return;
    item& object = item_for(slot);
    const int amount = prompt_for_quantity(nullptr, object.number);
    if (amount <= 0) return;
    // The copy carries the chosen amount, so the question and the messages name what will be
    // destroyed and not the whole stack. The text is also needed after the count has changed.
    item counted = object;
    counted.number = static_cast<std::uint8_t>(amount);
    const item_name_text name = name_of(counted);

    // What a rule would destroy anyway needs no second thought.
    if (option_on(OPT_verify_destroy) && !test_autodestroy_rule(object)) {
        char question[ITEM_NAME_SIZE + 40];
        format_text(question, sizeof question, "本当に%sを壊しますか? ", name.text);
        if (!ask_yes_no(question)) return;
    }
    // Charged before the outcomes below, so an attempt on an artifact or on a cursed worn item
    // costs time even though it fails.
    player.command_energy = static_cast<std::int16_t>(handling_energy(slot));

    if (object.tval == TV_BOTTLE && object.race != 0) {
        if (!bring_item_to_life(slot)) show_message_format("%sは破壊不可能だ。", name.text);
        return;
    }
    if (object.name1) {
        show_message_format("%sは破壊不可能だ。", name.text);
        // The failure reveals something only if the item has no feeling or code yet and is not
        // identified. Known kinds that are easy to know are left unmarked as well.
        const bool easy = object_defs && object_defs[object.kind].aware &&
                          (object_defs[object.kind].flags3 & FLAG3_EASY_KNOW);
        if (object.discount_code == 0 && !(object.ident & (IDENT_FELT | IDENT_KNOWN)) && !easy) {
            object.discount_code = FEELING_INDESTRUCTIBLE;
            object.ident |= IDENT_FELT;
            player.pending_notice |= NOTICE_COMBINE;
            raise_list_windows();
        }
        return;
    }
    if (slot >= INVEN_WIELD && is_cursed(object)) {
        refuse_for_curse(slot);
        return;
    }
    show_message_format("%sを壊した。", name.text);
    // Must run while object.number is still the old count. For an unidentified stack of 5 with
    // spread 2, a roll of 0 or 1 out of 0 to 4 lowers the spread: destroying 1 leaves 1,
    // destroying 3 leaves 0. Any other roll keeps it at 2.
    if (!item_known(object) && object.spread &&
        static_cast<int>(random_below(object.number)) < object.spread)
        object.spread = static_cast<std::uint8_t>(amount >= object.spread ? 0 : object.spread - amount);
    use_up_from_source(slot, amount, TF_GET_FEAT);
}

void examine_item()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムを調べますか? ", "調べられるアイテムがない。",
                     USE_EQUIP | USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT))
        return;
    item& object = item_for(slot);
    // Looking closely turns a terrain item into a noticed floor item. With IDENT_SHOWN cleared,
    // is_terrain_item no longer holds for it, and the name below is built from the changed record.
    if (is_terrain_item(slot)) {
        object.noticed = 1;
        object.ident &= static_cast<std::uint8_t>(~IDENT_SHOWN);
    }
    const item_name_text name = name_of(object);
    show_message_format("%sを調べている...", name.text);
    show_message(nullptr);
    push_screen();
    show_item_info(object);
    read_key();
    pop_screen();
}

void uninscribe_item()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムの銘を消しますか? ", "銘を消せるアイテムがない。",
                     USE_EQUIP | USE_INVEN | USE_FLOOR))
        return;
    item& object = item_for(slot);
    if (object.inscription == 0) {
        show_message("このアイテムには消すべき銘がない。");
        return;
    }
    show_message("銘を消した。");
    object.inscription = 0;
    player.pending_notice |= NOTICE_COMBINE;
    raise_list_windows();

    if (!option_on(OPT_easy_autos)) return;
    // Still finds the right entry although the item's own inscription is already cleared, because
    // the lookup uses only the ego and the kind.
    std::uint16_t* automatic = automatic_inscription_of(object);
    if (automatic == nullptr || *automatic == 0) return;
    *automatic = 0;
    for (int i = 1; item_list && i < item_list_top; ++i)
        if (shares_automatic_inscription(object, item_list[i])) item_list[i].inscription = 0;
}

void inscribe_item()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムに銘を刻みますか? ", "銘を刻めるアイテムがない。",
                     USE_EQUIP | USE_INVEN | USE_FLOOR))
        return;
    item& object = item_for(slot);
    const item_name_text name = name_of(object);
    show_message_format("%sに銘を刻む。", name.text);
    flush_message_line();

    char text[INSCRIPTION_LENGTH + 1] = "";
    // The prompt starts with the present inscription, so it can be edited instead of typed again.
    if (object.inscription) copy_text_bounded(text, get_interned_string(object.inscription), sizeof text);
    if (!prompt_for_text("銘: ", text, sizeof text)) return;
    const int inscription = intern_string(text);
    if (inscription == 0) {
        // A full table keeps the old inscription rather than losing it.
        show_message("これ以上銘を覚えておけない。");
        return;
    }
    object.inscription = static_cast<std::int16_t>(inscription);
    player.pending_notice |= NOTICE_COMBINE;
    raise_list_windows();
    // An "=i" item on the floor is forgotten at once; carried items have no use for this and keep
    // their noticed mark.
    if (slot < 0 && inscription_ignores(inscription)) object.noticed = 0;

    if (!option_on(OPT_easy_autos)) return;
    std::uint16_t* automatic = automatic_inscription_of(object);
    if (automatic == nullptr) return;
    *automatic = static_cast<std::uint16_t>(inscription);
    for (int i = 1; item_list && i < item_list_top; ++i) {
        item& other = item_list[i];
        // Inscriptions already on other items win over the automatic one.
        if (other.inscription || !shares_automatic_inscription(object, other)) continue;
        other.inscription = static_cast<std::int16_t>(inscription);
        if (inscription_ignores(inscription)) other.noticed = 0;
    }
}

void refill_light_or_bottle()
{
    int target_slot = 0;
    item_filter_hook = test_refillable;
    if (!choose_item(&target_slot, "どのアイテムに燃料補給・詰め替えしますか? ",
                     "燃料補給・詰め替えするアイテムがない。", USE_EQUIP | USE_INVEN | USE_FLOOR))
        return;
    const refill_kind kind = kind_of_refill(item_for(target_slot));
    int source_slot = 0;
    if (!choose_refill_source(kind, &source_slot) || source_slot == target_slot) return;

    player.command_energy = 50;
    item& stack = item_for(target_slot);
    // Only one item of a stack is refilled, so it is taken out as a separate record and the rest
    // keep their old contents. It stays in the local single until it is handed back near the end.
    const bool split = stack.number > 1;
    item single{};
    item* target = &stack;
    if (split) {
        single = stack;
        single.number = 1;
        single.spread = 0;
        if (target_slot >= 0)
            change_pack_count(target_slot, -1);
        else
            change_floor_count(-target_slot, -1);
        target = &single;
    }
    // Resolved after the target's stack was lowered. That stack held at least two items, so its
    // slot cannot have become empty and source_slot still names the same item.
    item& source = item_for(source_slot);
    const int source_fuel = source.pval;
    int action = TF_USE_FEAT;

    if (kind == refill_kind::lantern) {
        if (split) show_message("ランタンをまとめなおした。");
        // Fuel above the maximum is lost: 9000 and 7500 make 16500, which is stored as 15000.
        int fuel = target->pval + source_fuel;
        show_message("ランプに油を注いだ。");
        if (fuel >= LANTERN_FUEL_MAX) {
            fuel = LANTERN_FUEL_MAX;
            show_message("ランプの油は一杯だ。");
        }
        target->pval = static_cast<std::int16_t>(fuel);
    } else if (kind == refill_kind::torch) {
        if (split) show_message("松明をまとめなおした。");
        // Joining torches adds 5 to the sum, so 1200 and 800 give 2005, with 5000 as the ceiling.
        int fuel = target->pval + source_fuel + 5;
        show_message("松明を結合した。");
        if (fuel >= TORCH_FUEL_MAX) {
            fuel = TORCH_FUEL_MAX;
            show_message("松明の寿命は十分だ。");
        } else if (!split && target_slot == INVEN_LITE) {
            show_message("松明はいっそう明るく輝いた。");
        }
        target->pval = static_cast<std::int16_t>(fuel);
        action = TF_GET_FEAT;
    } else {
        // The container becomes one item of what was poured, but keeps its own pile link, holder
        // and grid. Without these, a bottle on the floor would take over the source's place and
        // break its pile.
        item poured = source;
        poured.number = 1;
        poured.spread = 0;
        poured.ident &= static_cast<std::uint8_t>(~IDENT_SHOWN);
        poured.next_in_pile = target->next_in_pile;
        poured.holder = target->holder;
        poured.y = target->y;
        poured.x = target->x;
        // The old weight has to be read before the record is overwritten. A container split from a
        // stack is skipped here, since its weight is settled as it leaves and rejoins the pack.
        if (!split && target_slot >= 0)
            change_total_weight(static_cast<long long>(poured.wgt) - target->wgt);
        *target = poured;
    }

    const bool lantern_source = source.tval == TV_LIGHT && source.sval == SV_LANTERN;
    // A lantern used as a source is emptied, not consumed. One from a stack must be separated
    // first, or its empty state would apply to all the lanterns in it.
    if (lantern_source && source.number > 1) {
        item empty = source;
        empty.number = 1;
        empty.spread = 0;
        empty.pval = 0;
        empty.ident &= static_cast<std::uint8_t>(~IDENT_SHOWN);
        if (source_slot >= 0)
            change_pack_count(source_slot, -1);
        else
            change_floor_count(-source_slot, -1);
        show_message("ランタンをまとめなおした。");
        add_to_pack_or_drop(empty);
    } else if (lantern_source) {
        source.pval = 0;
    } else {
        use_up_from_source(source_slot, 1, action);
    }
    // Left until both slots have been dealt with, because adding an item may rearrange the pack;
    // the slot numbers are only compared after this.
    if (split) add_to_pack_or_drop(single);

    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    raise_list_windows();
    if (target_slot == INVEN_LITE || source_slot == INVEN_LITE) player.pending_update |= UPDATE_LIGHT;
}
