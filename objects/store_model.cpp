/*
 * Keeps the shops of the stocked town: which one is current, what it pays and charges, what it
 * holds and who owns it. Selecting a slot turns its entrance terrain into a type, record, owner
 * index and stock table in the shared `current_store`, and the pricing, stocking and bargaining
 * functions read that state, so a slot must be selected before they mean anything. Stock goes in
 * through the two put functions, which join a matching stack or insert in sorted order. The
 * slot-wide operations at the end borrow the selection, work through these same functions and then
 * select the earlier slot again.
 */
#include "objects/store_model.h"

#include <algorithm>

#include "data/object_defs.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/object_flags.h"
#include "objects/object_generation.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "support/random.h"

current_store_state current_store;

namespace {

// Added to the owner's race factor, by the player's charisma row.
constexpr int charisma_factor[] = {130, 125, 122, 120, 118, 116, 114, 112, 110, 108,
                                   106, 104, 103, 102, 101, 100, 99,  98,  97,  96,
                                   95,  94,  93,  92,  91,  90,  89,  88,  87,  86,
                                   85,  84,  83,  82,  81,  80,  80,  80};
constexpr int charisma_rows = sizeof charisma_factor / sizeof charisma_factor[0];

// A table that can make nothing must not keep a turnover drawing for ever.
constexpr int TURNOVER_CREATE_CALLS = 100;
constexpr int CREATE_TRIES = 4;
constexpr int TORCH_TURNS = 2500;
constexpr int LANTERN_TURNS = 7500;
constexpr int SPECIAL_SHOP_RESET_ITEMS = 5;
constexpr int TVAL_LIGHT = 39;

// Null until both the dungeon table and the limits are loaded, or when the town index is past the
// table. The slot lookups below depend on this, so before loading no slot is usable.
const dungeon_def* stocked_town()
{
    if (dungeon_defs == nullptr || limits_record == nullptr) return nullptr;
    if (player.stocked_town >= limits_record->dungeon_count) return nullptr;
    return &dungeon_defs[player.stocked_town];
}

// Index 0 counts as no terrain, so a valid terrain is 1 to terrain_count - 1.
const terrain_def* terrain_at(int terrain)
{
    if (terrain_defs == nullptr || limits_record == nullptr) return nullptr;
    if (terrain <= 0 || terrain >= limits_record->terrain_count) return nullptr;
    return &terrain_defs[terrain];
}

// A terrain number that terrain_at does not know comes back as 0. A nonzero result can therefore
// be passed to terrain_at without another null test.
int slot_terrain(int slot)
{
    const dungeon_def* town = stocked_town();
    if (town == nullptr || slot < 0 || slot >= dungeon_shop_slots) return 0;
    return terrain_at(town->shop_terrains[slot]) != nullptr ? town->shop_terrains[slot] : 0;
}

int type_of_terrain(int terrain)
{
    const terrain_def* t = terrain_at(terrain);
    if (t == nullptr) return STORE_TYPE_SPECIAL;
    // For example '3' gives 2 and '8' gives 7, the home. The character order has to match the
    // STORE_TYPE numbering.
    if (t->default_symbol >= '1' && t->default_symbol <= '8') return t->default_symbol - '1';
    return STORE_TYPE_SPECIAL;
}

int owners_per_store()
{
    return limits_record != nullptr ? limits_record->owners_per_store : 0;
}

bool kind_is_aware(const item& object)
{
    if (object_defs == nullptr || limits_record == nullptr) return false;
    if (object.kind <= 0 || object.kind >= limits_record->kind_count) return false;
    return object_defs[object.kind].aware != 0;
}

int stock_capacity(const store_record& store)
{
    // The record's own capacity is held to the size of the stock array, so a bad value cannot send
    // an insertion past its end.
    return std::clamp<int>(store.stock_capacity, 0, STORE_STOCK_SIZE);
}

// Shops: higher tval, lower sval, higher value first.
bool goes_before_in_shop(const item& o, const item& j)
{
    if (o.tval != j.tval) return o.tval > j.tval;
    if (o.sval != j.sval) return o.sval < j.sval;
    return get_known_item_value(o) > get_known_item_value(j);
}

// The home also puts known kinds and known items first.
bool goes_before_in_home(const item& o, const item& j)
{
    if (o.tval != j.tval) return o.tval > j.tval;
    bool aware_o = kind_is_aware(o), aware_j = kind_is_aware(j);
    if (aware_o != aware_j) return aware_o;
    if (o.sval != j.sval) return o.sval < j.sval;
    bool known_o = item_known(o), known_j = item_known(j);
    if (known_o != known_j) return known_o;
    return get_known_item_value(o) > get_known_item_value(j);
}

// The caller must have checked for a free slot, since nothing here does. The search stops at the
// first held item that `object` strictly precedes, so an equal item lands behind those already
// there.
int insert_in_order(store_record& store, const item& object, bool (*before)(const item&, const item&))
{
    int count = store.stock_count;
    int place = 0;
    while (place < count && !before(object, store.stock[place])) place++;
    // Shifting runs from the end down to the gap, so no item is overwritten before it has been
    // copied.
    for (int i = count; i > place; i--) store.stock[i] = store.stock[i - 1];
    store.stock[place] = object;
    store.stock_count = static_cast<std::uint8_t>(count + 1);
    return place;
}

// r(n, m) of the quantity rules.
int roll_sum(int n, int m)
{
    // Each of the n rolls gives 0 to m - 1, so roll_sum(5, 5) lies in 0 to 20. With m below 2
    // nothing is rolled and n itself is the result.
    if (m < 2) return n;
    int sum = 0;
    for (int i = 0; i < n; i++) sum += static_cast<int>(random_below(m));
    return sum;
}

// A weight of 0, also the answer for table -1, tells try_create_stock_item to pick kinds by level
// instead of from a table.
int stock_table_weight(int table)
{
    if (table < 0) return 0;
    const store_def& def = store_defs[table];
    int sum = 0;
    for (int e = 0; e < store_stock_slots; e++)
        if (def.stock_tval[e] != 0) sum += def.stock_weight[e];
    return sum;
}

// `total` must be the sum from stock_table_weight, and both functions must skip the same empty
// entries. With weights 2 and 3 the total is 5: rolls 0 and 1 take the first entry, 2 to 4 the
// second.
int draw_table_kind(int table, int total)
{
    const store_def& def = store_defs[table];
    int roll = static_cast<int>(random_below(total));
    for (int e = 0; e < store_stock_slots; e++) {
        if (def.stock_tval[e] == 0) continue;
        roll -= def.stock_weight[e];
        if (roll < 0) return find_kind(def.stock_tval[e], def.stock_sval[e]);
    }
    return 0;
}

void clear_selection()
{
    current_store = current_store_state{};
}

// Selects again the slot that was current, or nothing.
void restore_selection(int slot)
{
    // Selecting afresh, rather than putting back a saved copy, recomputes the owner index from the
    // record, which may have changed in between.
    if (slot < 0 || !select_store_slot(slot)) clear_selection();
}

bool is_shop_that_trades_stock()
{
    return current_store.record != nullptr && current_store.type != STORE_TYPE_HOME &&
           current_store.type != STORE_TYPE_SPECIAL;
}

// One try of `create_store_stock`: true when an item went into the stock.
bool try_create_stock_item(int shop_level, int table_weight)
{
    item object{};
    // There are three sources of stock: a special shop without a table takes a random item, any
    // shop with table weight draws from its table, and the rest pick a kind by level.
    if (table_weight <= 0 && current_store.type == STORE_TYPE_SPECIAL) {
        int depth = player.depth;
        int generation_depth = object_generation_depth;
        // Both depth globals stand at the shop's level just for this call. They are put back
        // before `made` is tested, so a failed creation restores them too.
        player.depth = static_cast<std::int16_t>(shop_level);
        object_generation_depth = shop_level;
        bool made = create_random_item(object, true, true);
        player.depth = static_cast<std::int16_t>(depth);
        object_generation_depth = generation_depth;
        if (!made) return false;
        make_kind_aware(object);
        make_item_known(object);
        return put_item_in_store(object) >= 0;
    }

    int kind;
    int level;
    if (table_weight > 0) {
        kind = draw_table_kind(current_store.table, table_weight);
        if (kind == 0) return false;
        // The magic level is 1 to shop_level + 5 and has no influence on which kind the table
        // gave.
        level = static_cast<int>(random_below(shop_level + 5)) + 1;
    } else {
        // Shop level 30 gives 30 to 59; level 60 would reach 119 and is cut at 100. The same level
        // picks the kind and rolls its magic.
        level = std::min(100, static_cast<int>(random_below(shop_level)) + shop_level);
        kind = pick_kind(level);
        if (kind == 0) return false;
    }
    init_item_from_kind(object, kind);
    if (object.kind == 0) return false;
    roll_item_magic(object, level, false, false, false);
    // store_items_match compares pval, so a fixed value lets lights of the same kind share a
    // stack.
    if (object.tval == TVAL_LIGHT) {
        if (object.sval == 0) object.pval = TORCH_TURNS;
        if (object.sval == 1) object.pval = LANTERN_TURNS;
    }
    object.ident |= IDENT_SHOWN;
    // The item must be known before the next steps, because the worth test, the quantity and the
    // discount all use its known value.
    make_item_known(object);
    if (get_known_item_value(object) <= 0) return false;
    stock_quantity_and_discount(object);
    // The result is not needed: create_store_stock has already made sure that a slot is free.
    put_item_in_store(object);
    return true;
}

}  // namespace

