/*
 * Lets the player pick one item for a command and hands back a single number: a carried slot when
 * it is 0 or more, or the negated item_list index of something on the ground. choose_item first
 * tries a repeated choice, then works out the ranges that may be picked into a selection, and
 * loops drawing the list, writing the prompt and passing one key to handle_key until that returns
 * chosen or cancelled. The filter globals and the player's command key are shared state, so a
 * caller must set them before the call. The other public functions are the building blocks of that
 * loop and also work on their own.
 */
#include "objects/item_selection.h"

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "objects/equipment_slots.h"
#include "objects/item_lists.h"
#include "objects/item_names.h"
#include "objects/terrain_items.h"
#include "player/player_step.h"
#include "player/pending_changes.h"
#include "support/command_repeat.h"
#include "support/format.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/strings.h"
#include "support/terminal.h"

std::uint8_t item_filter_all = 0;
std::uint8_t item_filter_tval = 0;
bool (*item_filter_hook)(const item& object) = nullptr;

namespace {

constexpr int TV_GOLD = 100;
// With 23 choices the floor letters run from 'a' to 'w'.
constexpr int FLOOR_CHOICES = 23;
constexpr int WHOLE_ROW = 255;

constexpr int LIST_EQUIP = 1;
constexpr int LIST_PACK = 2;
constexpr int LIST_FLOOR = 4;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

int last_equipment_slot()
{
    // This slot bounds the equipment range, the equipment letters and the tag search alike, so the
    // three agree on whether the belt slot exists.
    return option_on(OPT_variant_belt_slot) ? INVEN_BELT : INVEN_FEET;
}

// Turns a choice number into its record, or nullptr when it names none. Slot 0 is the first
// carried slot, so item_list index 0 cannot be expressed; the pile walks below stop at 0 for the
// same reason. For example, 3 gives carried_items[3] and -17 gives item_list[17].
const item* listed_item(int slot)
{
    if (slot >= 0) return slot < CARRIED_ITEM_COUNT ? &carried_items[slot] : nullptr;
    const int index = -slot;
    if (!item_list || index >= item_list_capacity) return nullptr;
    return &item_list[index];
}

const char* inscription_of(const item& object)
{
    if (object.inscription == 0) return nullptr;
    return get_interned_string(object.inscription);
}

// Does the text hold `mark` (on a character boundary) followed by `next`?
// With `then` non-zero, "mark next then" is wanted instead.
bool inscription_has(const char* text, char mark, int next, int then = 0)
{
    // Items without an inscription reach this as nullptr and simply do not match.
    if (text == nullptr) return false;
    // The search resumes one byte after each hit, so an unsuitable mark early in the text does not
    // hide a fitting one later.
    for (const char* p = find_char_sjis(text, mark); p != nullptr;
         p = find_char_sjis(p + 1, mark)) {
        // The cast keeps bytes of 0x80 and above from turning negative where char is signed, which
        // would make them differ from the key value.
        if (static_cast<unsigned char>(p[1]) != next) continue;
        if (then == 0) return true;
        // p[2] is read only once p[1] is known not to be the terminator, which keeps the read
        // inside the string.
        if (p[1] != '\0' && static_cast<unsigned char>(p[2]) == then) return true;
    }
    return false;
}

// Resets the tval and the hook so that the next command does not inherit them. item_filter_all is
// not touched here.
void clear_filter()
{
    item_filter_tval = 0;
    item_filter_hook = nullptr;
}

bool selectable(int slot)
{
    const item* object = listed_item(slot);
    // The kind test is needed besides the filter, because item_filter_all lets even an empty
    // record through item_passes_tester.
    return object && object->kind != 0 && item_passes_tester(*object);
}

// The selector's view of what may be chosen, worked out once per call.
struct selection {
    int mode = 0;
    // -1 marks an empty range. The first and last fields are set together by shrink_range, so
    // testing the first one is enough.
    int pack_first = -1, pack_last = -1;
    int equip_first = -1, equip_last = -1;
    // Holds positive item_list indexes; they are negated only when one becomes the chosen slot.
    std::int16_t floor[FLOOR_CHOICES] = {};
    int floor_count = 0;
    bool terrain = false;
    int shown = LIST_PACK;
    // True while a saved screen is waiting to be popped. open_list, close_list and show_list rely
    // on it to keep pushes and pops paired.
    bool open = false;
    // True after an odd number of window swaps, which tells choose_item whether one more is needed
    // to restore the windows.
    bool swapped = false;

