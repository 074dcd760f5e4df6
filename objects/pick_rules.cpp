/*
 * Reads one-line rules that say what to do with floor items, keeps them in a fixed table and
 * applies them. parse_pick_rule takes off the action marks and the inscription, then reads
 * adjectives and a noun, and what remains is a name pattern. find_pick_rule returns the first rule
 * in table order that an item meets, so the order of the lines decides. pick_up_by_rule and
 * destroy_by_rule each look the item up afresh and act only if the winning rule carries their
 * action. Text is handled as Shift-JIS, where a character may take two bytes.
 */
#include "objects/pick_rules.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "objects/item_names.h"
#include "objects/object_value.h"
#include "objects/pack.h"
#include "player/floor_pickup.h"
#include "player/spell_levels.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/prompts.h"

// Entries below pick_rule_count are in use, without gaps.
pick_rule pick_rules[PICK_RULE_LIMIT];
int pick_rule_count = 0;

namespace {

// Bytes of a rule that are read after its action marks; longer text is cut.
constexpr int LINE_COPY_LIMIT = 1023;
constexpr int TV_GOLD = 100;
constexpr int TV_BOOK_FIRST = 90;
constexpr int TV_BOOK_LAST = 93;

struct keyword {
    std::uint32_t value;
    const char* text;
};

// In table order, each row's Japanese words before its English ones.
const keyword adjective_words[] = {
    {PICK_ALL, "すべての"},
    {PICK_ALL, "all"},
    {PICK_UNIDENTIFIED, "未鑑定の"},
    {PICK_UNIDENTIFIED, "unidentified"},
    {PICK_IDENTIFIED, "鑑定済みの"},
    {PICK_IDENTIFIED, "identified"},
    {PICK_FULLY_IDENTIFIED, "*鑑定*済みの"},
    {PICK_FULLY_IDENTIFIED, "*identified*"},
    {PICK_UNAWARE, "未判明の"},
    {PICK_UNAWARE, "unaware"},
    {PICK_WORTHLESS, "無価値の"},
    {PICK_WORTHLESS, "worthless"},
    {PICK_NAMELESS, "無銘の"},
    {PICK_NAMELESS, "nameless"},
    {PICK_ARTIFACT, "特別製の"},
    {PICK_ARTIFACT, "伝説の"},
    {PICK_ARTIFACT, "artifact"},
    {PICK_ARTIFACT, "special"},
    {PICK_EGO, "高級品の"},
    {PICK_EGO, "名のある"},
    {PICK_EGO, "ego"},
    {PICK_EGO, "excellent"},
    {PICK_COLLECTING, "収集中の"},
    {PICK_COLLECTING, "collecting"},
    {PICK_DICE_BOOSTED, "ダイス目の違う"},
    {PICK_DICE_BOOSTED, "dice boosted"},
    {PICK_UNREADABLE, "読めない"},
    {PICK_UNREADABLE, "unreadable"},
};

const char* const ordinal_words[] = {"first", "second", "third",   "fourth", "fifth",
                                     "sixth", "seventh", "eighth", "ninth"};

// The values are the case labels of noun_accepts: a new number here needs a case there, or its
// noun matches nothing.
const keyword class_nouns[] = {
    {1, "アイテム"}, {1, "items"},          {3, "武器"},       {3, "weapons"},
    {4, "矢"},       {4, "ammos"},          {4, "missiles"},   {5, "防具"},
    {5, "armors"},   {5, "armours"},        {6, "鎧"},         {6, "suits"},
    {7, "兜"},       {7, "helms"},          {8, "魔法アイテム"}, {8, "magical devices"},
    {9, "魔法書"},   {9, "spellbooks"},     {10, "がらくた"},  {10, "junks"},
};

// Here the value is the tval itself, kept in the rule beside PICK_NOUN_TVAL.
const keyword tval_nouns[] = {
    {21, "鈍器"},         {21, "hafted weapons"}, {19, "弓"},     {19, "bows"},
    {34, "盾"},           {34, "shields"},        {45, "指輪"},   {45, "rings"},
    {35, "クローク"},     {35, "cloaks"},         {31, "籠手"},   {31, "gloves"},
    {30, "靴"},           {30, "boots"},          {39, "光源"},   {39, "lights"},
    {40, "アミュレット"}, {40, "amulets"},        {75, "薬"},     {75, "potions"},
};

const char* const FULL_WIDTH_COLON = "：";

bool starts_with(std::string_view text, std::size_t at, std::string_view word)
{
    return at <= text.size() && text.substr(at).starts_with(word);
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

void skip_blanks(std::string_view text, std::size_t& at)
{
    while (at < text.size() && is_blank(text[at]))
        ++at;
}

bool is_digit(std::string_view text, std::size_t at)
{
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// A run of digits, held to 32767 so a huge number cannot wrap.
int read_number(std::string_view text, std::size_t& at)
{
    long value = 0;
    while (is_digit(text, at)) {
        value = std::min<long>(value * 10 + (text[at] - '0'), INT16_MAX);
        ++at;
    }
    return static_cast<int>(value);
}

// The length of the first `limit` bytes that end on a character boundary.
std::size_t whole_characters(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t step =
            is_sjis_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
        // A character that would cross the limit is left out whole: of two double-byte characters
        // with a limit of 3, the first ends at 2, the second would end at 4, and the result is 2.
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

std::size_t find_outside_pairs(std::string_view text, char wanted)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == wanted)
            return at;
        // The second byte of a pair is stepped over, as it could equal the wanted character by
        // chance.
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[at])))
            ++at;
    }
    return std::string_view::npos;
}

