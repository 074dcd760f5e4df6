/*
 * Offers two menus one after the other, first the item groups and then the kinds of the chosen
 * group, and returns a kind index. Both menus draw their entries with show_menu_entry and read the
 * key back with menu_entry_of, so the position in debug_menu_letters is what links a key to an
 * entry. The second menu labels its entries through get_plain_kind_name.
 */
#include "screens/debug_kind_menu.h"

#include <cstdio>
#include <cstring>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// The order here is the order on screen. The closing zero stops the loop in choose_object_kind, so
// new groups go before it, and those past DEBUG_MENU_SIZE would not be offered.
const debug_kind_group debug_kind_groups[] = {
    {23, "剣"},          {22, "長柄武器"},    {21, "鈍器"},     {19, "飛び道具"},
    {17, "矢"},          {18, "クロスボウの矢"}, {16, "スリングの弾"}, {34, "盾"},
    {33, "冠"},          {32, "兜"},          {31, "籠手"},     {30, "ブーツ"},
    {35, "クローク"},    {38, "ドラゴン・スケイルメイル"}, {37, "ハード・アーマー"},
    {36, "ソフト・アーマー"}, {45, "指輪"},   {40, "アミュレット"}, {39, "光源"},
    {75, "薬"},          {70, "巻物"},        {65, "魔法棒"},   {55, "杖"},
    {66, "ロッド"},      {91, "祈祷書"},      {90, "魔法書"},   {92, "歌集"},
    {24, "楽器"},        {93, "ルーン石"},    {72, "地図"},     {5, "スパイク"},
    {20, "採掘道具"},    {80, "食料"},        {77, "油ビン"},   {2, "入れ物"},
    {12, "人形"},        {11, "像"},          {1, "骨"},        {6, "死体"},
    {9, "卵"},           {8, "体皮"},         {3, "がらくた"},  {0, nullptr},
};

// Three runs of twenty, one for each menu column; the assertion allows for the terminator.
const char debug_menu_letters[] = "abcdefghijklmnopqrstABCDEFGHIJKLMNOPQRST0123456789:;<=>?@%&*";
static_assert(sizeof debug_menu_letters == DEBUG_MENU_SIZE + 1);

namespace {

// Fills columns of 20 entries, 30 cells apart, from row 2 down: index 25 lands on row 7, column
// 30.
void show_menu_entry(int index, const char* text)
{
    char line[96];
    format_text(line, sizeof line, "[%c] %s", debug_menu_letters[index], text);
    put_text_at(line, index % 20 + 2, index / 20 * 30);
}

// The entry of the key among the first `count`, or -1.
int menu_entry_of(int key, int count)
{
    // Looks only at letters in use, so the letter of an entry that is not shown is refused.
    for (int i = 0; i < count; ++i) {
        if (debug_menu_letters[i] == key) return i;
    }
    return -1;
}

// Returns 0 while the tables are not loaded, which makes the range checks and the listing loop
// below skip any access to them.
int kind_count()
{
    return (object_defs && limits_record) ? limits_record->kind_count : 0;
}

}  // namespace

void get_plain_kind_name(char* buffer, std::size_t size, int kind)
{
    if (size == 0) return;
    // An invalid kind thus yields an empty name, not an untouched buffer.
    buffer[0] = '\0';
    if (kind <= 0 || kind >= kind_count() || object_names == nullptr) return;
    const char* text = object_names + object_defs[kind].name;
    while (*text == ' ' || *text == '&') ++text;
    std::size_t out = 0;
    while (*text) {
        const unsigned char byte = static_cast<unsigned char>(*text);
        // A "~" byte can be the second half of a double-byte character, so
        // pairs are copied whole.
        const std::size_t width = (is_sjis_lead_byte(byte) && text[1] != '\0') ? 2 : 1;
        if (width == 1 && byte == '~') {
            ++text;
            continue;
        }
        // Keeps a byte for the terminator: with size 4, "ab" followed by a double-byte character
        // stops at 2 + 2 and gives "ab".
        if (out + width >= size) break;
        std::memcpy(buffer + out, text, width);
        out += width;
        text += width;
    }
    buffer[out] = '\0';
}

int choose_object_kind()
{
    clear_terminal();
    int groups = 0;
    while (groups < DEBUG_MENU_SIZE && debug_kind_groups[groups].tval != 0) {
        show_menu_entry(groups, debug_kind_groups[groups].name);
        ++groups;
    }
    int key = 0;
    if (!prompt_for_key("Get what type of object? ", &key)) return 0;
    const int group = menu_entry_of(key, groups);
    if (group < 0) return 0;

    clear_terminal();
    int listed[DEBUG_MENU_SIZE];
    int count = 0;
    // Starts at 1, which leaves 0 free to mean that nothing was chosen. Kinds beyond a full menu
    // are not listed.
    for (int k = 1; k < kind_count() && count < DEBUG_MENU_SIZE; ++k) {
        const object_def& kind = object_defs[k];
        // Kinds flagged FLAG3_INSTA_ART are not offered.
        if (kind.tval != debug_kind_groups[group].tval || (kind.flags3 & FLAG3_INSTA_ART)) continue;
        char name[80];
        get_plain_kind_name(name, sizeof name, k);
        show_menu_entry(count, name);
        // Remembers the kind behind each menu position, as the kinds of a group need not be
        // consecutive.
        listed[count++] = k;
    }
    char prompt[96];
    format_text(prompt, sizeof prompt, "What Kind of %s? ", debug_kind_groups[group].name);
    if (!prompt_for_key(prompt, &key)) return 0;
    const int entry = menu_entry_of(key, count);
    return entry < 0 ? 0 : listed[entry];
}