    bool pack_ok() const { return pack_first >= 0; }
    bool equip_ok() const { return equip_first >= 0; }
    bool floor_ok() const { return floor_count > 0; }
};

// Shrinks first..last from both ends to items that pass the filter.
void shrink_range(int first, int last, int* out_first, int* out_last)
{
    while (first <= last && !selectable(first)) ++first;
    while (first <= last && !selectable(last)) --last;
    // When nothing passes, the outputs keep their -1. Otherwise both ends pass, but the middle may
    // not: if only slots 2 and 5 pass, the range is 2..5 and slots 3 and 4 must still be refused
    // later.
    if (first > last) return;
    *out_first = first;
    *out_last = last;
}

// The object the player's terrain offers, made (and laid in the pile) when
// the mode asks for it; it must pass the filter.
bool terrain_object_selectable(int mode)
{
    const int terrain = grid_terrain[player.grid_y][player.grid_x];
    const bool wanted = ((mode & GET_FEAT_OBJECT) && terrain_has(terrain, TF_GET_FEAT)) ||
                        ((mode & USE_FEAT_OBJECT) && terrain_has(terrain, TF_USE_FEAT));
    // The item is made only after the mode and terrain agree, since making it also changes the
    // pile.
    if (!wanted) return false;
    item offered{};
    return make_terrain_item(offered, player.grid_y, player.grid_x) && item_passes_tester(offered);
}

void work_out_ranges(selection& s)
{
    if (s.mode & USE_INVEN) shrink_range(0, PACK_SLOT_COUNT - 1, &s.pack_first, &s.pack_last);
    // Asking for the pack alone also brings in the equipment when either of these options is on.
    const bool carried_equipment = (s.mode & USE_INVEN) && (option_on(OPT_variant_belt_slot) ||
                                                            option_on(OPT_variant_fast_equip));
    if ((s.mode & USE_EQUIP) || carried_equipment)
        shrink_range(INVEN_WIELD, last_equipment_slot(), &s.equip_first, &s.equip_last);
    if (s.mode & USE_FLOOR) {
        // Both bits are passed, so an item the player has not noticed is not offered, even if it
        // passes the filter.
        s.floor_count = collect_floor_items(s.floor, FLOOR_CHOICES, player.grid_y, player.grid_x,
                                            FLOOR_FILTERED | FLOOR_NOTICED);
    }
    // This comes after the floor pile has been collected, so an item laid by the terrain is not in
    // s.floor; it is reached through the '.' key instead.
    s.terrain = terrain_object_selectable(s.mode);
}

bool in_shown_range(const selection& s, int slot)
{
    // Slots below INVEN_WIELD are judged against the pack range and the rest against the equipment
    // range, whichever list is on screen. A tag can therefore pick an item from the list that is
    // not shown.
    if (slot < INVEN_WIELD) return s.pack_ok() && slot >= s.pack_first && slot <= s.pack_last;
    return s.equip_ok() && slot >= s.equip_first && slot <= s.equip_last;
}

// Counts the passing slots of a range and leaves the last one found in only, which therefore names
// the sole candidate when the result is 1.
int count_passing(int first, int last, int* only)
{
    int count = 0;
    // The test on first stops the loop at once for an empty range, where it would otherwise start
    // at slot -1.
    for (int slot = first; first >= 0 && slot <= last; ++slot) {
        if (!selectable(slot)) continue;
        *only = slot;
        ++count;
    }
    return count;
}

std::uint32_t sub_window_lists()
{
    std::uint32_t shown = 0;
    // Window 0 is left out, and both bounds are needed because the terminal may have fewer windows
    // than WINDOW_COUNT.
    for (int i = 1; i < WINDOW_COUNT && i < terminal_window_count; ++i)
        if (terminal_windows[i]) shown |= player_options.window_flags[i];
    return shown;
}

void follow_choices_in_windows(selection& s)
{
    if (!option_on(OPT_show_choices)) return;
    const std::uint32_t windows = sub_window_lists();
    // A swap is wanted only if the list being chosen from is missing from the sub-windows while
    // the other one is there. If both or neither are displayed, nothing moves.
    const bool wants_pack = s.shown == LIST_PACK && (windows & WINDOW_EQUIPMENT) &&
                            !(windows & WINDOW_INVENTORY);
    const bool wants_equip = s.shown == LIST_EQUIP && (windows & WINDOW_INVENTORY) &&
                             !(windows & WINDOW_EQUIPMENT);
    if (wants_pack || wants_equip) {
        // Each swap flips the flag, so two swaps cancel out and need no undoing at the end.
        swap_pack_equip_windows();
        s.swapped = !s.swapped;
    }
}

void refresh_list_windows()
{
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
    handle_window_flags();
}

void draw_shown_list(const selection& s)
{
    int indexes[CARRIED_ITEM_COUNT];
    int count = 0;
    if (s.shown == LIST_PACK) {
        // Slots inside the range that fail the filter are passed on as well; the range alone
        // decides what goes into indexes.
        for (int slot = s.pack_first; s.pack_ok() && slot <= s.pack_last; ++slot)
            indexes[count++] = slot;
        list_pack_menu(indexes, count);
    } else if (s.shown == LIST_EQUIP) {
        for (int slot = s.equip_first; s.equip_ok() && slot <= s.equip_last; ++slot)
            indexes[count++] = slot;
        list_equipment_menu(indexes, count);
    } else {
        for (int i = 0; i < s.floor_count; ++i) indexes[count++] = s.floor[i];
        list_floor_menu(indexes, count);
    }
}

void append(char* text, std::size_t size, const char* part)
{
    append_text_bounded(text, part, size);
}

void append_range(char* text, std::size_t size, char first, char last)
{
    char part[8];
    format_text(part, sizeof part, "%c-%c,", first, last);
    append(text, size, part);
}

void write_prompt(const selection& s, const char* prompt)
{
    char text[160] = "";
    if (s.shown == LIST_FLOOR) {
        append(text, sizeof text, "床上:");
        // Three floor items give "a-c,".
        if (s.floor_ok()) append_range(text, sizeof text, 'a', static_cast<char>('a' + s.floor_count - 1));
        if (!s.open) append(text, sizeof text, " '*'一覧,");
        if (s.pack_ok())
            append(text, sizeof text, " '/'持ち物,");
        else if (s.equip_ok())
            append(text, sizeof text, " '/' 装備品,");
    } else {
        const bool pack = s.shown == LIST_PACK;
        append(text, sizeof text, pack ? "持ち物:" : "装備品:");
        // The range of the shown list supplies the letters, and the hints after it name just those
        // keys that would work now, matching the tests in handle_switch_key and handle_floor_key.
        const int first = pack ? s.pack_first : s.equip_first;
        const int last = pack ? s.pack_last : s.equip_last;
        if (first >= 0) append_range(text, sizeof text, get_slot_label(first), get_slot_label(last));
        if (!s.open) append(text, sizeof text, " '*'一覧,");
        if (pack && s.equip_ok()) append(text, sizeof text, " '/'装備品,");
        if (!pack && s.pack_ok()) append(text, sizeof text, " '/'持ち物,");
        if (s.floor_ok()) append(text, sizeof text, " '-'床上,");
    }
    if (s.terrain) {
        char part[64];
        format_text(part, sizeof part, " '.'%s,",
                    terrain_mimic_name(grid_terrain[player.grid_y][player.grid_x]));
        append(text, sizeof text, part);
    }
    append(text, sizeof text, " ESC");
    char line[320];
    format_text(line, sizeof line, "(%s) %s", text, prompt ? prompt : "");
    put_line_at(line, 0, 0);
}

void open_list(selection& s)
{
    if (s.open) return;
    push_screen();
    s.open = true;
}

void close_list(selection& s)
{
    if (!s.open) return;
    pop_screen();
    s.open = false;
}

// A new list replaces the shown one: the overlay of the old one must go.
void show_list(selection& s, int list)
{
    // The new list is recorded even when no overlay is up, because the prompt and the meaning of
    // letter keys depend on it.
    s.shown = list;
    if (!s.open) return;
    pop_screen();
    push_screen();
}

// What one key did.
enum class key_result { go_on, chosen, cancelled };

key_result take_if_confirmed(int slot, int* chosen)
{
    // Refusing the inscription's question ends the whole selection rather than returning to the
    // list.
    if (!check_inscription_confirm(slot)) return key_result::cancelled;
    *chosen = slot;
    return key_result::chosen;
}

key_result error(const char* text)
{
    alert_with_bell(text);
    return key_result::go_on;
}

key_result handle_default_key(const selection& s, int* chosen)
{
    int only = -1;
    int count = 0;
    if (s.shown == LIST_PACK) {
        count = count_passing(s.pack_first, s.pack_last, &only);
    } else if (s.shown == LIST_EQUIP) {
        count = count_passing(s.equip_first, s.equip_last, &only);
    } else {
        count = s.floor_count;
        // The index is negated here to follow the convention for ground items.
        if (count == 1) only = -s.floor[0];
    }
    // Return is accepted only when the shown list leaves exactly one candidate. With another count
    // the test stops before only is looked at.
    if (count != 1 || !selectable(only)) return error("不正なアイテム選択です(デフォルト)！");
    return take_if_confirmed(only, chosen);
}

key_result handle_floor_key(selection& s, int* chosen)
{
    if (!s.floor_ok()) return error("床上を選択できません！");
    if (!option_on(OPT_easy_floor)) {
        // Without the easy floor option the first collected item of the pile is taken, and the
        // player is not offered the others.
        const int slot = -s.floor[0];
        if (option_on(OPT_floor_query_flag) && !confirm_item("本当に", slot))
            return key_result::cancelled;
        return take_if_confirmed(slot, chosen);
    }
    // A lone item is taken at once if the floor list is already open or no query is wanted. With
    // the query option on, the first '-' thus opens the list and a second one takes the item.
    if (s.floor_count == 1 &&
        ((s.shown == LIST_FLOOR && s.open) || !option_on(OPT_floor_query_flag)))
        return take_if_confirmed(-s.floor[0], chosen);
    open_list(s);
    show_list(s, LIST_FLOOR);
    return key_result::go_on;
}

key_result handle_terrain_key(const selection& s, int* chosen)
{
    if (!s.terrain) return error("地形を選択できません！");
    // The pick is made from the pile when the key is pressed, so it can differ from one press to
    // the next if the terrain shows several items.
    const int index = pick_terrain_item_at(player.grid_y, player.grid_x);
    if (index < 0) return error("アイテムが多すぎる！");
    *chosen = -index;
    return key_result::chosen;
}

key_result handle_switch_key(selection& s)
{
    // From the floor list the pack is preferred and the equipment is the fallback. 0 is free to
    // mean "no other list" because the list constants start at 1.
    int next = 0;
    if (s.shown == LIST_PACK && s.equip_ok())
        next = LIST_EQUIP;
    else if (s.shown == LIST_EQUIP && s.pack_ok())
        next = LIST_PACK;
    else if (s.shown == LIST_FLOOR && s.pack_ok())
        next = LIST_PACK;
    else if (s.shown == LIST_FLOOR && s.equip_ok())
        next = LIST_EQUIP;
    if (next == 0) return error("アイテム・セレクタをスイッチできません！");
    show_list(s, next);
    return key_result::go_on;
}

key_result handle_tag_key(const selection& s, int key, int* chosen)
{
    int slot = -1;
    // The tag search ignores the filter and the ranges, so both are checked here. It stops at the
    // first tagged item; if that one is unsuitable, later items with the same tag are not tried.
    if (!find_tagged_item(&slot, key) || !in_shown_range(s, slot) || !selectable(slot))
        return error("不正なアイテム選択です(タグ)！");
    return take_if_confirmed(slot, chosen);
}

key_result handle_letter_key(const selection& s, int key, int* chosen)
{
    // A capital letter picks the same item as its small one but asks first: 'C' becomes 'c', which
    // is position 2 in the floor list.
    const bool verify = key >= 'A' && key <= 'Z';
    if (verify) key = key - 'A' + 'a';
    int slot = -1;
    if (s.shown == LIST_PACK) {
        slot = label_to_pack_slot(key);
        if (slot < 0 || !in_shown_range(s, slot)) return error("不正なアイテム選択です(持ち物)！");
    } else if (s.shown == LIST_EQUIP) {
        slot = label_to_equip_slot(key);
        if (slot < 0 || !in_shown_range(s, slot)) return error("不正なアイテム選択です(装備品)！");
    } else {
        // Keys that are not letters fall outside 0..floor_count - 1 and are refused here, as the
        // label functions refuse them for the other two lists.
        const int position = key - 'a';
        if (position < 0 || position >= s.floor_count)
            return error("不正なアイテム選択です(床上)！");
        slot = -s.floor[position];
    }
    // Needed because a range may contain slots that fail the filter between its two ends.
    if (!selectable(slot)) return error("不正なアイテム選択です(ノーマル)！");
    if (verify && !confirm_item("本当に", slot)) return key_result::cancelled;
    return take_if_confirmed(slot, chosen);
}

key_result handle_key(selection& s, int key, int* chosen)
{
    switch (key) {
    case ESCAPE_KEY:
        return key_result::cancelled;
    case CARRIAGE_RETURN_KEY:
    case LINE_FEED_KEY:
        return handle_default_key(s, chosen);
    case ' ':
    case '*':
    case '?':
        if (s.open)
            close_list(s);
        else
            open_list(s);
        return key_result::go_on;
    case '-':
        return handle_floor_key(s, chosen);
    case '.':
        return handle_terrain_key(s, chosen);
    case '/':
        return handle_switch_key(s);
    default:
        break;
    }
    // Digits are tags. Whatever is left goes to the letter handler, which reports an error for
    // keys that name nothing.
    if (key >= '0' && key <= '9') return handle_tag_key(s, key, chosen);
    return handle_letter_key(s, key, chosen);
}

bool repeated_choice(int* slot)
{
    int value = 0;
    if (!pull_repeat_value(&value)) return false;
    // The current filter is applied to the old choice, so a slot that has since been emptied or
    // refilled with an unsuitable item falls back to the normal prompt. This also proves a
    // negative value to be a valid item_list index before it is used below.
    if (value >= CARRIED_ITEM_COUNT || !selectable(value)) return false;
    if (value < 0) {
        // A floor item counts only while it still lies under the player.
        const item& object = item_list[-value];
        if (object.holder != 0 || object.y != player.grid_y || object.x != player.grid_x)
            return false;
    }
    *slot = value;
    return true;
}

}  // namespace