bool store_slot_usable(int slot)
{
    int terrain = slot_terrain(slot);
    if (terrain == 0) return false;
    // Slot 7 is usable just when its entrance is the home's, because its record is reserved for
    // the home.
    return slot != STORE_HOME || type_of_terrain(terrain) == STORE_TYPE_HOME;
}

bool select_store_slot(int slot)
{
    // Clearing first means that a failed selection leaves nothing selected rather than the
    // previous store.
    clear_selection();
    if (!store_slot_usable(slot)) return false;
    current_store.slot = slot;
    current_store.terrain = slot_terrain(slot);
    current_store.type = type_of_terrain(current_store.terrain);
    store_record& record = stores[current_store.type == STORE_TYPE_HOME ? STORE_HOME : slot];
    current_store.record = &record;

    int owners = owners_per_store();
    // A record may hold an owner number beyond the current limit; it falls back to 0 so that the
    // index below stays inside its type's block.
    if (owners > 0 && record.owner >= owners) record.owner = 0;
    // Owners are laid out in blocks by store type: type 2 with 4 owners each and record owner 3
    // gives 2 * 4 + 3 = 11. The home and special shops use index 0.
    if (current_store.type >= 0 && current_store.type < STORE_TYPE_HOME)
        current_store.owner = current_store.type * owners + record.owner;
    else
        current_store.owner = 0;

    // A usable slot proves that the terrain and the limits exist, so neither is tested again. The
    // terrain's power serves as the stock table number.
    int table = terrain_at(current_store.terrain)->power;
    current_store.table = store_defs != nullptr && table < limits_record->store_count ? table : -1;
    return true;
}