// One pass over the adjective words and the numbered adjectives; whether
// anything matched.
bool read_adjectives(pick_rule& rule, std::string_view text, std::size_t& at)
{
    bool matched = false;
    // Rows are tried in table order, each from where the last match ended, so words in another
    // order need a further pass: "ego unidentified rings" loses "ego" in the first pass and
    // "unidentified" in the second.
    for (const keyword& word : adjective_words) {
        if (!starts_with(text, at, word.text))
            continue;
        rule.adjectives |= word.value;
        at += std::strlen(word.text);
        skip_blanks(text, at);
        matched = true;
    }
    if (is_digit(text, at) && starts_with(text, at + 1, "冊目の")) {
        rule.adjectives |= PICK_BOOK_NUMBER;
        // Volumes count from 1 in the text and from 0 in the rule, so a 3 here and the word
        // "third" below both give 2, which is later compared with the sval.
        rule.book = static_cast<std::uint8_t>(text[at] - '0' - 1);
        at += 1 + std::strlen("冊目の");
        skip_blanks(text, at);
        matched = true;
    }
    for (int n = 0; n < 9; ++n) {
        if (!starts_with(text, at, ordinal_words[n]))
            continue;
        rule.adjectives |= PICK_BOOK_NUMBER;
        rule.book = static_cast<std::uint8_t>(n);
        at += std::strlen(ordinal_words[n]);
        skip_blanks(text, at);
        matched = true;
        break;
    }
    const std::size_t dice_word = std::strlen("ダイス目");
    // The number is required, while the word for "or more" after it may be left out.
    if (starts_with(text, at, "ダイス目") && is_digit(text, at + dice_word)) {
        at += dice_word;
        rule.adjectives |= PICK_MORE_DICE;
        rule.dice = static_cast<std::int16_t>(read_number(text, at));
        skip_blanks(text, at);
        if (starts_with(text, at, "以上の")) {
            at += std::strlen("以上の");
            skip_blanks(text, at);
        }
        matched = true;
    }
    if (starts_with(text, at, "more than")) {
        // A trial position: at moves only once a number has followed, so a name that begins with
        // these words keeps its text.
        std::size_t after = at + std::strlen("more than");
        skip_blanks(text, after);
        if (is_digit(text, after)) {
            rule.adjectives |= PICK_MORE_DICE;
            rule.dice = static_cast<std::int16_t>(read_number(text, after));
            skip_blanks(text, after);
            if (starts_with(text, after, "dice")) {
                after += std::strlen("dice");
                skip_blanks(text, after);
            }
            at = after;
            matched = true;
        }
    }
    return matched;
}

