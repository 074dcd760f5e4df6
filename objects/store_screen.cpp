/*
 * Runs a visit to a town store or the home, from the check of the door to the redraw of the map
 * afterwards. visit_store selects the store, draws its screen and handles one key at a time until
 * the player leaves, the store closes or an overflowing pack forces the player out. Buying and
 * selling work on a copy that holds the chosen amount, and the original stack shrinks once the
 * deal is settled. The helpers reach the stock through current_store, so a store must be selected
 * first. Letters name positions on the page; adding stock_page_start gives the stock index.
 */
#include "objects/store_screen.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/field_of_view.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/race_lore.h"
#include "objects/equipment_slots.h"
#include "objects/item_description.h"
#include "objects/item_lists.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "objects/pack.h"
#include "objects/store_bargain.h"
#include "objects/store_model.h"
#include "player/book_commands.h"
#include "player/inventory_commands.h"
#include "player/pending_changes.h"
#include "player/symbol_query.h"
#include "screens/character_screen.h"
#include "screens/help_browser.h"
#include "screens/interface_commands.h"
#include "screens/knowledge_menu.h"
#include "screens/macro_menu.h"
#include "screens/option_menus.h"
#include "screens/pref_file.h"
#include "screens/screen_dumps.h"
#include "screens/visual_menus.h"
#include "support/command_repeat.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/terminal.h"

int stock_page_start = 0;
bool leave_store_requested = false;