bool current_store_is_home_like()
{
    // Also true when nothing is selected, since the cleared state has the special type. Code that
    // needs a real store must test the record as well.
    return current_store.type == STORE_TYPE_HOME || current_store.type == STORE_TYPE_SPECIAL;
}

// Works in 64 bits so that doubling and the percentage cannot overflow before the final clamp.
// With adjust 210 and greed 120, an item worth 55 is sold at 130 percent for 72 and bought at 70
// percent for 39, halves rounding up.
std::int32_t quote_store_price(const item& object, int greed, bool store_buying)
{
    std::int64_t value = get_known_item_value(object);
    if (value < 1) return 0;

    int adjust = 0;
    if (shop_own_defs != nullptr && cost_adj_table != nullptr && limits_record != nullptr) {
        int races = limits_record->player_race_count;
        int owner_race = shop_own_defs[current_store.owner].race;
        // The table has one row per owner race and one column per player race. If it is not loaded
        // or a race is out of range, the charisma factor alone counts.
        if (owner_race < races && player.race < races) adjust = cost_adj_table[owner_race * races + player.race];
    }
    adjust += charisma_factor[std::clamp<int>(player.stat_table_row[STAT_CHR], 0, charisma_rows - 1)];

    std::int64_t factor;
    bool black_market = current_store.type == STORE_TYPE_BLACK_MARKET;
    if (store_buying) {
        // The two limits of 100 keep the shop from paying more than the value or asking less than
        // it, however charming the player; the black market then works from half or double the
        // value.
        factor = std::min<std::int64_t>(100, 400 - (adjust + greed));
        if (black_market) value /= 2;
    } else {
        factor = std::max<std::int64_t>(100, adjust + greed - 200);
        if (black_market) value *= 2;
    }
    std::int64_t price = (value * factor + 50) / 100;
    // The lower bound matters in the black market: an item worth 1 halves to 0 but is still quoted
    // at 1.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(price, 1, STORE_PRICE_MAX));
}

