/*
 * Draws carried and floor items as text rows, either filling the active terminal as a sub-window
 * or laid over the right of the map. The window painters go slot by slot through draw_window_row,
 * while the menu functions first collect list_row entries for the indexes the item tester accepts,
 * then pass them to draw_overlay, which needs the whole set to size its column. Floor items travel
 * through the same rows as negated item_list indexes. The last function swaps which list a
 * sub-window shows and marks it pending.
 */
#include "objects/item_lists.h"

#include <algorithm>
#include <cstring>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "screens/pref_file.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int WHITE = 1;
constexpr int WHOLE_ROW = 255;
constexpr int OVERLAY_MIN_WIDTH = 29;
constexpr int OVERLAY_WEIGHT_COLUMN = 70;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

int last_equipment_slot()
{
    return option_on(OPT_variant_belt_slot) ? INVEN_BELT : INVEN_FEET;
}

std::uint8_t colour_of(const item& object)
{
    return object.tval < TVAL_COLOUR_COUNT ? tval_colours[object.tval] : WHITE;
}

struct list_row {
    char name[ITEM_NAME_SIZE];
    char letter;
    int slot;  // carried slot, or the negative item_list index
};

void name_for_list(list_row& row, const item& object, int limit)
{
    build_item_name(row.name, sizeof row.name, object, true, 3);
    cut_whole_characters(row.name, limit);
}

void format_weight(char* out, std::size_t size, const item& object)
{
    // The product counts hundredths of a kilogram: a wgt of 30 with number 2 gives 300, printed as
    // "  3.00 kg".
    long tenths = static_cast<long>(object.wgt) * object.number * 5;
    format_text(out, size, "%3d.%02d kg", static_cast<int>(tenths / 100),
                static_cast<int>(tenths % 100));
}

// Undoes the sign coding of list_row. Since 0 counts as a carried slot, item_list index 0 cannot
// be expressed, and floor indexes have to start at 1.
const item& item_of(int slot)
{
    return slot >= 0 ? carried_items[slot] : item_list[-slot];
}

// The three overlays differ only in their letters, their name room and the
// equipment's captions.
void draw_overlay(list_row* rows, int count, bool captions)
{
    const bool weights = option_on(OPT_show_weights);
    int longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, static_cast<int>(std::strlen(rows[i].name)));
    // Five cells cover the label and margin, 9 the caption and 10 the weight. A longest name of 20
    // with weights gives 35, so the rows start at column 44 and are cleared from 42; at 77 or
    // wider they start at 0.
    int width = longest + 5 + (captions ? 9 : 0) + (weights ? 10 : 0);
    width = std::max(width, OVERLAY_MIN_WIDTH);
    const int column = width < 77 ? 79 - width : 0;
    const int clear_from = std::max(column - 2, 0);

    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        erase_terminal_cells(clear_from, row, WHOLE_ROW);
        char label[4] = {rows[i].letter, ')', ' ', '\0'};
        put_text_at(label, row, column);
        int name_column = column + 3;
        if (captions) {
            char caption[32];
            format_text(caption, sizeof caption, "%-7s: ", slot_short_name(rows[i].slot));
            put_text_at(caption, row, name_column);
            name_column += static_cast<int>(std::strlen(caption));
        }
        const item& object = item_of(rows[i].slot);
        put_coloured_text_at(colour_of(object), rows[i].name, row, name_column);
        if (weights) {
            char weight[32];
            format_weight(weight, sizeof weight, object);
            put_text_at(weight, row, OVERLAY_WEIGHT_COLUMN);
        }
    }
    // Blanks one row under the list to set it off from the map; with no rows nothing was drawn
    // that needs it.
    if (count >= 1 && count <= 22) erase_terminal_cells(clear_from, count + 1, WHOLE_ROW);
}

