/*
 * Asks for a key, titles the top row with what that key selects, and gathers the matching monster
 * races into a list of 16-bit indexes that can be sorted and is then paged through.
 * identify_symbol drives the whole path: it turns the key into a filter, runs it over the race
 * table, installs the two race hooks when an order is wanted, and passes the list to browse_races.
 * Sorting is ascending while browsing starts at the end of the list, so the highest-ranked race
 * comes up first. Unless OPT_cheat_know is on, only races with recorded sightings are listed.
 */
#include "player/symbol_query.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "monsters/monster_recall.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "player/callback_sort.h"
#include "player/pending_changes.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// clang-format off
const char* const symbol_descriptions[SYMBOL_DESCRIPTION_COUNT] = {
    " :暗闇",
    "!:薬, オイル",
    "\":アミュレット, 首飾り",
    "#:壁(隠しドア)",
    "$:財宝(金や宝石)",
    "%:鉱脈(マグマまたは石英)",
    "':開いたドア",
    "(:軟らかい防具",
    "):盾",
    "*:鉱脈(財宝を含む)",
    "+:閉じたドア",
    ",:食べ物, キノコ",
    "-:魔法棒, ロッド",
    ".:床",
    "/:竿状武器",
    "0:骨董屋の入口",
    "1:雑貨屋の入口",
    "2:防具屋の入口",
    "3:武器屋の入口",
    "4:神殿の入口",
    "5:錬金術の店の入口",
    "6:魔道具屋の入口",
    "7:闇市の入口",
    "8:我が家の入口",
    "9:像",
    "::瓦礫",
    ";:ルーン(魔法陣)",
    "<:上り階段",
    "=:指輪",
    ">:下り階段",
    "?:巻物",
    "@:プレイヤー",
    "A:天使",
    "B:鳥",
    "C:犬",
    "D:古代ドラゴン",
    "E:精霊",
    "F:トンボ",
    "G:幽霊",
    "H:合成獣",
    "I:虫の群れ",
    "J:ヘビ",
    "K:コボルドの長",
    "L:リッチ",
    "M:多頭の爬虫類",
    "N:謎の存在",
    "O:オーガ",
    "P:巨人",
    "Q:脈動する肉塊",
    "R:爬虫類, 両生類",
    "S:巨大グモ",
    "T:トロル",
    "U:上級デーモン",
    "V:バンパイア",
    "W:ワイト, レイス",
    "X:壁を抜けるもの",
    "Y:類人猿",
    "Z:ハウンド",
    "[:硬い防具",
    "\\:鈍器",
    "]:その他の防具",
    "^:トラップ",
    "_:杖",
    "a:アリ",
    "b:コウモリ",
    "c:ムカデ",
    "d:小型ドラゴン",
    "e:浮遊する目",
    "f:ネコ科の獣",
    "g:ゴーレム",
    "h:亜人",
    "i:小さな不定形生物",
    "j:ゼリー",
    "k:コボルド",
    "l:魚",
    "m:カビ",
    "n:ナーガ",
    "o:オーク",
    "p:人間",
    "q:四足獣",
    "r:齧歯類",
    "s:スケルトン",
    "t:町の人々",
    "u:下級デーモン",
    "v:渦",
    "w:ワーム",
    "y:光と闇の生き物",
    "z:ゾンビ, ミイラ",
    "{:矢, 弾",
    "|:刀剣",
    "}:射撃武器",
    "~:道具(種々のアイテム)",
};
// clang-format on

namespace {

constexpr int CTRL_A = 0x01;
// 0x0D is also the carriage return code, so a plain Enter cannot be told apart from this key.
constexpr int CTRL_M = 0x0D;
constexpr int CTRL_N = 0x0E;
constexpr int CTRL_U = 0x15;
constexpr int NAME_FIELD = 70;
constexpr std::size_t TITLE_SIZE = 128;
constexpr const char* BROWSE_HELP = " ['r'思い出, ESC]";

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// What the symbol stands for, after its ":"; null for no symbol of the table.
const char* symbol_meaning(int key)
{
    // Matches on the first byte, then skips the symbol and its colon: ':' finds the row "::瓦礫" and
    // yields "瓦礫".
    for (const char* row : symbol_descriptions) {
        if (static_cast<unsigned char>(row[0]) == key) return row + 2;
    }
    return nullptr;
}

const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool != nullptr ? pool + offset : "";
}

// Whether the race's name, lower-cased, or its display name holds the text.
bool name_holds(const monster_def& race, const char* text)
{
    // Works on a copy because the lower-casing happens in place and must not alter the shared name
    // pool. The search text has to arrive already lower-cased; the display name is compared as
    // stored.
    std::string name = pool_text(monster_names, race.name);
    lowercase_ascii_sjis(name.data());
    return find_substring_sjis(name.c_str(), text) != nullptr ||
           find_substring_sjis(pool_text(monster_names, race.display_name), text) != nullptr;
}

void show_title(const char* title)
{
    put_line_at(title, 0, 0);
}