bool item_is_blessed(const item& object)
{
    return item_has_flag(object, 2, FLAG3_BLESSED);
}

bool store_accepts_item(const item& object)
{
    // Comes before the worth test, so the home and special shops take worthless items too.
    if (current_store_is_home_like()) return true;
    if (get_known_item_value(object) < 1) return false;
    int t = object.tval;
    switch (current_store.type) {
    case 0:
        return t == 5 || (t >= 16 && t <= 18) || t == 20 || t == 24 || t == 35 || t == 39 ||
               t == 72 || t == 77 || t == 80;
    case 1:
        return t >= 30 && t <= 38;
    case 2:
        return t >= 16 && t <= 23;
    case 3:
        // These two weapon tvals need both the blessing and full knowledge of the item, so an
        // unidentified one is refused even if it is blessed.
        if (t == 22 || t == 23) return item_is_blessed(object) && item_known(object);
        return t == 21 || t == 70 || t == 75 || t == 91;
    case 4:
        return t == 70 || t == 75 || t == 93;
    case 5:
        return t == 40 || t == 45 || t == 55 || t == 65 || t == 66 || t == 70 || t == 75 ||
               t == 90 || t == 93;
    case STORE_TYPE_BLACK_MARKET:
        return true;
    default:
        return false;
    }
}

// An item does not match itself, so a held stack cannot be merged into itself. Discounts must
// agree because a stack has a single price, and anything with a power or a running timeout stays
// apart.
bool store_items_match(const item& a, const item& b)
{
    if (&a == &b || a.kind != b.kind) return false;
    if (a.pval != b.pval || a.to_h != b.to_h || a.to_d != b.to_d || a.to_a != b.to_a) return false;
    if (a.name1 != b.name1 || a.name2 != b.name2 || a.ac != b.ac) return false;
    if (a.damage_dice != b.damage_dice || a.damage_sides != b.damage_sides) return false;
    if (a.discount_code != b.discount_code) return false;
    if (a.power_kind != 0 || b.power_kind != 0) return false;
    return a.timeout == 0 && b.timeout == 0;
}

void merge_store_items(item& a, const item& b)
{
    // The sum is formed as int before the limit applies: 60 + 50 makes 110 and is stored as 99,
    // the surplus being dropped.
    a.number = static_cast<std::uint8_t>(std::min(a.number + b.number, STORE_LARGEST_STACK));
}

bool store_has_room(const item& object)
{
    store_record* store = current_store.record;
    if (store == nullptr) return false;
    // A free slot settles it. A full store can still take an item that joins a held stack, by the
    // stacking rule of the home or of the shops.
    if (store->stock_count < stock_capacity(*store)) return true;
    bool home_like = current_store_is_home_like();
    for (int i = 0; i < store->stock_count; i++) {
        const item& held = store->stock[i];
        if (home_like ? can_items_stack(held, object) : store_items_match(held, object)) return true;
    }
    return false;
}