bool item_passes_tester(const item& object)
{
    // Comes before the kind test, so callers that may hold an empty record must check its kind
    // themselves.
    if (item_filter_all) return true;
    if (object.kind == 0 || object.tval == TV_GOLD) return false;
    if (item_filter_tval != 0 && object.tval != item_filter_tval) return false;
    // The hook runs last and therefore sees just items that are real, are not gold and match the
    // tval.
    return item_filter_hook == nullptr || item_filter_hook(object);
}

bool item_index_passes_tester(int slot)
{
    const item* object = listed_item(slot);
    return object != nullptr && item_passes_tester(*object);
}

int label_to_pack_slot(int key)
{
    if (key < 'a' || key > 'z') return -1;
    const int slot = key - 'a';
    // The bound comes first so that letters past the pack do not reach the equipment slots that
    // follow it in carried_items.
    if (slot > OVERFLOW_SLOT || carried_items[slot].kind == 0) return -1;
    return slot;
}

int label_to_equip_slot(int key)
{
    if (key < 'a' || key > 'z') return -1;
    // Letters start afresh at the first equipment slot, so 'a' is slot 24 and 'c' is slot 26.
    const int slot = key - 'a' + INVEN_WIELD;
    if (slot > last_equipment_slot() || carried_items[slot].kind == 0) return -1;
    return slot;
}

