/*
 * Lets the player take one item, edit a local copy of it in a key loop and store it back only on
 * "a". Each pass of that loop redraws the copy through show_debug_item and hands it to the reroll,
 * tweak, quantity or statistics routine. Changes of weight are summed beside the copy and applied
 * after it is stored. The statistics run compares random items with the copy and works on the
 * shared artifact table, whose created marks it has to put in order again.
 */
#include "screens/debug_item.h"

#include <climits>
#include <cstdio>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_flags.h"
#include "objects/object_generation.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "screens/debug_prompts.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr std::uint8_t COLOUR_WHITE = 1;
constexpr std::uint8_t COLOUR_BLUE = 6;

// bit_row is the row just under the last header line, so it must equal first_row + line_count: 10
// + 6 = 16, 17 + 6 = 23 and 10 + 9 = 19. A block is 32 cells wide, which is why the third one can
// stand beside the first at column 32.
struct flag_block {
    int first_row;
    int column;
    int line_count;
    const char* lines[9];
    int bit_row;
};

// Each header labels the bit columns below it, bit 0 at the left.
const flag_block flag_blocks[item_flag_words] = {
    {10, 0, 6,
     {"+------------FLAGS1------------+", "AFFECT..........SLAY.......BRAND",
      "                ae      x  paefc", "siwdcc  ssidsasmnvudotgdd  oclio",
      "tnieoh  trnipthgiinmrrnrr  iierl", "rtsxna..lcfgdkttmldncltgg..sdced"},
     16},
    {17, 0, 6,
     {"+------------FLAGS2------------+", "SUST........IMM.RESIST.........",
      "            afecaefcpfldbc s n  ", "siwdcc      cilocliooeialoshnecd",
      "tnieoh      irelierliatrnnnrethi", "rtsxna......decddcedsrekdfddxhss"},
     23},
    {10, 32, 9,
     {"+------------FLAGS3------------+", "s   ts h     tadiiii   aiehs  hp",
      "lf  eefo     egrgggg  bcnaih  vr", "we  lerl    ilgannnn  ltssdo  ym",
      "da reied    merirrrr  eityew ccc", "itlepnel    ppanaefc  svaktm uuu",
      "ghigavai    aoveclio  saanyo rrr", "seteticf    craxierl  etropd sss",
      "trenhste    tttpdced  detwes eee"},
     19},
};

// Null for an item with no name1, for an index at or past artifact_count, and while the tables are
// not loaded, so callers test the result. The pointer leads into the shared table: a write to
// created through it changes the running game.
artifact_def* artifact_of(const item& object)
{
    if (object.name1 == 0 || artifact_defs == nullptr || limits_record == nullptr ||
        object.name1 >= limits_record->artifact_count) {
        return nullptr;
    }
    return &artifact_defs[object.name1];
}

// Only sets pending bits; "|=" keeps those that others have already asked for.
void request_item_refresh()
{
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_update |= UPDATE_BONUSES;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA;
}

// The weight of the whole stack, wgt being that of one piece: 5 pieces of wgt 30 give 150.
std::int32_t carried_weight(const item& object)
{
    return static_cast<std::int32_t>(object.number) * object.wgt;
}

// Counts only rolls whose tval and sval match the pattern, so the four together usually stay far
// below the number of rolls.
struct roll_counts {
    long matches = 0;
    long better = 0;
    long worse = 0;
    long other = 0;
};

void format_rolls(char* line, std::size_t size, long rolls, const roll_counts& counts)
{
    std::snprintf(line, size, "Rolls: %ld, Matches: %ld, Better: %ld, Worse: %ld, Other: %ld",
                  rolls, counts.matches, counts.better, counts.worse, counts.other);
}

// Better means no field lower and at least one higher; worse is the reverse; a mixture is other.
// Against to_h 5 and to_d 5 with the rest equal, a roll of 7 and 5 is better, while 7 and 3 is
// other.
void count_roll(const item& pattern, const item& made, roll_counts& counts)
{
    const int fields[4][2] = {{made.pval, pattern.pval},
                              {made.to_a, pattern.to_a},
                              {made.to_h, pattern.to_h},
                              {made.to_d, pattern.to_d}};
    bool equal = true, not_lower = true, not_higher = true;
    for (const auto& field : fields) {
        equal = equal && field[0] == field[1];
        not_lower = not_lower && field[0] >= field[1];
        not_higher = not_higher && field[0] <= field[1];
    }
    // Equality is tested first because equal fields also satisfy both not_lower and not_higher.
    if (equal)
        ++counts.matches;
    else if (not_lower)
        ++counts.better;
    else if (not_higher)
        ++counts.worse;
    else
        ++counts.other;
}

