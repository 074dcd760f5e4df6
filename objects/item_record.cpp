/*
 * Keeps the level's items in one fixed array and threads them into floor piles and monster loads
 * by 16-bit index. Removal takes a record out of its chain and zeroes it, which leaves a hole with
 * kind 0 below item_list_top. Holes are reused once the unused tail has run out, or closed by the
 * squeeze, which moves records and so changes their indexes. Chain heads live outside the array,
 * in grid_item and the monsters' first_carried, so moving or clearing records has to update those
 * too.
 */
#include "objects/item_record.h"

#include <cstring>

#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/runtime.h"

item carried_items[CARRIED_ITEM_COUNT];

item* item_list = nullptr;
int item_list_capacity = 0;
std::int16_t item_list_top = 1;
std::int16_t item_count = 0;

namespace {

// Indexes are 16-bit throughout the records.
constexpr int LONGEST_LIST = 32767;

// From this pass on every item is a candidate, so a pass that removes
// nothing means the squeeze can make no more progress.
constexpr int EVERY_ITEM_OPEN_PASS = 1000;

// Checks bounds only; a free record or one past item_list_top passes as well.
bool is_list_index(int index)
{
    return item_list != nullptr && index > 0 && index < item_list_capacity;
}

monster* holder_of(const item& object)
{
    if (monster_list == nullptr || object.holder <= 0 || object.holder >= monster_list_capacity) {
        return nullptr;
    }
    return &monster_list[object.holder];
}

// The link that starts the chain the item belongs to, or null when that
// chain cannot be named.
std::int16_t* chain_head_of(const item& object)
{
    // A non-zero holder settles it: one outside the monster list gives null and never falls back
    // to the grid, since y and x place floor items only.
    if (object.holder != 0) {
        monster* holder = holder_of(object);
        return holder != nullptr ? &holder->first_carried : nullptr;
    }
    if (!is_level_grid(object.y, object.x)) return nullptr;
    return &grid_item[object.y][object.x];
}

}  // namespace

void allocate_item_list(int size)
{
    free_item_list();
    // A request for 40000 becomes 32767, so item_list_top, which can reach the capacity, still
    // fits in 16 bits.
    if (size > LONGEST_LIST) size = LONGEST_LIST;
    if (size > 0) {
        item_list =
            static_cast<item*>(allocate_memory(sizeof(item) * static_cast<std::size_t>(size)));
        std::memset(item_list, 0, sizeof(item) * static_cast<std::size_t>(size));
        item_list_capacity = size;
    }
    item_list_top = 1;
    item_count = 0;
}

// Chain heads in grids and monsters are left alone; with the capacity at 0, is_list_index turns
// down whatever index they still hold.
void free_item_list()
{
    item_list = static_cast<item*>(free_memory(item_list));
    item_list_capacity = 0;
    item_list_top = 1;
    item_count = 0;
}

bool item_known(const item& object)
{
    if (object.ident & IDENT_KNOWN) return true;
    const object_def* kind = lookup_kind(object.kind);
    return kind != nullptr && (kind->flags3 & FLAG3_EASY_KNOW) && kind->aware;
}

std::int16_t find_kind(int tval, int sval)
{
    if (object_defs == nullptr || limits_record == nullptr) return 0;
    // Starts at 1 so that 0 can mean not found; if two kinds share the pair, the lower index wins.
    for (int k = 1; k < limits_record->kind_count; k++) {
        if (object_defs[k].tval == tval && object_defs[k].sval == sval)
            return static_cast<std::int16_t>(k);
    }
    return 0;
}

void zero_item(item& object)
{
    std::memset(&object, 0, sizeof object);
}

// The holder and next_in_pile come along, so the copy still names its source's chain until they
// are reset.
void copy_item(item& destination, const item& source)
{
    std::memmove(&destination, &source, sizeof destination);
}