int put_item_in_home(const item& object)
{
    store_record* store = current_store.record;
    if (store == nullptr) return -1;
    item entering = object;
    // Done on the copy before the search, so these flags have no part in the stacking test.
    clear_item_maybe_flags(entering);
    for (int i = 0; i < store->stock_count; i++) {
        if (!can_items_stack(store->stock[i], entering)) continue;
        merge_item_stacks(store->stock[i], entering);
        clear_item_maybe_flags(store->stock[i]);
        return i;
    }
    if (store->stock_count >= stock_capacity(*store)) return -1;
    return insert_in_order(*store, entering, goes_before_in_home);
}

int put_item_in_store(const item& object)
{
    store_record* store = current_store.record;
    if (store == nullptr || get_known_item_value(object) <= 0) return -1;
    item entering = object;
    entering.inscription = 0;
    // Codes from 100 up are not the percentages that stock_quantity_and_discount gives. They are
    // dropped before the search because store_items_match compares the code.
    if (entering.discount_code >= 100) {
        entering.discount_code = 0;
        entering.ident &= static_cast<std::uint8_t>(~IDENT_FELT);
    }
    for (int i = 0; i < store->stock_count; i++) {
        if (!store_items_match(store->stock[i], entering)) continue;
        merge_store_items(store->stock[i], entering);
        return i;
    }
    if (store->stock_count >= stock_capacity(*store)) return -1;
    return insert_in_order(*store, entering, goes_before_in_shop);
}

// A count that reaches 0 leaves the empty slot in place. The caller follows with
// compact_stock_slot, which keeps `index` valid between the two calls.
void change_stock_count(int index, int delta)
{
    store_record* store = current_store.record;
    if (store == nullptr || index < 0 || index >= store->stock_count) return;
    item& held = store->stock[index];
    held.number = static_cast<std::uint8_t>(std::clamp(held.number + delta, 0, 255));
}

void compact_stock_slot(int index)
{
    store_record* store = current_store.record;
    if (store == nullptr || index < 0 || index >= store->stock_count) return;
    // Removes just a real item whose count is 0, so calling it after a partial removal changes
    // nothing.
    if (store->stock[index].kind == 0 || store->stock[index].number != 0) return;
    int count = store->stock_count - 1;
    for (int i = index; i < count; i++) store->stock[i] = store->stock[i + 1];
    // After the shift the last slot still holds a copy of its neighbour, so it is cleared before
    // the count shrinks.
    zero_item(store->stock[count]);
    store->stock_count = static_cast<std::uint8_t>(count);
}

void stock_quantity_and_discount(item& object)
{
    const std::int32_t value = get_known_item_value(object);
    int size = 1;
    switch (object.tval) {
    case 5:
    case 16:
    case 17:
    case 18:
        // The cheaper the item, the more rolls are added. At value 3 all three lines apply, giving
        // 1 to 61; at value 30 the last two give 1 to 41; above 500 the size stays 1.
        if (value <= 5) size = roll_sum(5, 5) + 1;
        if (value <= 50) size += roll_sum(5, 5);
        if (value <= 500) size += roll_sum(5, 5);
        break;
    case 19: case 20: case 21: case 22: case 23:
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        // Items with a name2 are stocked singly.
        if (object.name2 != 0) break;
        if (value <= 10) size = roll_sum(3, 5) + 1;
        if (value <= 100) size += roll_sum(3, 5);
        break;
    case 39:
    case 77:
    case 80:
        if (value <= 5) size = roll_sum(3, 5) + 1;
        if (value <= 20) size += roll_sum(3, 5);
        break;
    case 70:
    case 75:
        if (value <= 140) size = roll_sum(1, 5) + 1;
        if (value <= 280) size += roll_sum(1, 3);
        break;
    case 90:
    case 91:
        if (value <= 50) size = roll_sum(2, 3) + 1;
        if (value <= 500) size += roll_sum(1, 3);
        break;
    default:
        break;
    }

    int discount = 0;
    if (value > 4) {
        // The draws form a chain, each made just when the one before failed, so at most one
        // discount applies and the deeper ones are rarer.
        if (random_below(25) == 0)
            discount = 10;
        else if (random_below(50) == 0)
            discount = 25;
        else if (random_below(150) == 0)
            discount = 50;
        else if (random_below(300) == 0)
            discount = 75;
        else if (random_below(500) == 0)
            discount = 90;
    }
    object.discount_code = static_cast<std::uint8_t>(discount);
    // Discounted goods come in smaller lots: 20 at 25 percent become 15. A single item stays, as 1
    // * 90 / 100 is 0 in whole numbers.
    size -= size * discount / 100;
    object.number = static_cast<std::uint8_t>(std::clamp(size, 1, STORE_LARGEST_STACK));
}