int collect_floor_items(std::int16_t* out, int maximum, int y, int x, int mode)
{
    if (!item_list || y < 0 || x < 0 || y >= LEVEL_HEIGHT || x >= LEVEL_WIDTH) return 0;
    int count = 0;
    // A pile cannot hold more items than the list has records, so this count ends the walk even if
    // the links form a loop.
    int guard = item_list_capacity;
    for (int i = grid_item[y][x]; i > 0 && i < item_list_capacity && guard-- > 0;
         i = item_list[i].next_in_pile) {
        const item& object = item_list[i];
        if ((mode & FLOOR_FILTERED) && !item_passes_tester(object)) continue;
        if ((mode & FLOOR_NOTICED) && !object.noticed) continue;
        // Tested after the filters, so rejected items do not use up room in out.
        if (count >= maximum) break;
        out[count++] = static_cast<std::int16_t>(i);
    }
    return count;
}

int pick_terrain_item_at(int y, int x)
{
    if (!item_list || y < 0 || x < 0 || y >= LEVEL_HEIGHT || x >= LEVEL_WIDTH) return -1;
    int chosen = -1;
    int seen = 0;
    int guard = item_list_capacity;
    for (int i = grid_item[y][x]; i > 0 && i < item_list_capacity && guard-- > 0;
         i = item_list[i].next_in_pile) {
        if (!(item_list[i].ident & IDENT_SHOWN)) continue;
        ++seen;
        // One pass gives an even choice without counting first: the n-th shown item replaces the
        // current pick with chance 1/n. With three items the last wins 1/3 of the time, and the
        // first survives with 1/2 * 2/3 = 1/3.
        if (random_below(seen) == 0) chosen = i;
    }
    return chosen;
}

