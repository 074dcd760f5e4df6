/*
 * Handles the items on the player's grid, from the walk over the pile down to taking or destroying
 * a single one. For each item the walk tries gold, then the player's rules, then the inscriptions
 * "=k" and "=g", and the first that applies settles it. What is left is dealt with on the spot or,
 * with the easy floor option, counted and then offered in a menu or summed up in one message.
 * Items are known by their index in item_list, and where a slot is expected the index is negated.
 * Names are built before an item is removed, because the messages still need them.
 */
#include "player/floor_pickup.h"

#include <cstdint>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_summoning.h"
#include "monsters/race_lore.h"
#include "objects/equipment_slots.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/pack.h"
#include "objects/pick_rules.h"
#include "support/format.h"
#include "support/interned_strings.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/strings.h"

namespace {

constexpr int TV_REMAINS = 2;
constexpr int TV_GOLD = 100;
constexpr int FEELING_INDESTRUCTIBLE = 113;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Finds the letter directly after any "=", so "@m1=g" has the mark g, while "=kg" has k but not g.
// Case counts. A "=" at the very end is followed by the terminating zero and matches nothing.
bool inscription_has_mark(const item& object, char letter)
{
    if (object.inscription == 0) return false;
    const char* text = get_interned_string(object.inscription);
    for (const char* p = find_char_sjis(text, '='); p != nullptr; p = find_char_sjis(p + 1, '='))
        if (p[1] == letter) return true;
    return false;
}

// The struct lets a name be returned by value, so two names can be held side by side, as
// take_floor_item does.
struct item_name_text {
    char text[ITEM_NAME_SIZE];
};

item_name_text name_of(const item& object)
{
    item_name_text name;
    build_item_name(name.text, sizeof name.text, object, true, 3);
    return name;
}

// Seeing an item makes its kind known only when the kind has no flavor. A race attached to the
// item gets its sightings raised from 0 to 1, and higher counts stay as they are.
void notice_item(item& object)
{
    object.noticed = 1;
    if (object_defs && object_defs[object.kind].flavor == 0) object_defs[object.kind].aware = 1;
    if (object.race > 0) {
        race_lore* lore = lore_of(object.race);
        if (lore && lore->sightings == 0) lore->sightings = 1;
    }
}

bool pack_can_take(const item& object)
{
    return can_pack_take_item(object);
}

void take_gold(int index)
{
    const item& gold = item_list[index];
    const item_name_text name = name_of(gold);
    show_message_format(" $%ld の価値がある%sを見つけた。", static_cast<long>(gold.pval), name.text);
    player.gold += gold.pval;
    player.pending_redraw |= REDRAW_GOLD;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    // Must come last, since gold refers to the list entry that is removed here.
    remove_listed_item(index);
}

// Without "easy_floor" each item is dealt with as it is met.
void meet_floor_item(int index, bool pickup)
{
    const item& object = item_list[index];
    const item_name_text name = name_of(object);
    // An item marked "=d" is only mentioned, even when the player is picking things up.
    if (!pickup || check_inscription_d(object)) {
        show_message_format("%sがある。", name.text);
        return;
    }
    if (!can_pack_take_item(object)) {
        show_message_format("ザックには%sを入れる隙間がない。", name.text);
        return;
    }
    if (option_on(OPT_carry_query_flag)) {
        char question[ITEM_NAME_SIZE + 32];
        format_text(question, sizeof question, "%sを拾いますか? ", name.text);
        if (!ask_yes_no(question)) return;
    }
    take_floor_item(index);
}

}  // namespace

// The mark counts only while the pack has room; with a full pack the item falls through to the
// ordinary handling and its messages.
bool check_inscription_g(const item& object)
{
    return inscription_has_mark(object, 'g') && can_pack_take_item(object);
}

bool check_inscription_d(const item& object)
{
    return inscription_has_mark(object, 'd');
}

bool check_inscription_k(const item& object)
{
    return inscription_has_mark(object, 'k');
}

bool check_inscription_i(const item& object)
{
    return inscription_has_mark(object, 'i');
}