void init_item_from_kind(item& object, int kind)
{
    // Wipes position, holder and link too, so an item already in a chain must be unlinked first or
    // the rest of its pile is cut off.
    zero_item(object);
    const object_def* def = lookup_kind(kind);
    if (def == nullptr) return;
    object.kind = static_cast<std::int16_t>(kind);
    object.tval = def->tval;
    object.sval = def->sval;
    object.pval = def->pval;
    object.number = 1;
    object.spread = 0;
    object.wgt = def->weight;
    object.to_h = def->to_h;
    object.to_d = def->to_d;
    object.to_a = def->to_a;
    object.ac = def->ac;
    object.damage_dice = def->dice_count;
    object.damage_sides = def->dice_sides;
    if (def->cost <= 0) object.ident |= IDENT_BROKEN;
    if (def->flags3 & FLAG3_LIGHT_CURSE) object.ident |= IDENT_CURSED;
}

// Has to follow init_item_from_kind, which would overwrite these values; name1 and ident are left
// to the caller.
void copy_artifact_stats(item& object, const artifact_def& artifact)
{
    object.pval = artifact.pval;
    object.ac = artifact.ac;
    object.damage_dice = artifact.dice_count;
    object.damage_sides = artifact.dice_sides;
    object.to_a = artifact.to_a;
    object.to_h = artifact.to_h;
    object.to_d = artifact.to_d;
    object.wgt = artifact.weight;
}

std::int16_t claim_item_slot()
{
    // Unused slots go first, so the search for holes runs only once the top reaches the capacity.
    // A list of 500 entries holds 499 items.
    if (item_list_top < item_list_capacity) {
        std::int16_t index = item_list_top;
        item_list_top++;
        item_count++;
        return index;
    }
    for (int i = 1; i < item_list_top && i < item_list_capacity; i++) {
        if (item_list[i].kind == 0) {
            // The record counts as live while its kind is still 0, so the caller must set the kind
            // before claiming again, or this scan could return the same index twice.
            item_count++;
            return static_cast<std::int16_t>(i);
        }
    }
    // The generator handles a full list itself, by building again.
    if (level_ready) show_message("アイテムが多すぎる！");
    return 0;
}

void unlink_item(int index)
{
    if (!is_list_index(index)) return;
    item& object = item_list[index];
    // Points at the index leading to the current item, be it the head or a next_in_pile, so both
    // cases are handled alike. In the chain 5, 7, 9, removing 7 stores 9 in the link of item 5.
    std::int16_t* link = chain_head_of(object);
    // A damaged chain (a loop, a stray index) ends the walk instead of
    // running past the list.
    for (int steps = 0; link != nullptr && *link != 0 && steps < item_list_capacity; steps++) {
        if (*link == index) {
            *link = object.next_in_pile;
            object.next_in_pile = 0;
            return;
        }
        if (!is_list_index(*link)) return;
        link = &item_list[*link].next_in_pile;
    }
}

void remove_listed_item(int index)
{
    if (!is_list_index(index)) return;
    const item& object = item_list[index];
    const bool on_floor = object.holder == 0;
    const int y = object.y, x = object.x;
    // Needs holder, y and x to find the chain, so it must come before the record is zeroed.
    unlink_item(index);
    if (on_floor) redraw_grid(y, x);
    zero_item(item_list[index]);
    // Lowered without testing kind, so index must name a live item. No other record moves, which
    // lets the squeeze call this in the middle of its walk.
    item_count--;
}

void remove_items_at(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    int next = grid_item[y][x];
    for (int steps = 0; is_list_index(next) && steps < item_list_capacity; steps++) {
        item& object = item_list[next];
        // Read before zero_item clears the link, or the walk would end after one item.
        next = object.next_in_pile;
        if (object.kind != 0) item_count--;
        zero_item(object);
    }
    grid_item[y][x] = 0;
}