bool confirm_item(const char* prefix, int slot)
{
    const item* object = listed_item(slot);
    // A slot with no record counts as refused here, while check_inscription_confirm lets it pass
    // because it has no inscription to ask about.
    if (!object) return false;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, *object, true, 3);
    char question[200];
    format_text(question, sizeof question, "%s%sですか? ", prefix, name);
    return ask_yes_no(question);
}

bool check_inscription_confirm(int slot)
{
    const item* object = listed_item(slot);
    if (!object) return true;
    const char* text = inscription_of(*object);
    if (text == nullptr) return true;
    const int command = player.command_key & 0xFF;
    // Each matching mark asks its own question, so "!*!d" asks twice for the command 'd'.
    for (const char* p = find_char_sjis(text, '!'); p != nullptr; p = find_char_sjis(p + 1, '!')) {
        const int next = static_cast<unsigned char>(p[1]);
        if (next != command && next != '*') continue;
        if (!confirm_item("本当に", slot)) return false;
    }
    return true;
}

bool find_tagged_item(int* slot, int key)
{
    const int command = player.command_key & 0xFF;
    // The pack comes before the equipment, so a tagged pack item wins over a worn one with the
    // same tag.
    for (int i = 0; i <= last_equipment_slot(); ++i) {
        if (i == OVERFLOW_SLOT) continue;
        const item& object = carried_items[i];
        if (object.kind == 0) continue;
        const char* text = inscription_of(object);
        // For the command 'q' and the key '1', both "@1" and "@q1" match.
        if (inscription_has(text, '@', key) || inscription_has(text, '@', command, key)) {
            *slot = i;
            return true;
        }
    }
    return false;
}