namespace {

constexpr int FIRST_STOCK_ROW = 6;
// Items fill rows 6 to 17; row 18 takes the continuation mark below a full page and is blanked
// with the unused rows.
constexpr int LAST_CLEARED_ROW = 18;
constexpr int WHOLE_ROW = 255;
constexpr int SOLD_OUT_TURNOVERS = 10;
constexpr int RETIREMENT_CHANCE = 25;
constexpr std::uint32_t ALL_ITEM_WINDOWS = 0x0f;
constexpr std::uint8_t WHITE = 1;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Narrower than home_like: a special shop with a negative type is not the home, so an overflowing
// pack is not emptied into it.
bool in_home()
{
    return current_store.type == 7;
}

// The home and the special shops give and take for nothing.
bool home_like()
{
    return current_store.type == 7 || current_store.type < 0;
}

store_record& store_here()
{
    return *current_store.record;
}

const shop_own_def& shop_owner()
{
    return shop_own_defs[current_store.owner];
}

// The store opens on the reopening turn itself: with reopening_turn 5000 it is closed on turn 4999
// and open on 5000. Haggling can change this, so both deals ask again afterwards.
bool store_open()
{
    return store_here().reopening_turn <= game_turn;
}

// Counts from the page start to the end of the stock, limited to 0..12. With 17 items the first
// page has 12 and the second, starting at 12, has 5.
int items_on_page()
{
    int left = store_here().stock_count - stock_page_start;
    return left < 0 ? 0 : (left < STOCK_PAGE_SIZE ? left : STOCK_PAGE_SIZE);
}

void name_item(char* buffer, const item& object)
{
    build_item_name(buffer, ITEM_NAME_SIZE, object, true, 3);
}

std::uint8_t colour_of(const item& object)
{
    // The bound check keeps a tval beyond the colour table from reading past its end; such items
    // are drawn white.
    return object.tval < TVAL_COLOUR_COUNT ? tval_colours[object.tval] : WHITE;
}

// Floor items come with a negative slot and have no pack letter, so they are shown as '-'.
char carried_label(int slot)
{
    return slot < 0 ? '-' : get_slot_label(slot);
}

// What a stock item costs the player, as its row shows it.
long shown_price(const item& object)
{
    const shop_own_def& owner = shop_owner();
    // An item with a fixed price is quoted at the owner's lowest inflation, with no margin for
    // haggling.
    if (object.ident & IDENT_FIXED) return quote_store_price(object, owner.min_inflation, false);
    if (option_on(OPT_auto_haggle)) {
        long price = quote_store_price(object, owner.min_inflation, false);
        // Automatic haggling adds a tenth to the lowest quote, in whole gold: 250 becomes 275 and
        // 99 becomes 108. A price that needs no haggling stays as quoted.
        if (!price_needs_no_haggle(price)) price += price / 10;
        return price;
    }
    return quote_store_price(object, owner.max_inflation, false);
}

// Showing a row is seeing the item: a flavorless kind is known by sight, its
// source race is sighted and its ego is seen.
void notice_shown_item(const item& object)
{
    if (object_defs && limits_record && object.kind > 0 && object.kind < limits_record->kind_count) {
        object_def& kind = object_defs[object.kind];
        if (kind.flavor == 0) kind.aware = 1;
    }
    if (race_lore* lore = lore_of(object.race); lore && object.race > 0 && lore->sightings == 0)
        lore->sightings = 1;
    if (ego_item_defs && limits_record && object.name2 > 0 && object.name2 < limits_record->ego_count)
        ego_item_defs[object.name2].seen = 1;
}

// Redraws the row of a stock item, or the page when the stock count changed.
void redraw_after_change(int index, int old_count)
{
    if (store_here().stock_count == old_count) {
        draw_stock_row(index);
        return;
    }
    // When a purchase brings 13 items down to 12, the second page no longer exists. Going back to
    // the first page before drawing keeps the screen from showing an empty page.
    if (store_here().stock_count <= STOCK_PAGE_SIZE) stock_page_start = 0;
    draw_stock_page();
}

bool say_if_stock_empty()
{
    if (store_here().stock_count > 0) return false;
    show_message(home_like() ? "我が家には何も置いてありません。" : "現在商品の在庫を切らしています。");
    return true;
}

// Takes the amount off a stock stack and redraws what that affects. The old count is read first
// because compacting may drop an emptied slot and move later items up; the comparison then tells
// whether one row is enough or the whole page must be drawn.
void shrink_stock(int index, int amount)
{
    const int old_count = store_here().stock_count;
    change_stock_count(index, -amount);
    compact_stock_slot(index);
    redraw_after_change(index, old_count);
}

// The sold-out shop either loses its owner or brings out new stock.
void restock_sold_out_shop()
{
    if (store_here().stock_count > 0) return;
    // One draw in 25 comes out as 0, a 4% chance that the owner is replaced. Both outcomes go on
    // to the same ten stock turnovers.
    if (random_below(RETIREMENT_CHANCE) == 0) {
        show_message("店主は引退した。");
        replace_store_owner(current_store.slot);
    } else {
        show_message("店主は新たな在庫を取り出した。");
    }
    for (int i = 0; i < SOLD_OUT_TURNOVERS; ++i) turn_over_stock(current_store.slot);
    stock_page_start = 0;
    // The whole screen is drawn, not just the page, because the owner's name, race and purse in
    // the heading may have changed.
    draw_store_screen();
}

// Haggles over the copy, takes the gold and packs the item, then shrinks the stock at `index`.
// `position` serves for the letter in messages. The caller has already checked that the pack can
// take the copy, so payment is not followed by a refusal for lack of room.
void buy_from_shop(int index, int position, item& copy)
{
    char name[ITEM_NAME_SIZE];
    name_item(name, copy);
    show_message_format("%s(%c)を購入する。", name, index_to_store_letter(position));

    std::int32_t price = 0;
    const bool abandoned = haggle_to_buy(copy, &price);
    // Haggling may have closed the store; then the deal is dropped before gold or stock changes.
    if (!store_open()) return;
    item& stock = store_here().stock[index];
    // A price fixed during haggling is kept on the stock item even if the player walks away, so
    // this must come before the test for an abandoned deal.
    if (copy.ident & IDENT_FIXED) stock.ident |= IDENT_FIXED;
    if (abandoned) return;
    if (price > player.gold) {
        show_message("お金が足りません。");
        return;
    }

    say_deal_accepted();
    forgive_insult();
    player.gold -= price;
    draw_player_gold();
    make_kind_aware(copy);
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    // These two marks belong to an item on sale and must not follow it into the pack.
    copy.ident &= static_cast<std::uint8_t>(~(IDENT_FIXED | IDENT_SHOWN));
    name_item(name, copy);
    show_message_format("%s(%c)を $%ld で買った。", name, index_to_store_letter(position),
                        static_cast<long>(price));
    copy.inscription = 0;
    if (stock.discount_code >= FEELING_CODE_FIRST) stock.discount_code = 0;
    const int slot = add_to_pack(copy);
    if (slot >= 0) {
        name_item(name, carried_items[slot]);
        show_message_format("%s(%c)を持っている。", name, get_slot_label(slot));
    }
    handle_pending_changes();
    // The stock shrinks after the pack has its item, and the sold-out check comes last because it
    // looks at the reduced count.
    shrink_stock(index, copy.number);
    restock_sold_out_shop();
}

// Takes the amount off the carried or floor item the player gave away.
void give_up_item(int slot, int amount)
{
    // A slot of 0 or more is a carried item; a negative one is a floor item's index with its sign
    // turned, so -57 means floor item 57. The count is changed and reported before the empty entry
    // is removed, since removal ends the entry.
    if (slot >= 0) {
        change_pack_count(slot, -amount);
        report_pack_count(slot);
        remove_empty_pack_slot(slot);
    } else {
        change_floor_count(-slot, -amount);
        report_floor_count(-slot);
        remove_empty_floor_item(-slot);
    }
}

// Haggles over the copy, then identifies the original stack and puts a newly made copy of it in
// the store. `object` refers to the player's own stack, so everything needed from it must be read
// before give_up_item.
void sell_to_shop(int slot, item& object, item& copy)
{
    const int amount = copy.number;
    char name[ITEM_NAME_SIZE];
    name_item(name, copy);
    show_message_format("%s(%c)を売却する。", name, carried_label(slot));

    std::int32_t price = 0;
    const bool abandoned = haggle_to_sell(copy, &price);
    if (!store_open() || abandoned) return;

    say_deal_accepted();
    forgive_insult();
    // The sum is formed in 64 bits, so a large purse plus a large price cannot overflow before
    // cap_price limits it.
    player.gold = cap_price(static_cast<std::int64_t>(player.gold) + price);
    draw_player_gold();
    // The value as the player knew it must be taken before the item is identified below.
    // react_to_sale compares the price with this guess and with the value found afterwards.
    const std::int64_t guess = static_cast<std::int64_t>(get_known_item_value(copy)) * amount;
    if (object.discount_code >= FEELING_CODE_FIRST) object.discount_code = 0;
    if (amount == object.number) clear_maybe_flags_elsewhere(object);
    make_kind_aware(object);
    make_item_known(object);
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= ALL_ITEM_WINDOWS;

    // Copied again from the stack, now identified, because `copy` still has the state from before
    // the sale. The count is then set back to the amount sold: 3 out of a stack of 10 reach the
    // shop as 3.
    item sold = object;
    sold.number = static_cast<std::uint8_t>(amount);
    sold.ident |= IDENT_SHOWN;
    sold.inscription = 0;
    name_item(name, sold);
    show_message_format("%s(%c)を $%ld で売った。", name, carried_label(slot), static_cast<long>(price));
    react_to_sale(price, static_cast<std::int64_t>(get_known_item_value(sold)) * amount, guess);

    give_up_item(slot, amount);
    handle_pending_changes();
    put_item_in_store(sold);
    draw_stock_page();
}

// The counterpart of sell_to_shop without price or identification: the copy goes into the home as
// the player knows it. It was made before the stack shrinks, so it stays valid when the whole
// stack is given up.
void leave_in_home(int slot, const item& object, item& copy)
{
    char name[ITEM_NAME_SIZE];
    name_item(name, copy);
    show_message_format("%sを置いた。(%c)", name, carried_label(slot));
    if (copy.number == object.number) clear_maybe_flags_elsewhere(object);
    give_up_item(slot, copy.number);
    handle_pending_changes();
    put_item_in_home(copy);
    draw_stock_page();
}

void draw_command_help()
{
    erase_terminal_cells(0, 1, WHOLE_ROW);
    clear_rows_from(21);
    put_text_at(" ESC) 建物から出る", 22, 0);
    // The hint for the next page appears when more than 12 items are in stock, the same test the
    // space key makes.
    if (store_here().stock_count > STOCK_PAGE_SIZE) put_text_at(" スペース) 次ページ", 23, 0);
    if (current_store.slot == 7) {
        put_text_at(" g) アイテムを取る(get)", 22, 29);
        put_text_at(" d) アイテムを置く(drop)", 23, 29);
    } else {
        put_text_at(" p) 買う(purchase)", 22, 29);
        put_text_at(" s) 売る(sell)", 23, 29);
    }
    put_text_at(option_on(OPT_rogue_like_commands) ? " x) アイテムを調べる" : " l) アイテムを調べる", 22,
                56);
    put_text_at("コマンド:", 21, 0);
}

// The overflow slot: a shop sends the player out, the home takes the item
// while it has room.
bool handle_overflow()
{
    item& object = carried_items[OVERFLOW_SLOT];
    if (!object.kind) return false;
    if (!in_home()) {
        show_message("ザックからアイテムがあふれそうなので、あわてて店から出た...");
        return true;
    }
    if (!store_has_room(object)) {
        show_message("ザックからアイテムがあふれそうなので、あわてて家から出た...");
        return true;
    }
    show_message("ザックからアイテムがあふれてしまった！");
    char name[ITEM_NAME_SIZE];
    name_item(name, object);
    show_message_format("%sが落ちた。(%c)", name, get_slot_label(OVERFLOW_SLOT));
    // The item is copied before its slot is emptied, because `object` refers to that very slot.
    const item dropped = object;
    change_pack_count(OVERFLOW_SLOT, -dropped.number);
    remove_empty_pack_slot(OVERFLOW_SLOT);
    handle_pending_changes();
    if (put_item_in_home(dropped) >= 0) draw_stock_page();
    return false;
}

// Besides answering, this selects the store that the rest of the visit uses, so visit_store must
// call it before drawing. A door is locked for an unknown slot, with stores turned off, before the
// reopening turn, or while the guardian of the zone is alive.
bool store_locked(int slot)
{
    if (slot < 0 || option_on(OPT_adult_no_stores)) return true;
    // Selection has to come before the next test, since store_here reads the record it sets.
    if (!select_store_slot(slot)) return true;
    if (game_turn < store_here().reopening_turn) return true;
    const int guardian = find_zone_for_depth(player.dungeon, player.depth).guardian;
    return guardian > 0 && monster_defs && limits_record && guardian < limits_record->race_count &&
           monster_defs[guardian].alive > 0;
}

int find_store_slot(int terrain)
{
    if (!dungeon_defs) return -1;
    const dungeon_def& town = dungeon_defs[player.dungeon];
    for (int slot = 0; slot < dungeon_shop_slots; ++slot)
        if (town.shop_terrains[slot] != 0 && town.shop_terrains[slot] == terrain) return slot;
    return -1;
}

// Undoes the setup of visit_store. The visit costs 100 energy whatever the player did inside,
// while a refusal at the door returns before this point and leaves the energy alone. The map was
// wiped with the terminal, hence the wide set of redraw flags.
void leave_store()
{
    player.command_energy = 100;
    player.command_repeat = 0;
    player.item_list_open = 0;
    flush_message_line();
    if (screen_busy_count > 0) screen_busy_count--;
    clear_terminal();
    player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    player.pending_redraw |= REDRAW_STATUS_LINE | REDRAW_STATUS_PANEL | REDRAW_MAP;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
}

}  // namespace