// One run of random items compared with the pattern; the rolls made before
// a key stopped it.
long run_statistics(const item& pattern, bool good, bool great, roll_counts& counts)
{
    char line[160];
    long i = 0;
    for (; i < DEBUG_STATISTICS_ROLLS; ++i) {
        // Shows progress and looks for a key on each of the first 100 rolls, then on every
        // hundredth, so that drawing does not dominate the run.
        if (i < 100 || i % 100 == 0) {
            // Set before each read so that the loop goes on when no key has been pressed, instead
            // of waiting for one.
            key_reader_modes.no_wait_mode = true;
            if (read_key() != 0) {
                request_input_flush();
                break;
            }
            format_rolls(line, sizeof line, i, counts);
            put_line_at(line, 0, 0);
            refresh_terminal();
        }
        item made{};
        // A failed generation still uses up a roll, since the loop counter advances, but it enters
        // none of the four counts.
        if (!create_random_item(made, good, great)) continue;
        // Rolling must not use up the artifacts for the real game.
        if (artifact_def* rolled = artifact_of(made)) rolled->created = 0;
        // This filter must stay below the artifact reset: an artifact of another kind is dropped
        // here, and its created mark has to be cleared all the same.
        if (made.tval != pattern.tval || made.sval != pattern.sval) continue;
        count_roll(pattern, made, counts);
    }
    return i;
}

}  // namespace

// Bit n is drawn at column + n, which puts it under its header letters. A word of 5 shows "*-*"
// and then 29 dashes.
void show_flag_bits(std::uint32_t word, int row, int column)
{
    for (int bit = 0; bit < 32; ++bit) {
        const bool set = (word >> bit) & 1u;
        put_coloured_text_at(set ? COLOUR_BLUE : COLOUR_WHITE, set ? "*" : "-", row, column + bit);
    }
}

// Clears the whole terminal, so a caller that needs the former screen has to push it first, as
// play_with_item does. The name is on row 2, the fields on rows 4 to 8 and the flags from row 10;
// row 0 is left for the running count of run_statistics.
void show_debug_item(const item& object)
{
    clear_terminal();
    char line[160];
    build_known_item_name(line, sizeof line, object, true, 3);
    put_line_at(line, 2, 0);

    // The level is looked up only for a kind from 1 to kind_count - 1 with both tables loaded;
    // otherwise 0 is shown.
    const int kind_level =
        (object_defs && limits_record && object.kind > 0 && object.kind < limits_record->kind_count)
            ? object_defs[object.kind].level
            : 0;
    std::snprintf(line, sizeof line, "kind = %-5d  level = %-4d  tval = %-5d  sval = %-5d",
                  object.kind, kind_level, object.tval, object.sval);
    put_line_at(line, 4, 0);
    std::snprintf(line, sizeof line, "number = %-3d  wgt = %-6d  ac = %-5d    damage = %dd%d",
                  object.number, object.wgt, object.ac, object.damage_dice, object.damage_sides);
    put_line_at(line, 5, 0);
    std::snprintf(line, sizeof line, "pval = %-5d  toac = %-5d  tohit = %-4d  todam = %-4d",
                  object.pval, object.to_a, object.to_h, object.to_d);
    put_line_at(line, 6, 0);
    std::snprintf(line, sizeof line, "name1 = %-4d  name2 = %-4d  cost = %ld", object.name1,
                  object.name2, static_cast<long>(get_known_item_value(object)));
    put_line_at(line, 7, 0);
    std::snprintf(line, sizeof line, "ident = %04x  timeout = %-d", object.ident, object.timeout);
    put_line_at(line, 8, 0);

    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    // One index serves both arrays: flag word w belongs to block w, so the order of flag_blocks
    // must follow that of the words.
    for (int w = 0; w < item_flag_words; ++w) {
        const flag_block& block = flag_blocks[w];
        for (int l = 0; l < block.line_count; ++l)
            put_text_at(block.lines[l], block.first_row + l, block.column);
        show_flag_bits(flags[w], block.bit_row, block.column);
    }
}

// Artifacts are left alone. Each answer is stored and shown at once, so leaving at a later prompt
// keeps the fields already entered.
void tweak_debug_item(item& object)
{
    if (object.name1) return;
    struct field {
        const char* prompt;
        std::int16_t* value;
    };
    // Pointers to the members let one loop prompt for and store all four fields.
    const field fields[] = {{"Enter new 'pval' setting: ", &object.pval},
                            {"Enter new 'to_a' setting: ", &object.to_a},
                            {"Enter new 'to_h' setting: ", &object.to_h},
                            {"Enter new 'to_d' setting: ", &object.to_d}};
    for (const field& f : fields) {
        long value = 0;
        // The bounds are those of the 16-bit field, so the cast below loses nothing: a typed 40000
        // arrives as 32767. The length of 6 includes the terminator and leaves five characters.
        if (!prompt_debug_number(f.prompt, *f.value, 6, SHRT_MIN, SHRT_MAX, &value)) return;
        *f.value = static_cast<std::int16_t>(value);
        show_debug_item(object);
    }
}