// Makes up to CREATE_TRIES attempts and may still add nothing. A success may also join an existing
// stack, so the stock count need not rise.
void create_store_stock()
{
    store_record* store = current_store.record;
    if (store == nullptr || current_store.type == STORE_TYPE_HOME) return;
    if (store->stock_count >= stock_capacity(*store)) return;
    const int shop_level = terrain_at(current_store.terrain)->level;
    const int table_weight = stock_table_weight(current_store.table);
    for (int attempt = 0; attempt < CREATE_TRIES; attempt++) {
        if (try_create_stock_item(shop_level, table_weight)) return;
    }
}

void discard_random_stock()
{
    store_record* store = current_store.record;
    if (store == nullptr || store->stock_count == 0) return;
    int index = static_cast<int>(random_below(store->stock_count));
    int amount = store->stock[index].number;
    // The second draw overrides the first: half the time one item goes, a quarter of the time half
    // the stack rounded up, otherwise all of it. From a stack of 7 that is 1, 4 or 7.
    if (random_below(100) < 50) amount = (amount + 1) / 2;
    if (random_below(100) < 50) amount = 1;
    change_stock_count(index, -amount);
    compact_stock_slot(index);
}

bool price_needs_no_haggle(std::int64_t price)
{
    const store_record* store = current_store.record;
    if (price < 10) return true;
    if (store == nullptr) return false;
    if (store->good_buys >= STORE_BARGAIN_COUNT_MAX) return true;
    // Good bargains must outnumber a bar that rises with the price and with bad bargains. At price
    // 500 with 2 bad ones it is 10 + 6 + 5 = 21, so 22 good ones are needed.
    return price / 50 + 3LL * store->bad_buys + 5 < store->good_buys;
}

void record_bargain_result(std::int64_t agreed, std::int64_t final_price)
{
    store_record* store = current_store.record;
    // Prices up to 9 are left out because price_needs_no_haggle waives bargaining for them anyway,
    // and counting them would build a reputation cheaply.
    if (store == nullptr || player_options.options[OPT_auto_haggle] || final_price <= 9) return;
    std::int16_t& count = agreed == final_price ? store->good_buys : store->bad_buys;
    // The cap is the largest value the 16-bit counter holds, so the increment cannot wrap.
    if (count < STORE_BARGAIN_COUNT_MAX) count++;
}

void reset_store(int slot)
{
    const int previous = current_store.slot;
    if (select_store_slot(slot)) {
        store_record& store = *current_store.record;
        int owners = owners_per_store();
        store.owner = static_cast<std::uint8_t>(owners > 0 ? random_below(owners) : 0);
        store.reopening_turn = 0;
        store.insults = 0;
        store.good_buys = 0;
        store.bad_buys = 0;
        store.stock_count = 0;
        // Must be set before the filling below, because create_store_stock refuses to work once
        // the count reaches the capacity.
        store.stock_capacity = STORE_STOCK_SIZE;
        for (item& held : store.stock) zero_item(held);
        // Refresh the owner index for the new owner.
        select_store_slot(slot);
        // Special shops get their stock here since turn_over_stock skips them. Ordinary shops
        // remain empty until they are turned over.
        if (current_store.type == STORE_TYPE_SPECIAL) {
            for (int i = 0; i < SPECIAL_SHOP_RESET_ITEMS; i++) create_store_stock();
        }
    }
    restore_selection(previous);
}

