#pragma once

// The store screen: a page of the current store's stock with prices, the
// player's gold and a command line, and the commands that buy, sell and
// examine there.  The store model (objects/store_model.h) holds the stock.

inline constexpr int STOCK_PAGE_SIZE = 12;

// Index of the first stock item on the page shown (0 or 12).
extern int stock_page_start;
// Set to end the store loop.
extern bool leave_store_requested;

// The command for walking into the store under the player ('_').
void visit_store();

void draw_store_screen();
void draw_stock_page();
void draw_stock_row(int index);
void draw_player_gold();

// The page position of a stock item the player chose; false on escape.
bool choose_stock_item(int* index, const char* prompt);
char index_to_store_letter(int index);
// The page position a lower-case letter names, -1 beyond the page's items.
int store_letter_to_index(int key);

void buy_from_store();
void sell_to_store();
void examine_stock_item();
void handle_store_key();