// Rolls on a second copy, so that leaving the prompt returns with the item exactly as it came in.
// Accepting before any roll writes back the same values.
void reroll_debug_item(item& object)
{
    if (object.name1) return;
    item copy = object;
    for (;;) {
        show_debug_item(copy);
        int key = 0;
        if (!prompt_for_key("[a]ccept, [n]ormal, [g]ood, [e]xcellent? ", &key)) return;
        if (key == 'a' || key == 'A') break;
        bool good = false, great = false;
        // Normal quality leaves both flags false and goes straight on to the roll.
        if (key == 'n' || key == 'N') {
        } else if (key == 'g' || key == 'G') {
            good = true;
        } else if (key == 'e' || key == 'E') {
            good = great = true;
        } else {
            continue;
        }
        // Each try starts again from the plain kind, so the bonuses of successive rolls do not
        // pile up.
        init_item_from_kind(copy, object.kind);
        roll_item_magic(copy, player.depth, false, good, great);
    }
    // Position, pile link and noticed mark belong to where the item lies, not to the roll. They
    // are taken from the old item, as the fresh start would otherwise cut it out of its pile.
    copy.y = object.y;
    copy.x = object.x;
    copy.next_in_pile = object.next_in_pile;
    copy.noticed = object.noticed;
    object = copy;
    request_item_refresh();
}

// Clears the created mark of the pattern's artifact for the duration of the runs. Both ways out of
// the loop are breaks, so that the mark is set again at the end; a return inside the loop would
// leave the artifact free to be generated.
void roll_item_statistics(const item& object)
{
    artifact_def* artifact = artifact_of(object);
    // Generation may then make the artifact itself.
    if (artifact) artifact->created = 0;
    for (;;) {
        show_debug_item(object);
        int key = 0;
        if (!prompt_for_key("Roll for [n]ormal, [g]ood, or [e]xcellent treasure? ", &key)) break;
        bool good = false, great = false;
        const char* quality = "normal";
        if (key == 'n' || key == 'N') {
        } else if (key == 'g' || key == 'G') {
            good = true;
            quality = "good";
        } else if (key == 'e' || key == 'E') {
            good = great = true;
            quality = "excellent";
        } else {
            break;
        }
        show_message_format("Rolling %s items at base level %d.", quality, player.depth);
        flush_message_line();
        // Fresh counts for each run, so results of different qualities are not mixed.
        roll_counts counts;
        const long rolls = run_statistics(object, good, great, counts);
        char line[160];
        format_rolls(line, sizeof line, rolls, counts);
        show_message(line);
        flush_message_line();
    }
    if (artifact) artifact->created = 1;
}

// Replaces the stack size; artifacts and a cancelled prompt give 0. For a carried item of wgt 10,
// going from 5 to 8 returns 30 and going back to 5 returns -30.
int change_debug_quantity(item& object, bool carried)
{
    if (object.name1) return 0;
    long value = 0;
    if (!prompt_debug_number("Quantity: ", object.number, 3, 1, 99, &value)) return 0;
    const int previous = object.number;
    // The prompt's range of 1 to 99 fits the byte and rules out an empty stack.
    object.number = static_cast<std::uint8_t>(value);
    return carried ? (object.number - previous) * object.wgt : 0;
}

void play_with_item()
{
    int slot = 0;
    if (!choose_item(&slot, "Play with which object? ", "You have nothing to play with.",
                     USE_EQUIP | USE_INVEN | USE_FLOOR)) {
        return;
    }
    item* original = item_at_slot(slot);
    if (original == nullptr) return;
    // A negative slot counts as not carried, and its changes then leave the total weight alone.
    const bool carried = slot >= 0;

    // Pushed only once an item is certain, so the early returns above need no pop. The loop is
    // left only by paths that reach pop_screen.
    push_screen();
    item copy = *original;
    // The sum of the separate changes. If a reroll takes 5 pieces of wgt 10 to one, it adds -40; a
    // quantity of 3 then adds 20, and -20 is just the step from 50 to 30. Tweaking touches neither
    // number nor wgt and adds nothing.
    long weight_change = 0;
    bool accepted = false;
    for (bool done = false; !done;) {
        show_debug_item(copy);
        int key = 0;
        if (!prompt_for_key("[a]ccept [s]tatistics [r]eroll [t]weak [q]uantity? ", &key)) break;
        switch (key) {
        case 'a':
        case 'A':
            accepted = done = true;
            break;
        case 's':
        case 'S':
            roll_item_statistics(copy);
            break;
        case 'r':
        case 'R': {
            // A reroll starts the stack afresh at one item, which the
            // carried weight must follow as well.
            const std::int32_t before = carried_weight(copy);
            reroll_debug_item(copy);
            // A cancelled reroll leaves the copy as it was, so the difference is 0.
            if (carried) weight_change += carried_weight(copy) - before;
            break;
        }
        case 't':
        case 'T':
            tweak_debug_item(copy);
            break;
        case 'q':
        case 'Q':
            weight_change += change_debug_quantity(copy, carried);
            break;
        default:
            break;
        }
    }
    // The screen comes back before the messages, which then appear over the normal display.
    pop_screen();
    if (!accepted) {
        show_message("Changes ignored.");
        return;
    }
    show_message("Changes accepted.");
    *original = copy;
    change_total_weight(weight_change);
    request_item_refresh();
}