void turn_over_stock(int slot)
{
    const int previous = current_store.slot;
    if (select_store_slot(slot) && is_shop_that_trades_stock()) {
        store_record& store = *current_store.record;
        // Saved and put back so that creating shop goods leaves the level's rating as it was.
        const std::int16_t rating = level_rating;
        store.insults = 0;

        // Aims to drop 1 to 9 stacks, ending between the two turnover limits if there were that
        // many: 22 stacks and a roll of 1 give 21, cut to 18, while 8 and a roll of 9 stop at 6.
        int target = store.stock_count - (static_cast<int>(random_below(9)) + 1);
        target = std::min(target, STORE_TURNOVER_MAX);
        while (store.stock_count > std::max(target, STORE_TURNOVER_MIN)) discard_random_stock();

        target = store.stock_count + static_cast<int>(random_below(9)) + 1;
        target = std::min(target, STORE_TURNOVER_MAX);
        target = std::max(target, STORE_TURNOVER_MIN);
        // Applied last so that it outranks the minimum: refilling aims to leave one slot free for
        // something the player sells.
        target = std::min(target, stock_capacity(store) - 1);
        for (int calls = 0; calls < TURNOVER_CREATE_CALLS && store.stock_count < target; calls++)
            create_store_stock();

        level_rating = rating;
    }
    restore_selection(previous);
}

void replace_store_owner(int slot)
{
    const int previous = current_store.slot;
    if (select_store_slot(slot) && is_shop_that_trades_stock()) {
        store_record& store = *current_store.record;
        int owners = owners_per_store();
        // With a single owner per store there is nobody else to draw.
        if (owners > 1) {
            // The step is 1 to owners - 1, so the remainder cannot be the old owner: with 4
            // owners, owner 2 and step 3 lead to 5 % 4 = 1.
            int other = static_cast<int>(random_below(owners - 1)) + 1;
            store.owner = static_cast<std::uint8_t>((store.owner + other) % owners);
        }
        store.insults = 0;
        store.reopening_turn = 0;
        store.good_buys = 0;
        store.bad_buys = 0;
        for (int i = 0; i < store.stock_count; i++) {
            item& held = store.stock[i];
            // An existing discount is kept, even one below the new owner's.
            if (held.discount_code == 0) held.discount_code = NEW_OWNER_DISCOUNT;
            // A price fixed with the old owner no longer binds, so the item can be bargained over
            // again.
            held.ident &= static_cast<std::uint8_t>(~IDENT_FIXED);
        }
        // The new discounts change values, which order items of one kind.
        std::stable_sort(store.stock, store.stock + store.stock_count,
                         [](const item& a, const item& b) { return goes_before_in_shop(a, b); });
    }
    restore_selection(previous);
}

void restock_new_town()
{
    // Must come first: slot_terrain looks up entrances through stocked_town, so the loop would
    // otherwise restock by the old town's layout.
    player.stocked_town = player.dungeon;
    for (int slot = 0; slot < STORE_COUNT; slot++) {
        int terrain = slot_terrain(slot);
        // Skipping the home keeps the player's stored items when the town changes.
        if (terrain == 0 || type_of_terrain(terrain) == STORE_TYPE_HOME) continue;
        reset_store(slot);
        for (int i = 0; i < 10; i++) turn_over_stock(slot);
    }
}

// Uses the town already in player.stocked_town, which must be set beforehand. The home is emptied
// as well, and a home in a lower slot is passed over by turn_over_stock itself.
void stock_stores_for_new_character()
{
    for (int slot = 0; slot < STORE_COUNT; slot++) reset_store(slot);
    for (int slot = 0; slot < STORE_HOME; slot++) {
        for (int i = 0; i < 10; i++) turn_over_stock(slot);
    }
}