void destroy_floor_item(int index)
{
    item& object = item_list[index];
    const item_name_text name = name_of(object);
    if (option_on(OPT_verify_destroy)) {
        char question[ITEM_NAME_SIZE + 32];
        format_text(question, sizeof question, "本当に%sを壊しますか? ", name.text);
        if (!ask_yes_no(question)) return;
    }
    // Charged after the question, so declining costs nothing, while trying to break something
    // indestructible does use the turn.
    player.command_energy = 100;
    // Remains that carry a race are never simply removed here: they go to bring_item_to_life as a
    // negated floor index, and if that fails the player is told they cannot be destroyed.
    if (object.tval == TV_REMAINS && object.race != 0) {
        if (!bring_item_to_life(-index)) show_message_format("%sは破壊不可能だ。", name.text);
        return;
    }
    if (object.name1) {
        show_message_format("%sは破壊不可能だ。", name.text);
        const bool easy = object_defs && object_defs[object.kind].aware &&
                          (object_defs[object.kind].flags3 & FLAG3_EASY_KNOW);
        // The failed attempt teaches the player something, but only about an item with no discount
        // code yet, neither felt nor known, and not of an aware kind that is easy to know.
        // Otherwise an existing code would be overwritten.
        if (object.discount_code == 0 && !(object.ident & (IDENT_FELT | IDENT_KNOWN)) && !easy) {
            object.discount_code = FEELING_INDESTRUCTIBLE;
            object.ident |= IDENT_FELT;
            player.pending_notice |= NOTICE_COMBINE;
            player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
        }
        return;
    }
    show_message_format("%sを壊した。", name.text);
    remove_listed_item(index);
}

void take_floor_item(int index)
{
    // Built before the item goes into the pack, so the first message names what lay on the floor
    // and the second what the pack slot now holds.
    const item_name_text floor_name = name_of(item_list[index]);
    const int slot = add_to_pack(item_list[index]);
    // A negative slot means the pack did not take it; the item stays on the floor and nothing is
    // said.
    if (slot < 0) return;
    show_message_format("%sを拾った。", floor_name.text);
    const item_name_text pack_name = name_of(carried_items[slot]);
    show_message_format("%s(%c)を持っている。", pack_name.text, get_slot_label(slot));
    remove_listed_item(index);
}

void handle_floor_pile(bool pickup)
{
    const int py = player.grid_y, px = player.grid_x;
    if (!item_list || !terrain_has(grid_terrain[py][px], TF_DROP)) return;

    const bool easy = option_on(OPT_easy_floor);
    int counted = 0, takeable = 0, last = 0;
    // Limits the walk to as many steps as the list has entries, so a pile whose links ran in a
    // circle would still end.
    int guard = item_list_capacity;
    int next = 0;
    for (int i = grid_item[py][px]; i > 0 && i < item_list_capacity && guard-- > 0; i = next) {
        item& object = item_list[i];
        // Read now, because most branches below can remove the item and its link with it.
        next = object.next_in_pile;
        if (object.ident & IDENT_SHOWN) continue;
        // An ignored item is never noticed and never stops the player.
        if (!check_inscription_i(object)) {
            notice_item(object);
            interrupt_player(false);
        }
        // Gold is taken even when pickup is false.
        if (object.tval == TV_GOLD) {
            take_gold(i);
            continue;
        }
        // Destruction is tried before picking up, and a true result means the item has been dealt
        // with.
        if (destroy_by_rule(i) || pick_up_by_rule(i)) continue;
        // Comes before "=g", so an item with both marks goes to destruction. If the player then
        // declines, it is still passed over for this walk.
        if (check_inscription_k(object)) {
            destroy_floor_item(i);
            continue;
        }
        if (check_inscription_g(object)) {
            take_floor_item(i);
            continue;
        }
        if (!easy) {
            meet_floor_item(i, pickup);
            continue;
        }
        if (pickup && can_pack_take_item(object)) {
            // Taken without asking only when the query option is off and there is no "=d";
            // otherwise it waits for the menu.
            if (!option_on(OPT_carry_query_flag) && !check_inscription_d(object)) {
                take_floor_item(i);
                continue;
            }
            takeable++;
        }
        counted++;
        // Used after the walk only when a single item was counted, to name it.
        last = i;
    }

    if (!easy || counted == 0) return;
    if (pickup && takeable > 0) {
        for (;;) {
            // Installed again each round because the hook is shared. The menu keeps returning
            // until choose_item fails or gives a slot that is not on the floor.
            item_filter_hook = pack_can_take;
            int slot = 0;
            if (!choose_item(&slot, "どのアイテムを拾いますか? ", nullptr, USE_FLOOR)) break;
            if (slot >= 0) break;
            take_floor_item(-slot);
        }
        return;
    }
    // Reached only when none of the counted items fits, since one that did would have been taken
    // or added to takeable.
    if (pickup) {
        if (counted > 1) {
            show_message("ザックには床の上のアイテムを入れる隙間が一つもない。");
        } else {
            const item_name_text name = name_of(item_list[last]);
            show_message_format("ザックには%sを入れる隙間がない。", name.text);
        }
        return;
    }
    if (counted > 1) {
        show_message_format("%d%sのアイテムの山がある。", counted, counted > 9 ? "個" : "つ");
    } else {
        const item_name_text name = name_of(item_list[last]);
        show_message_format("%sがある。", name.text);
    }
}