char index_to_store_letter(int index)
{
    return static_cast<char>('a' + index);
}

// With 5 items on the page, 'a' to 'e' give 0 to 4 and 'f' gives -1. Capitals are not accepted
// here; the caller converts them.
int store_letter_to_index(int key)
{
    if (key < 'a' || key >= 'a' + items_on_page()) return -1;
    return key - 'a';
}

void draw_player_gold()
{
    put_text_at("手持ちのお金: ", 19, 53);
    put_text_at(format_text_static("%9ld", static_cast<long>(player.gold)), 19, 68);
}

// Draws one row of the shown page and ignores indexes outside the page or the stock, so callers
// may pass any changed index. Index 14 on the second page is letter c on row 8.
void draw_stock_row(int index)
{
    if (index < stock_page_start || index >= stock_page_start + STOCK_PAGE_SIZE) return;
    if (index >= store_here().stock_count) return;
    const item& object = store_here().stock[index];
    const int row = FIRST_STOCK_ROW + index % STOCK_PAGE_SIZE;
    const bool weights = option_on(OPT_show_weights);

    put_line_at(format_text_static("%c) ", index_to_store_letter(index % STOCK_PAGE_SIZE)), row, 0);
    char name[ITEM_NAME_SIZE];
    name_item(name, object);
    if (home_like())
        cut_whole_characters(name, weights ? 65 : 75);
    else
        cut_whole_characters(name, weights ? 58 : 65);
    put_coloured_text_at(colour_of(object), name, row, 3);

    // A weight unit counts as 0.05 kg: 150 gives 750, shown as 7.50 kg. The second number is
    // padded to two digits, so a weight of 1 reads 0.05.
    const int weight = object.wgt;
    if (home_like()) {
        if (weights)
            put_text_at(format_text_static("%3d.%02d kg", weight * 5 / 100, weight * 5 % 100), row, 67);
    } else {
        if (weights)
            put_text_at(format_text_static("%3d.%02d", weight * 5 / 100, weight * 5 % 100), row, 60);
        // The mark for a fixed price is two columns wide; the two spaces cover it when a price is
        // redrawn without it.
        const char* format = (object.ident & IDENT_FIXED) ? "%9ld固" : "%9ld  ";
        put_text_at(format_text_static(format, shown_price(object)), row, 68);
    }
    notice_shown_item(object);
}