void draw_window_row(int row, int slot, bool equipment)
{
    int width = 0, height = 0;
    get_terminal_size(&width, &height);
    if (row >= height) return;
    const item& object = carried_items[slot];
    const bool labels = equipment && option_on(OPT_show_labels);
    const bool weights = option_on(OPT_show_weights) && object.wgt != 0 && object.kind != 0;
    const int weight_column = labels ? 52 : 71;

    erase_terminal_cells(0, row, WHOLE_ROW);
    // An item the tester refuses keeps its row but gets no letter, unlike in the overlays, where
    // it is left out.
    if (item_index_passes_tester(slot)) {
        char label[4] = {get_slot_label(slot), ')', ' ', '\0'};
        put_text_at(label, row, 0);
    }
    // Three cells go to the letter and one stays blank. With weights and no captions the name gets
    // 71 - 4 = 67 cells, columns 3 to 69. A very narrow window can make this negative, hence the
    // clamp below.
    int room = (labels ? 61 : weights ? weight_column : width) - 3 - 1;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, true, 3);
    cut_whole_characters(name, std::max(room, 0));
    put_coloured_text_at(colour_of(object), name, row, 3);
    if (weights) {
        char weight[32];
        format_weight(weight, sizeof weight, object);
        put_text_at(weight, row, weight_column);
    }
    if (labels) {
        put_text_at("<--", row, 61);
        put_text_at(slot_short_name(slot), row, 65);
    }
}

}  // namespace

void draw_pack_window()
{
    int last = -1;
    // Looks for the last used slot, so gaps before it still take a row; an empty pack leaves -1
    // and the whole window is cleared.
    for (int i = 0; i < PACK_SLOT_COUNT; ++i)
        if (carried_items[i].kind) last = i;
    int row = 0;
    for (int slot = 0; slot <= last; ++slot) draw_window_row(row++, slot, false);
    clear_rows_from(row);
}

void draw_equip_window()
{
    int row = 0;
    for (int slot = INVEN_WIELD; slot <= last_equipment_slot(); ++slot)
        draw_window_row(row++, slot, true);
    clear_rows_from(row);
}

void list_pack_menu(const int* indexes, int count)
{
    // With 66 a name that starts at column 3 ends by column 68, clear of the weight at 70.
    const int limit = option_on(OPT_show_weights) ? 66 : 76;
    list_row rows[PACK_SLOT_COUNT + 1];
    int shown = 0;
    for (int i = 0; i < count && shown < PACK_SLOT_COUNT + 1; ++i) {
        const int slot = indexes[i];
        if (!item_index_passes_tester(slot)) continue;
        rows[shown].letter = get_slot_label(slot);
        rows[shown].slot = slot;
        name_for_list(rows[shown], carried_items[slot], limit);
        ++shown;
    }
    draw_overlay(rows, shown, false);
}

void list_equipment_menu(const int* indexes, int count)
{
    const bool labels = option_on(OPT_show_labels);
    int limit = labels ? 67 : 76;
    if (option_on(OPT_show_weights)) limit -= 10;
    list_row rows[CARRIED_ITEM_COUNT - INVEN_WIELD];
    int shown = 0;
    for (int i = 0; i < count && shown < CARRIED_ITEM_COUNT - INVEN_WIELD; ++i) {
        const int slot = indexes[i];
        if (!item_index_passes_tester(slot)) continue;
        rows[shown].letter = get_slot_label(slot);
        rows[shown].slot = slot;
        name_for_list(rows[shown], carried_items[slot], limit);
        ++shown;
    }
    draw_overlay(rows, shown, labels);
}

void list_floor_menu(const int* indexes, int count)
{
    const int limit = option_on(OPT_show_weights) ? 66 : 76;
    constexpr int most = 23;
    list_row rows[most];
    int shown = 0;
    for (int i = 0; i < count && shown < most; ++i) {
        const int index = indexes[i];
        if (!item_index_passes_tester(-index)) continue;
        // The letter follows the position in the given list, not among the rows drawn: when the
        // second of three items is refused, the others still read a) and c).
        rows[shown].letter = static_cast<char>('a' + i);
        rows[shown].slot = -index;
        name_for_list(rows[shown], item_list[index], limit);
        ++shown;
    }
    draw_overlay(rows, shown, false);
}

void swap_pack_equip_windows()
{
    constexpr std::uint32_t both = WINDOW_INVENTORY | WINDOW_EQUIPMENT;
    for (int i = 0; i < WINDOW_COUNT && i < terminal_window_count; ++i) {
        if (!terminal_windows[i]) continue;
        std::uint32_t& flags = player_options.window_flags[i];
        const std::uint32_t shown = flags & both;
        // A window showing both lists keeps them.
        if (shown != WINDOW_INVENTORY && shown != WINDOW_EQUIPMENT) continue;
        // Exactly one of the two bits is set here, so flipping both exchanges them. The pending
        // bit is taken after the flip, which asks for the newly shown list.
        flags ^= both;
        player.pending_window |= flags & both;
    }
}