// A noun counts only before ":", "：" or the end of the rule.
bool read_noun(const keyword* words, std::size_t count, std::string_view text, std::size_t& at,
               std::uint32_t* value)
{
    // "rings:speed" gives the noun for rings and leaves "speed" as the name, while "rings of
    // speed" has no noun and stays a name as a whole. A word that fails this test does not end the
    // search, and at is unchanged when nothing matches.
    for (std::size_t i = 0; i < count; ++i) {
        if (!starts_with(text, at, words[i].text))
            continue;
        std::size_t after = at + std::strlen(words[i].text);
        if (after == text.size()) {
            at = after;
        } else if (text[after] == ':') {
            at = after + 1;
        } else if (starts_with(text, after, FULL_WIDTH_COLON)) {
            at = after + std::strlen(FULL_WIDTH_COLON);
        } else {
            continue;
        }
        *value = words[i].value;
        return true;
    }
    return false;
}

bool tval_in(int tval, int low, int high)
{
    return tval >= low && tval <= high;
}

bool noun_accepts(const pick_rule& rule, int tval)
{
    // A rule with no noun, or with the one for items in general, accepts each tval; a number
    // without a case accepts none.
    switch (rule.noun) {
    case PICK_NOUN_NONE:
    case PICK_NOUN_ITEMS:
        return true;
    case PICK_NOUN_TVAL:
        return tval == rule.tval;
    case 3:
        return tval_in(tval, 19, 23);
    case 4:
        return tval_in(tval, 16, 18);
    case 5:
        return tval_in(tval, 30, 38);
    case 6:
        return tval_in(tval, 36, 38);
    case 7:
        return tval == 32 || tval == 33;
    case 8:
        return tval == 70 || tval == 55 || tval == 65 || tval == 66;
    case 9:
        return tval_in(tval, TV_BOOK_FIRST, TV_BOOK_LAST);
    case 10:
        return tval == 1 || tval == 3;
    default:
        return false;
    }
}

const object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

bool collects_with_pack(const item& object)
{
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
        // Empty slots are skipped, so the stack test sees only real carried items.
        const item& carried = carried_items[slot];
        if (carried.kind && can_items_stack(carried, object))
            return true;
    }
    return false;
}

// The adjectives add up: each one in the rule must hold, and the first that fails refuses the
// item. A rule without adjectives accepts any item here.
bool adjectives_accept(const pick_rule& rule, const item& object)
{
    const std::uint32_t a = rule.adjectives;
    const bool known = item_known(object);
    const int tval = object.tval;
    const bool book = tval_in(tval, TV_BOOK_FIRST, TV_BOOK_LAST);
    const object_def* kind = kind_of(object);
    // An item with a feeling no longer counts as unidentified, though it is not known either.
    if ((a & PICK_UNIDENTIFIED) && (known || (object.ident & IDENT_FELT)))
        return false;
    if ((a & PICK_IDENTIFIED) && !known)
        return false;
    // Fully identified is what the word says, whatever the flag's name.
    if ((a & PICK_FULLY_IDENTIFIED) && !(known && (object.ident & IDENT_ALL_FLAGS)))
        return false;
    if ((a & PICK_UNAWARE) && (!kind || kind->aware))
        return false;
    if ((a & PICK_WORTHLESS) && get_known_item_value(object) > 0)
        return false;
    if (a & PICK_NAMELESS) {
        const bool wearable = tval_in(tval, 16, 23) || tval_in(tval, 30, 40) || tval == 45;
        if (!wearable || !known || object.inscription || object.name1 || object.name2)
            return false;
    }
    // This and the ego test need a known item, so a rule does not give away what an unidentified
    // one is.
    if ((a & PICK_ARTIFACT) && !(known && object.name1))
        return false;
    if ((a & PICK_EGO) && !(known && object.name2))
        return false;
    if ((a & PICK_COLLECTING) && !collects_with_pack(object))
        return false;
    // Either number differing from the kind's is enough, so smaller dice match as well as larger
    // ones.
    if ((a & PICK_DICE_BOOSTED) &&
        !(kind && (object.damage_dice != kind->dice_count || object.damage_sides != kind->dice_sides)))
        return false;
    // Compares the highest roll: 3d4 gives 12, which meets a rule of 12 and fails one of 13.
    if ((a & PICK_MORE_DICE) && object.damage_dice * object.damage_sides < rule.dice)
        return false;
    if ((a & PICK_UNREADABLE) && !(book && !test_book_for_class(object)))
        return false;
    if ((a & PICK_BOOK_NUMBER) && !(book && object.sval == rule.book))
        return false;
    return true;
}