void draw_stock_page()
{
    const int shown = items_on_page();
    for (int k = 0; k < shown; ++k) draw_stock_row(stock_page_start + k);
    for (int row = FIRST_STOCK_ROW + shown; row <= LAST_CLEARED_ROW; ++row)
        erase_terminal_cells(0, row, WHOLE_ROW);
    // Blanks the old page number first, as it is not written again once the stock fits on one
    // page.
    put_text_at("          ", 5, 20);
    if (store_here().stock_count > STOCK_PAGE_SIZE) {
        put_text_at("-続く-", FIRST_STOCK_ROW + shown, 3);
        put_text_at(format_text_static("(%dページ)", stock_page_start / STOCK_PAGE_SIZE + 1), 5, 20);
    }
}

void draw_store_screen()
{
    clear_terminal();
    const bool weights = option_on(OPT_show_weights);
    if (home_like()) {
        const char* name = "";
        if (current_store.table >= 0 && store_defs && store_names)
            name = store_names + store_defs[current_store.table].display_name;
        else if (terrain_defs && terrain_names)
            name = terrain_names + terrain_defs[current_store.terrain].display_name;
        put_text_at(name, 3, 30);
        put_text_at("アイテムの一覧", 5, 4);
        if (weights) put_text_at("重さ", 5, 72);
    } else {
        const shop_own_def& owner = shop_owner();
        const char* race = p_race_defs && p_race_names ? p_race_names + p_race_defs[owner.race].display_name : "";
        put_text_at(format_text_static("%s (%s)", shop_own_names + owner.display_name, race), 3, 10);
        const char* store_name = current_store.table >= 0 && store_defs && store_names
                                     ? store_names + store_defs[current_store.table].display_name
                                     : "";
        put_text_at(format_text_static("%s (%ld)", store_name, static_cast<long>(owner.purse)), 3, 45);
        put_text_at("商品の一覧", 5, 7);
        if (weights) put_text_at("重さ", 5, 62);
        put_text_at("価格", 5, 73);
    }
    draw_player_gold();
    draw_stock_page();
}

