// Offer texts typed into a bargain: the first bytes set the owner, the item
// and the options, the rest are the keys the player types (when they run
// out he presses escape).  One offer through read_offer, then a purchase and
// a sale by haggling.  Every price stays within 0..2^31 - 1, and escape
// always ends the bargain, so nothing may overflow or hang.
//
// Input: 8 bytes of settings, then keys.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/object_defs.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "objects/item_record.h"
#include "objects/store_bargain.h"
#include "objects/store_model.h"
#include "objects/store_record.h"
#include "support/key_codes.h"
#include "support/key_queue.h"
#include "support/message_log.h"
#include "support/terminal.h"

namespace {

constexpr std::size_t SETTINGS = 8;

limits_def limits{};
object_def kinds[2];
shop_own_def owners[1];
std::uint8_t price_table[1] = {100};
terminal_record term{};

const std::uint8_t* keys = nullptr;
std::size_t keys_left = 0;

int on_request(int code, int value)
{
    (void)value;
    if (code != request_process_events) return 0;
    char key = ESCAPE_KEY;
    if (keys_left > 0) {
        key = static_cast<char>(*keys++);
        --keys_left;
    }
    push_key(key);
    return 0;
}

int on_cells(int, int, int) { return 0; }
int on_text(int, int, int, int, const char*) { return 0; }
int on_cursor(int, int) { return 0; }
int on_action(int) { return 0; }

void prepare()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    limits.kind_count = 2;
    limits.player_race_count = 1;
    limits.owners_per_store = 1;
    limits_record = &limits;
    object_defs = kinds;
    shop_own_defs = owners;
    cost_adj_table = price_table;
    init_message_log();
    init_terminal(&term, 80, 24, 1024);
    term.handle_request = on_request;
    term.wipe_run = on_cells;
    term.draw_text_run = on_text;
    term.draw_cursor = on_cursor;
    term.draw_wide_cursor = on_cursor;
    term.user_action = on_action;
    terminal_windows[0] = &term;
    activate_terminal(&term);
    player_options.options[OPT_auto_more] = 1;
}

void check(std::int32_t price)
{
    if (price < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < SETTINGS) return 0;
    prepare();
    keys = data + SETTINGS;
    keys_left = size - SETTINGS;
    flush_terminal_keys();

    owners[0] = shop_own_def{};
    owners[0].max_inflation = data[0];
    owners[0].min_inflation = data[1];
    owners[0].haggle = data[2] % 64;
    owners[0].insult_limit = data[3] % 16;
    owners[0].purse = static_cast<std::uint16_t>(data[4] * 200);
    std::memset(kinds, 0, sizeof kinds);
    kinds[1].tval = 75;
    kinds[1].aware = 1;
    // Values up to the largest a kind can cost.
    kinds[1].cost = static_cast<std::int32_t>((std::uint32_t{data[5]} << 23) | (std::uint32_t{data[6]} << 7));
    player_options.options[OPT_auto_haggle] = data[7] & 1;
    player.stat_table_row[STAT_CHR] = static_cast<std::int16_t>((data[7] >> 1) % 38);
    game_turn = 1;

    store_record& store = stores[4];
    store = store_record{};
    store.stock_capacity = STORE_STOCK_SIZE;
    store.good_buys = static_cast<std::int16_t>(data[7] >> 6);
    current_store = current_store_state{};
    current_store.slot = 4;
    current_store.type = 4;
    current_store.record = &store;

    item object{};
    object.kind = 1;
    object.tval = 75;
    object.number = static_cast<std::uint8_t>(1 + data[4] % 99);
    object.ident = IDENT_KNOWN;

    increments_allowed = (data[3] & 0x80) != 0;
    last_increment = 0;
    std::int32_t offer = static_cast<std::int32_t>(data[6]) * 1000;
    if (read_offer("?", &offer, 100, (data[3] & 0x40) != 0)) check(offer);

    std::int32_t price = 0;
    item bought = object;
    if (!haggle_to_buy(bought, &price)) check(price);
    item sold = object;
    if (!haggle_to_sell(sold, &price)) check(price);
    return 0;
}