// Whether the pattern stands in the name, never inside a double-byte
// character.
bool name_accepts(const std::string& pattern, const std::string& name)
{
    if (pattern.empty())
        return true;
    // A leading "^" ties the pattern to the start of the name; "^" alone accepts any name.
    if (pattern[0] == '^')
        return std::string_view(name).starts_with(std::string_view(pattern).substr(1));
    return find_substring_sjis(name.c_str(), pattern.c_str()) != nullptr;
}

void item_name(char* buffer, std::size_t size, const item& object, bool with_quantity)
{
    build_item_name(buffer, size, object, with_quantity, 3);
}

// Without the ask mark the answer is yes and no prompt appears, so callers can use the result
// directly as leave to go on.
bool asks_first(const pick_rule& rule, const char* format, const item& object)
{
    if (!(rule.action & PICK_ACTION_ASK))
        return true;
    char name[ITEM_NAME_SIZE];
    item_name(name, sizeof name, object, true);
    // The extra 32 bytes hold the question's words around the name.
    char question[ITEM_NAME_SIZE + 32];
    format_text(question, sizeof question, format, name);
    return ask_yes_no(question);
}

// Index 0 is refused along with negative ones, and an entry of kind 0 is empty.
bool floor_index_valid(int index)
{
    return item_list && index > 0 && index < item_list_capacity && item_list[index].kind != 0;
}

}  // namespace

// False for a null line and for one that holds nothing besides marks and an inscription. The rule
// has then been reset and partly filled, and append_pick_rule does not store it.
bool parse_pick_rule(pick_rule& rule, const char* line)
{
    rule = pick_rule{};
    rule.action = PICK_ACTION_TAKE;
    const char* p = line ? line : "";
    for (;; ++p) {
        // Marks may be combined and each works on what the earlier ones left: ";!" means destroy
        // after asking, while "!~" means neither take nor destroy. The ask bit survives the other
        // two marks.
        if (*p == '!') {
            rule.action = static_cast<std::uint8_t>((rule.action & ~PICK_ACTION_TAKE) | PICK_ACTION_DESTROY);
        } else if (*p == '~') {
            rule.action &= static_cast<std::uint8_t>(~(PICK_ACTION_TAKE | PICK_ACTION_DESTROY));
        } else if (*p == ';') {
            rule.action |= PICK_ACTION_ASK;
        } else {
            break;
        }
    }

    std::string_view rest(p);
    rest = rest.substr(0, whole_characters(rest, LINE_COPY_LIMIT));
    const std::size_t mark = find_outside_pairs(rest, '#');
    if (mark != std::string_view::npos) {
        // Split off before the text is lowered, so the inscription keeps its case. A "#" with
        // nothing after it still sets has_inscription, which tells an empty inscription from none.
        rule.inscription.assign(rest.substr(mark + 1));
        rule.has_inscription = true;
        rest = rest.substr(0, mark);
    }
    if (rest.empty())
        return false;

    std::string text(rest);
    // The item's name is lowered too in find_pick_rule, so matching ignores case. The English
    // words in the tables must stay in lower case for the same reason.
    lower_case_mb(text.data());
    std::size_t at = 0;
    // Repeats until a pass finds nothing; it ends because each match moves at forward.
    while (read_adjectives(rule, text, at)) {
    }
    std::uint32_t noun = 0;
    if (read_noun(class_nouns, std::size(class_nouns), text, at, &noun)) {
        rule.noun = noun;
    } else if (read_noun(tval_nouns, std::size(tval_nouns), text, at, &noun)) {
        rule.noun = PICK_NOUN_TVAL;
        rule.tval = static_cast<std::uint8_t>(noun);
    }
    // Whatever was read neither as adjective nor as noun; an empty pattern accepts any name.
    rule.name = text.substr(at);
    return true;
}