// Stores a position on the page, not a stock index, so callers must add stock_page_start. A
// capital letter asks for confirmation, and a refusal ends the choice instead of asking for
// another letter.
bool choose_stock_item(int* index, const char* prompt)
{
    int repeated = 0;
    // A repeated choice is taken if it still fits the page, which may have shrunk since; otherwise
    // the player is asked.
    if (pull_repeat_value(&repeated) && repeated >= 0 && repeated < items_on_page()) {
        *index = repeated;
        return true;
    }
    const int shown = items_on_page();
    if (shown == 0) return false;
    char question[160];
    format_text(question, sizeof question, "(%s %c-%c, ESCで中断) %s",
                current_store.slot == 7 ? "アイテム" : "商品", 'a', index_to_store_letter(shown - 1),
                prompt);
    for (;;) {
        int key = 0;
        if (!prompt_for_key(question, &key)) return false;
        const bool upper = key >= 'A' && key <= 'Z';
        const int position = store_letter_to_index(upper ? key - 'A' + 'a' : key);
        if (position < 0) {
            alert_with_bell("無効なコマンドです！");
            continue;
        }
        if (upper) {
            char name[ITEM_NAME_SIZE];
            name_item(name, store_here().stock[stock_page_start + position]);
            if (!ask_yes_no(format_text_static("本当に %s ですか？", name))) return false;
        }
        *index = position;
        push_repeat_value(position);
        return true;
    }
}