bool choose_item(int* slot, const char* prompt, const char* error_text, int mode)
{
    int repeated = 0;
    // Tried before anything is drawn and before work_out_ranges can make a terrain item. The
    // filter must still be in place for the check, so it is cleared afterwards.
    if (repeated_choice(&repeated)) {
        clear_filter();
        *slot = repeated;
        return true;
    }

    flush_message_line();
    selection s;
    s.mode = mode;
    work_out_ranges(s);
    const bool anything = s.pack_ok() || s.equip_ok() || s.floor_ok() || s.terrain;

    int chosen = 0;
    bool done = !anything;
    bool have = false;
    if (!anything) {
        player.item_list_open = 0;
    } else {
        // An equipment list the player already had open is kept. Otherwise the pack is preferred
        // whenever the mode allows it, even if no pack item passes; the prompt then still offers
        // the keys for the other lists.
        if (player.item_list_open && player.item_list_kind == LIST_EQUIP && s.equip_ok())
            s.shown = LIST_EQUIP;
        else if (mode & USE_INVEN)
            s.shown = LIST_PACK;
        else if (s.equip_ok())
            s.shown = LIST_EQUIP;
        else
            s.shown = option_on(OPT_easy_floor) ? LIST_FLOOR : LIST_PACK;
        player.item_list_open = 1;
        open_list(s);

        int tagged = -1;
        // An item inscribed "@*", or "@", the command's key and "*", is chosen without a key
        // press. If it is unsuitable, or the player refuses its question, the normal loop follows.
        if (find_tagged_item(&tagged, '*')) {
            if (!in_shown_range(s, tagged) || !selectable(tagged)) {
                alert_with_bell("不正なアイテム選択です(タグ)！");
            } else if (check_inscription_confirm(tagged)) {
                chosen = tagged;
                have = done = true;
            }
        }
    }

    while (!done) {
        // The swap is done before the refresh so that the sub-windows are redrawn with the list
        // now in use.
        follow_choices_in_windows(s);
        refresh_list_windows();
        if (s.open) draw_shown_list(s);
        write_prompt(s, prompt);
        const key_result result = handle_key(s, read_key(), &chosen);
        if (result == key_result::chosen) have = done = true;
        if (result == key_result::cancelled) done = true;
    }

    // The clean-up runs for a choice, a cancel and an empty offer alike. The list is closed before
    // the prompt row is erased, because popping the screen afterwards could bring the old row
    // back.
    close_list(s);
    player.item_list_open = 0;
    clear_filter();
    if (s.swapped) swap_pack_equip_windows();
    refresh_list_windows();
    erase_terminal_cells(0, 0, WHOLE_ROW);
    if (!anything && error_text) show_message(error_text);
    if (!have) return false;
    // Only a completed choice is stored for repeating, so a cancelled prompt leaves no value
    // behind.
    push_repeat_value(chosen);
    *slot = chosen;
    return true;
}
