/*
 * Defines the store table; the records start zeroed, with no stock, except for a stock_capacity of
 * STORE_STOCK_SIZE.
 */
#include "objects/store_record.h"

namespace {

constexpr store_record empty_store()
{
    store_record store{};
    store.stock_capacity = STORE_STOCK_SIZE;
    return store;
}

}  // namespace

store_record stores[STORE_COUNT] = {empty_store(), empty_store(), empty_store(), empty_store(),
                                    empty_store(), empty_store(), empty_store(), empty_store()};