// Checks stock, choice, amount and pack room in that order, then hands shops over to
// buy_from_shop. The home and special shops give the item straight away, and their stock is not
// refilled when it runs out.
void buy_from_store()
{
    if (say_if_stock_empty()) return;
    int position = 0;
    if (!choose_stock_item(&position, home_like() ? "どのアイテムを取りますか? " : "どの品物が欲しいんだい? "))
        return;
    const int index = position + stock_page_start;
    const item& stock = store_here().stock[index];
    const int amount = prompt_for_quantity(nullptr, stock.number);
    if (amount <= 0) return;
    item copy = stock;
    copy.number = static_cast<std::uint8_t>(amount);
    if (!can_pack_take_item(copy)) {
        show_message("ザックにそのアイテムを入れる隙間がない。");
        return;
    }
    if (!home_like()) {
        buy_from_shop(index, position, copy);
        return;
    }
    const int slot = add_to_pack(copy);
    if (slot >= 0) {
        char name[ITEM_NAME_SIZE];
        name_item(name, carried_items[slot]);
        show_message_format("%s(%c)を取った。", name, get_slot_label(slot));
    }
    handle_pending_changes();
    shrink_stock(index, amount);
}

void sell_to_store()
{
    // The filter must be set just before the choice, so that the list offers what this store
    // takes.
    item_filter_hook = store_accepts_item;
    int slot = 0;
    if (!choose_item(&slot, home_like() ? "どのアイテムを置きますか? " : "どのアイテムを売りますか? ",
                     home_like() ? "置けるアイテムを持っていません。" : "欲しい物がないですねえ。",
                     USE_EQUIP | USE_INVEN | USE_FLOOR))
        return;
    item* chosen = item_at_slot(slot);
    if (!chosen || !chosen->kind) return;
    item& object = *chosen;
    // A cursed item that is worn cannot be given away, even to the home; a cursed one in the pack
    // or on the floor passes this test.
    if (slot >= INVEN_WIELD && (object.ident & IDENT_CURSED)) {
        show_message("ふーむ、どうやらそれは呪われているようだね。");
        return;
    }
    const int amount = prompt_for_quantity(nullptr, object.number);
    if (amount <= 0) return;
    item copy = object;
    copy.number = static_cast<std::uint8_t>(amount);
    if (!store_has_room(copy)) {
        show_message(home_like() ? "我が家にはもう置く場所がない。" : "すいませんが、店にはもう置く場所がありません。");
        return;
    }
    if (home_like())
        leave_in_home(slot, object, copy);
    else
        sell_to_shop(slot, object, copy);
}

void examine_stock_item()
{
    if (say_if_stock_empty()) return;
    int position = 0;
    if (!choose_stock_item(&position, "どのアイテムを調べますか? ")) return;
    item& object = store_here().stock[stock_page_start + position];
    const object_def* kind = object_defs && object.kind > 0 ? &object_defs[object.kind] : nullptr;
    // A kind the player is not aware of is refused before its details can be shown.
    if (!kind || !kind->aware) {
        show_message("そのアイテムについては何も知らない。");
        return;
    }
    char name[ITEM_NAME_SIZE];
    name_item(name, object);
    show_message_format("%sを調べている...", name);
    flush_message_line();
    push_screen();
    show_item_info(object);
    read_key();
    pop_screen();
}