// The record at to is overwritten, so it must be free; lowering item_list_top is left to the
// caller.
void move_item_slot(int from, int to)
{
    if (from == to || !is_list_index(from) || !is_list_index(to)) return;
    // Chains link forward only, so the predecessor has to be found by scanning the list.
    for (int i = 1; i < item_list_top && i < item_list_capacity; i++) {
        if (item_list[i].kind != 0 && item_list[i].next_in_pile == from) {
            item_list[i].next_in_pile = static_cast<std::int16_t>(to);
        }
    }
    item& moved = item_list[from];
    std::int16_t* head = chain_head_of(moved);
    if (head != nullptr && *head == from) *head = static_cast<std::int16_t>(to);
    copy_item(item_list[to], moved);
    zero_item(moved);
}

void squeeze_item_list(int count)
{
    if (count < 0) count = 0;
    if (count != 0) {
        show_message("アイテム情報を圧縮しています...");
        player.pending_redraw |= REDRAW_MAP;
        player.pending_window |= WINDOW_OVERVIEW_MAP;
    }

    // Asking for more than is live would never end.
    if (count > item_count) count = item_count;

    int removed = 0;
    // The count is tested between passes, so a pass may remove more than was asked.
    for (int pass = 1; removed < count; pass++) {
        int removed_in_pass = 0;
        bool saw_live = false;
        for (int i = 1; i < item_list_top && i < item_list_capacity; i++) {
            item& object = item_list[i];
            if (object.kind == 0) continue;
            saw_live = true;
            const object_def* kind = lookup_kind(object.kind);
            int level = kind != nullptr ? kind->level : 0;
            // Pass 1 considers kinds up to level 5, pass 10 up to level 50.
            if (level > 5 * pass) continue;

            int y = object.y;
            int x = object.x;
            if (object.holder != 0) {
                monster* holder = holder_of(object);
                if (holder != nullptr) {
                    y = holder->y;
                    x = holder->x;
                }
                // Carried items face this roll and the one below, so about 1 in 100 goes per pass,
                // against 1 in 10 on the floor.
                if (random_below(100) < 90) continue;
            }
            // The spared radius shrinks from 95 in pass 1 to 5 in pass 19; from pass 20 on,
            // distance no longer matters.
            int near = 100 - 5 * pass;
            if (near > 0 && grid_distance(player.grid_y, player.grid_x, y, x) < near) continue;
            if (object.name1 != 0 && pass < EVERY_ITEM_OPEN_PASS) continue;
            if (random_below(100) < 90) continue;

            remove_listed_item(i);
            removed_in_pass++;
        }
        removed += removed_in_pass;
        if (!saw_live) break;
        if (pass >= EVERY_ITEM_OPEN_PASS && removed_in_pass == 0) break;
    }

    // Going downward, every slot above j is already filled, so the last record can plug the hole.
    // With top 6 and holes at 2 and 5, j = 5 only lowers the top to 5, then j = 2 receives record
    // 4 and the top becomes 4.
    for (int j = item_list_top - 1; j >= 1; j--) {
        if (j < item_list_capacity && item_list[j].kind == 0) {
            move_item_slot(item_list_top - 1, j);
            item_list_top--;
        }
    }
}

void clear_item_list()
{
    // An artifact of a level that never came into play (a rejected try) was
    // never found, so it may be made again.
    bool artifacts_return = !level_ready || player_options.options[OPT_adult_preserve] != 0;
    for (int i = 1; i < item_list_top && i < item_list_capacity; i++) {
        item& object = item_list[i];
        if (object.kind == 0) continue;
        // An artifact the player has identified stays marked as created.
        if (artifacts_return && object.name1 != 0 && !item_known(object) &&
            artifact_defs != nullptr && limits_record != nullptr &&
            object.name1 < limits_record->artifact_count) {
            artifact_defs[object.name1].created = 0;
        }
        // Whole chains vanish, so resetting the head replaces unlinking item by item; it must
        // precede zero_item, which wipes the holder and position.
        if (object.holder != 0) {
            monster* holder = holder_of(object);
            if (holder != nullptr) holder->first_carried = 0;
        } else if (is_level_grid(object.y, object.x)) {
            grid_item[object.y][object.x] = 0;
        }
        zero_item(object);
    }
    item_list_top = 1;
    item_count = 0;
}
