/*
 * Spends the items that power a trap: it picks the spell or power, takes a charge or starts a
 * timeout, and removes pieces that are used up. Items are named by their index in item_list and
 * the trap by its grid. In a stack of charged devices, `spread` counts the items that are one
 * charge short of `pval`. A device that is used may be split off its stack, and then joins the
 * grid's pile or lands nearby.
 */
#include "objects/trap_items.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "objects/floor_piles.h"
#include "objects/object_flags.h"
#include "objects/pack.h"
#include "player/missiles.h"
#include "player/spell_levels.h"
#include "player/spell_menu.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr std::uint16_t MOST_KIND_USES = 32767;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Known either by itself or because its kind is recognised and needs no further identification.
// The range check protects the lookup in object_defs.
bool counts_as_known(const item& object)
{
    if (object.ident & IDENT_KNOWN) return true;
    if (object_defs == nullptr || limits_record == nullptr || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return false;
    return object_defs[object.kind].aware && (object_defs[object.kind].flags3 & FLAG3_EASY_KNOW);
}

// A full pile would lose the split item; it lands beside the grid instead.
void put_split_item(int y, int x, const item& copy)
{
    // The 0 is the breakage chance, so a split item does not break when it lands beside the grid.
    if (add_to_floor_pile(y, x, copy) == 0) scatter_item_near(copy, 0, y, x);
}

// A used item of a stack of charged devices becomes a pile entry of its own.
void split_charged_device(int object_index, int y, int x)
{
    item& stack = item_list[object_index];
    if (stack.number <= 1) return;
    bool split = !option_on(OPT_variant_pval_stacks);
    if (!split && !counts_as_known(stack)) {
        // For an unknown stack of 4 with pval above 2, the draw is 0 to 3: spread 0 splits one
        // time in 4, spread 2 three times in 4.
        split = (stack.pval == 2 && stack.spread > 1) ||
                (static_cast<int>(random_below(stack.number)) <= stack.spread && stack.spread != 1 &&
                 stack.pval > 2);
    }
    if (!split) return;

    item copy;
    copy_item(copy, stack);
    copy.number = 1;
    copy.spread = 0;
    // The copied link would otherwise tie the new item to the rest of the old pile.
    copy.next_in_pile = 0;
    stack.number--;
    if (stack.spread > 1) {
        copy.pval = static_cast<std::int16_t>(stack.pval - 2);
        stack.spread--;
    } else if (stack.spread == 0) {
        // The count has just wrapped to equal charges. Three items at 4, 12 charges, become one at
        // 3 and two at 5 with one short: 3 + 5 + 4 is still 12.
        copy.pval = static_cast<std::int16_t>(stack.pval - 1);
        stack.pval++;
        stack.spread = static_cast<std::uint8_t>(stack.number - 1);
    } else {
        // The used item was the one a charge short.
        copy.pval = static_cast<std::int16_t>(stack.pval - 1);
        // Three items at 5 with one short, 14 charges, become one at 4 and two full ones at 5.
        stack.spread = 0;
    }
    put_split_item(y, x, copy);
}

}  // namespace

int trap_launcher_multiplier(const item& launcher)
{
    int multiplier = 1;
    switch (launcher.sval) {
        case 2: case 12: multiplier = 2; break;
        case 13: case 23: multiplier = 3; break;
        case 24: multiplier = 4; break;
        default: break;
    }
    // The bonus is added, not multiplied: a base of 3 with pval 2 gives 5.
    if (item_has_flag(launcher, 0, FLAG1_MIGHT)) multiplier += launcher.pval;
    return multiplier;
}

void choose_trap_item_power(const item& object, int* spell)
{
    *spell = -1;
    if (choose_spell_or_power(spell, "使う", object, 0) != 1) *spell = -1;
}

void choose_trap_rune_spell(const item& rune, int* spell)
{
    *spell = -1;
    // The bits are narrowed to this rune's own for the listing and put back right after it, so the
    // player's real sources are not lost.
    const std::uint32_t saved = player.spell_source_bits;
    // A stone past the 32 bits of the word has no bit of its own.
    player.spell_source_bits = rune.sval < 32 ? 1u << rune.sval : 0;
    std::int16_t list[BOOK_SPELL_SLOTS] = {};
    int count = 0;
    list_book_spells(rune, list, &count);
    player.spell_source_bits = saved;
    int spells[BOOK_SPELL_SLOTS];
    int found = 0;
    for (int entry : list) {
        if (entry > 0) spells[found++] = entry;
    }
    // Empty list entries were left out above, so each spell found has the same chance; with none
    // found the result stays -1.
    if (found > 0) *spell = spells[random_below(static_cast<std::uint32_t>(found))];
}

// Returns false when no charge is left. Otherwise a charge is spent even if no power was chosen.
// Three items at pval 2 go through spread 1 and 2; the third use sets pval to 1 and spread to 0.
bool spend_trap_device_charge(int object_index, int y, int x, int* spell)
{
    item& device = item_list[object_index];
    if (device.pval <= 0) return false;
    choose_trap_item_power(device, spell);
    device.spread++;
    if (device.spread >= device.number) {
        device.pval--;
        device.spread = 0;
    }
    split_charged_device(object_index, y, x);
    return true;
}

void spend_trap_timed_device(int object_index, int y, int x, int* spell)
{
    item& device = item_list[object_index];
    // A charging stack can be used while spread lies between 1 and number - 1. A single charging
    // device fails this and must wait; *spell then keeps the caller's value.
    if (device.timeout != 0 && (device.spread < 1 || device.spread > device.number - 1)) return;
    const int old_timeout = device.timeout;
    device.timeout = device.pval;
    choose_trap_item_power(device, spell);
    if (device.timeout > 0 && (old_timeout == 0 || option_on(OPT_stack_force_times))) {
        device.spread++;
        if (device.spread >= device.number) device.spread = 0;
        device.timeout = static_cast<std::int16_t>(std::max<int>(old_timeout, device.timeout));
    }
    if (device.number > 1 && device.timeout > 0) {
        item copy;
        copy_item(copy, device);
        copy.number = 1;
        copy.spread = 0;
        copy.next_in_pile = 0;
        // The split item keeps the new timeout and the stack gets its old one back: three ready
        // devices with pval 50 leave one at 50 and two at 0.
        device.timeout = static_cast<std::int16_t>(old_timeout);
        device.number--;
        if (device.spread >= device.number) device.spread = 0;
        put_split_item(y, x, copy);
    }
}

void count_trap_kind_use(int kind)
{
    if (object_defs == nullptr || limits_record == nullptr || kind <= 0 ||
        kind >= limits_record->kind_count)
        return;
    // The count stops at 32767 instead of overflowing.
    if (object_defs[kind].uses < MOST_KIND_USES) object_defs[kind].uses++;
}

void use_up_trap(int y, int x)
{
    apply_grid_action(y, x, TF_DISARM);
}

void drop_one_trap_piece(int object_index, int y, int x)
{
    // The piece is copied first, since taking the last one removes its list entry. The trap itself
    // stays in place here.
    item piece;
    copy_item(piece, item_list[object_index]);
    piece.number = 1;
    piece.next_in_pile = 0;
    change_floor_count(object_index, -1);
    remove_empty_floor_item(object_index);
    scatter_item_near(piece, get_breakage_percent(piece), y, x);
}

void use_up_one_trap_piece(int object_index, int y, int x)
{
    change_floor_count(object_index, -1);
    remove_empty_floor_item(object_index);
    // The trap goes once the grid's pile is empty, so it lasts while pieces remain.
    if (grid_item[y][x] == 0) use_up_trap(y, x);
}