void handle_store_key()
{
    record_command_for_repeat();
    switch (player.command_key) {
    case ESCAPE_KEY:
        leave_store_requested = true;
        break;
    case ' ':
        if (store_here().stock_count <= STOCK_PAGE_SIZE) {
            show_message("これで全部です。");
        } else {
            // The stock holds at most 24 items, which is two pages of 12, so the key simply
            // switches between them.
            stock_page_start = stock_page_start == 0 ? STOCK_PAGE_SIZE : 0;
            draw_stock_page();
        }
        break;
    case 'g':
        buy_from_store();
        break;
    case 'd':
        sell_to_store();
        break;
    case 'l':
        examine_stock_item();
        break;
    case CARRIAGE_RETURN_KEY:
    case LINE_FEED_KEY:
        break;
    // Control keys arrive as their ASCII codes, the letter's place in the alphabet: 0x05 is
    // Ctrl-E, 0x12 is Ctrl-R.
    case 0x05:
        swap_pack_equip_windows();
        break;
    case 0x06:
        show_level_feeling();
        break;
    case 0x0F:
        show_previous_message();
        break;
    case 0x10:
        browse_message_history();
        break;
    case 0x12:
        redraw_everything();
        draw_store_screen();
        break;
    case '!':
        call_user_action(0);
        break;
    case '"':
        enter_pref_line();
        break;
    case '%':
        show_visuals_menu();
        break;
    case '&':
        show_colours_menu();
        break;
    case '@':
        show_macros_menu();
        break;
    case '=':
        show_options_menu();
        // Options decide the weight column and the haggling margin in prices, so the whole screen
        // is built again.
        redraw_everything();
        draw_store_screen();
        break;
    case '(':
        load_screen_dump();
        break;
    case ')':
        save_screen_dump();
        break;
    case '/':
        identify_symbol();
        break;
    case '~':
    case '|':
        show_knowledge_menu();
        break;
    case ':':
        write_note();
        break;
    case '?':
        show_help();
        break;
    case 'C':
        open_character_screen();
        break;
    case 'V':
        show_version();
        break;
    case 'I':
        examine_item();
        break;
    case 'b':
        browse_book();
        break;
    case 'e':
        list_equipment_command();
        break;
    case 'i':
        list_pack_command();
        break;
    case 'k':
        destroy_item_command();
        break;
    case 't':
        take_off_command();
        break;
    case 'w':
        wear_command();
        break;
    case '{':
        inscribe_item();
        break;
    case '}':
        uninscribe_item();
        break;
    default:
        show_message("そのコマンドは店の中では使えません。");
        break;
    }
}

void visit_store()
{
    const int terrain = grid_terrain[player.grid_y][player.grid_x];
    if (!terrain_has(terrain, TF_ENTER)) {
        show_message("ここには店がありません。");
        return;
    }
    // The store records hold the stock of one town at a time. They must be refilled for a new town
    // before store_locked selects one of them.
    if (player.dungeon != player.stocked_town) restock_new_town();
    if (store_locked(find_store_slot(terrain))) {
        show_message("ドアに鍵がかかっている。");
        return;
    }

    clear_view();
    screen_busy_count++;
    player.command_count = 0;
    player.command_repeat = 0;
    player.item_list_open = 0;
    leave_store_requested = false;
    stock_page_start = 0;
    draw_store_screen();

    while (!leave_store_requested) {
        const int charisma = player.stat_effective[STAT_CHR];
        draw_command_help();
        read_command(true);
        handle_store_key();
        handle_notice_flags();
        handle_pending_changes();
        if (handle_overflow()) break;
        // Charisma can change inside, for example by taking off equipment; drawing the page again
        // has its prices quoted anew.
        if (player.stat_effective[STAT_CHR] != charisma) draw_stock_page();
        if (!store_open()) break;
    }
    leave_store();
}