// Pages through the races, starting at the last.
void browse_races(std::vector<std::uint16_t>& races)
{
    // The list must hold at least one race, since an empty one would make the first index -1.
    // identify_symbol returns before calling when nothing matched.
    const int count = static_cast<int>(races.size());
    int i = count - 1;
    // Kept outside the paging loop, so once the recall is switched on it stays on for the next
    // races until 'r' is pressed again.
    bool recall = false;
    while (true) {
        const int race = races[i];
        int key = 0;
        while (true) {
            track_monster_race(race);
            handle_pending_changes();
            draw_race_symbol_header(race);
            add_text(-1, 1, BROWSE_HELP);
            if (recall) {
                push_screen();
                show_race_recall(race);
                add_text(-1, 1, BROWSE_HELP);
            }
            key = read_key();
            // Has to come before the toggle below: the flag still tells whether this round pushed
            // a screen, which keeps pushes and pops paired.
            if (recall) pop_screen();
            if (key != 'r') break;
            recall = !recall;
        }
        if (key == ESCAPE_KEY) return;
        if (key == '-') {
            // Moves back towards the end of the list. With three races the start is index 2, so an
            // immediate '-' wraps to 0, or leaves when OPT_expand_list is off.
            if (++i == count) {
                i = 0;
                if (!option_on(OPT_expand_list)) return;
            }
        } else {
            // The test sees the index before the decrement. At 0 it drops to -1 and is replaced by
            // the last index before it is used again.
            if (i-- == 0) {
                i = count - 1;
                if (!option_on(OPT_expand_list)) return;
            }
        }
    }
}

}  // namespace

bool compare_race_entries(void* races, void* mode, int i, int j)
{
    const auto* list = static_cast<const std::uint16_t*>(races);
    const int m = *static_cast<const std::uint16_t*>(mode);
    const int u = list[i];
    const int v = list[j];
    const race_lore* lu = lore_of(u);
    const race_lore* lv = lore_of(v);
    // Stands in for a race without lore, so the comparisons below need no null checks.
    const race_lore none{};
    if (lu == nullptr) lu = &none;
    if (lv == nullptr) lv = &none;
    // The thresholds cascade: a mode runs its own test and every lower one until two values
    // differ. Mode 2 skips both kill counts, so levels 5 and 8 decide at once, while equal levels
    // go on to experience and then to the index.
    if (m >= 4 && lu->kills_this_life != lv->kills_this_life)
        return lu->kills_this_life < lv->kills_this_life;
    if (m >= 3 && lu->kills_all_lives != lv->kills_all_lives)
        return lu->kills_all_lives < lv->kills_all_lives;
    if (m >= 2 && monster_defs[u].level != monster_defs[v].level)
        return monster_defs[u].level < monster_defs[v].level;
    if (m >= 1 && monster_defs[u].experience != monster_defs[v].experience)
        return monster_defs[u].experience < monster_defs[v].experience;
    return u <= v;
}

// The second pointer is the sort mode, a single value and not a parallel column, so it must stay
// untouched.
void swap_race_entries(void* races, void*, int i, int j)
{
    auto* list = static_cast<std::uint16_t*>(races);
    std::swap(list[i], list[j]);
}

void draw_race_symbol_header(int race)
{
    print_recall_title(race);
}

void identify_symbol()
{
    int key = 0;
    if (!prompt_for_key("知りたい文字を入力して下さい(記号 or ^A全,^Uユ,^N非ユ,^M名前): ", &key))
        return;

    char title[TITLE_SIZE];
    char search[NAME_FIELD] = "";
    bool all = false, uniques = false, others = false, by_name = false;
    if (key == CTRL_A) {
        all = true;
        format_text(title, sizeof title, "%s", "全モンスターのリスト");
    } else if (key == CTRL_U) {
        uniques = true;
        format_text(title, sizeof title, "%s", "ユニーク・モンスターのリスト");
    } else if (key == CTRL_N) {
        others = true;
        format_text(title, sizeof title, "%s", "ユニーク外モンスターのリスト");
    } else if (key == CTRL_M) {
        if (!prompt_for_text("名前:", search, sizeof search) || search[0] == '\0') return;
        by_name = true;
        // Formatted before the lower-casing, so the title shows the text as it was typed.
        format_text(title, sizeof title, "'%s'のリスト", search);
        lowercase_ascii_sjis(search);
    } else if (const char* meaning = symbol_meaning(key)) {
        format_text(title, sizeof title, "%c - %s.", key, meaning);
    } else {
        // An unlisted key only changes the title. The scan below still runs and can find races
        // whose default symbol is that key.
        format_text(title, sizeof title, "%c - %s", key, "無効な文字");
    }
    show_title(title);

    std::vector<std::uint16_t> races;
    const int race_count = limits_record != nullptr && monster_defs != nullptr
                               ? limits_record->race_count
                               : 0;
    const bool cheat = option_on(OPT_cheat_know);
    // Leaves out index 0 and the last index: a count of 10 visits 1 to 8. With a count of 0 the
    // bound is -1 and nothing is visited.
    for (int r = 1; r < race_count - 1; r++) {
        const monster_def& race = monster_defs[r];
        const race_lore* lore = lore_of(r);
        if (!cheat && (lore == nullptr || lore->sightings == 0)) continue;
        const bool unique = (race.flags1 & RF1_UNIQUE) != 0;
        if (uniques && !unique) continue;
        if (others && unique) continue;
        if (by_name && !name_holds(race, search)) continue;
        // With no other filter chosen, the key itself is the filter, compared with the race's
        // default symbol.
        if (!all && !uniques && !others && !by_name && race.default_symbol != key) continue;
        races.push_back(static_cast<std::uint16_t>(r));
    }
    if (races.empty()) return;

    put_text_at("思い出を見ますか? (k:殺害順/p:階数順/y/n): ", 0, 32);
    const int answer = read_key();
    show_title(title);
    // Mode 0 means unsorted. Answering 'y' keeps it, so the list stays in index order.
    std::uint16_t mode = 0;
    if (answer == 'k')
        mode = 4;
    else if (answer == 'p')
        mode = 2;
    else if (answer != 'y')
        return;

    if (mode != 0) {
        // The hooks are shared with other sorts, such as the one in collect_target_points, so both
        // must be set right before sorting.
        sort_compare_hook = compare_race_entries;
        sort_swap_hook = swap_race_entries;
        sort_with_callbacks(races.data(), &mode, static_cast<int>(races.size()));
    }

    browse_races(races);
    show_title(title);
}