// Compares only what a rule matches, not its action or inscription. "!rings" after "rings"
// therefore counts as the same rule and is dropped, and the earlier line stays in force.
bool same_pick_rule(const pick_rule& a, const pick_rule& b)
{
    return a.adjectives == b.adjectives && a.noun == b.noun && a.tval == b.tval && a.book == b.book &&
           a.dice == b.dice && a.name == b.name;
}

// Returns 1 only when the table is full, which is checked before the line is read. A line without
// a rule and a repeated one give 0 just like a stored one, so 0 does not prove that a rule was
// added.
int append_pick_rule(const char* line)
{
    if (pick_rule_count >= PICK_RULE_LIMIT)
        return 1;
    pick_rule rule;
    if (!parse_pick_rule(rule, line))
        return 0;
    for (int i = 0; i < pick_rule_count; ++i)
        if (same_pick_rule(pick_rules[i], rule))
            return 0;
    pick_rules[pick_rule_count++] = std::move(rule);
    return 0;
}

void clear_pick_rules()
{
    for (int i = 0; i < pick_rule_count; ++i)
        pick_rules[i] = pick_rule{};
    pick_rule_count = 0;
}

// Index of the first rule that accepts the item, or -1. An empty item and gold match no rule, and
// with no rules the name is not even built.
int find_pick_rule(const item& object)
{
    if (object.kind == 0 || object.tval == TV_GOLD || pick_rule_count == 0)
        return -1;
    char buffer[ITEM_NAME_SIZE];
    // Built without the quantity, so a pattern anchored with "^" does not have to allow for a
    // count.
    item_name(buffer, sizeof buffer, object, false);
    std::string name(buffer);
    lower_case_mb(name.data());
    for (int i = 0; i < pick_rule_count; ++i) {
        const pick_rule& rule = pick_rules[i];
        if (adjectives_accept(rule, object) && noun_accepts(rule, object.tval) &&
            name_accepts(rule.name, name))
            return i;
    }
    return -1;
}

// Tells only what the winning rule says; it does not ask, and it does not spare artifacts as
// destroy_by_rule does.
bool test_autodestroy_rule(const item& object)
{
    const int found = find_pick_rule(object);
    return found >= 0 && (pick_rules[found].action & PICK_ACTION_DESTROY);
}

bool pick_up_by_rule(int index)
{
    if (!floor_index_valid(index))
        return false;
    const item& object = item_list[index];
    // Checked before the rule, so the player is not asked about an item the pack would refuse.
    if (!can_pack_take_item(object))
        return false;
    const int found = find_pick_rule(object);
    if (found < 0 || !(pick_rules[found].action & PICK_ACTION_TAKE))
        return false;
    if (!asks_first(pick_rules[found], "%sを拾いますか? ", object))
        return false;
    take_floor_item(index);
    // Success is read from the list entry: kind 0 means that the item has left the floor. If some
    // of it stays there, the result is false.
    return item_list[index].kind == 0;
}

bool destroy_by_rule(int index)
{
    if (!floor_index_valid(index))
        return false;
    const item& object = item_list[index];
    // An artifact is never lost to a rule, known or not.
    if (object.name1)
        return false;
    const int found = find_pick_rule(object);
    if (found < 0 || !(pick_rules[found].action & PICK_ACTION_DESTROY))
        return false;
    if (!asks_first(pick_rules[found], "%sを破壊しますか? ", object))
        return false;
    char name[ITEM_NAME_SIZE];
    // The name is built before the removal because object refers to the list entry itself.
    item_name(name, sizeof name, object, true);
    show_message_format("自動破壊: %s。", name);
    remove_listed_item(index);
    return true;
}
