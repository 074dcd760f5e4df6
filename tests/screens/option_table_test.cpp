/*
 * Pins down the option tables, the option pages and the window flag names. An option's number
 * indexes three parallel arrays holding its name, default and description, so the tests compare
 * those arrays by number, against literals or against one another. Some tests sample exact values
 * while others state rules about ranges, prefixes and paired families, so adding or moving an
 * option can mean changing both kinds. The tests only read the tables and keep their own state
 * local, so they can run in any order.
 */
#include "screens/option_table.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Building a std::string from a null pointer is undefined, so a missing entry becomes "(null)" and
// shows up as an ordinary mismatch. An empty text stays empty, which keeps option 42, whose
// description is "", distinct from a number that has none.
std::string text_or_null(const char* text)
{
    return text ? text : "(null)";
}

struct named_option {
    int number;
    const char* name;
    int default_value;
    const char* description;
};

// First and last of each range and page, and the options other code singles out.
const named_option sampled_options[] = {
    {0, "rogue_like_commands", 0, "ローグ風キー配置を使用する"},
    {1, "quick_messages", 1, "クイック・メッセージを使用する"},
    {6, "always_repeat", 0, "コマンド自動繰り返し"},
    {7, "depth_in_feet", 0, "ダンジョンの深さをフィートで表示する"},
    {14, "ring_bell", 1, "ビープ音を鳴らす(エラー時など)"},
    {16, "run_ignore_stairs", 1, "階段を無視して走る"},
    {25, "view_flavors", 1, "アイテムのグラフィックを外見に合わせる"},
    {28, "verify_destroy", 1, "アイテムを破壊するときに確認する"},
    {32, "auto_haggle", 1, "店で値切り交渉をしない"},
    {42, "flow_by_sound", 0, ""},
    {43, "flow_by_smell", 0, ""},
    {46, "smart_learn", 0, ""},
    {47, "smart_cheat", 0, ""},
    {48, "view_reduce_lite", 0, "走っているときは明かりの半径を減少する"},
    {55, "fresh_before", 1, "コマンド前に常に入力をクリアする"},
    {56, "fresh_after", 0, "様々なことの後に画面を再描画する"},
    {58, "compress_savefile", 1, "セーブ・ファイル中のメッセージを圧縮する"},
    {71, "auto_more", 0, "自動的に '-続く-' を飛ばす"},
    {73, "smart_packs", 0, ""},
    {77, "room_descriptions", 1, "部屋の様子を表示する"},
    {79, "verify_mana", 0, "低マジックポイント時に確認する"},
    {82, "easy_search", 0, "何もないときに探索を開始する"},
    {83, "variant_save_feats", 1, "新しい地形をセーブファイルに保存する"},
    {86, "variant_study_more", 1, "64以上の呪文を学習する"},
    {87, "show_sidebar", 1, "ステータスをメインウィンドウに表示する"},
    {97, "variant_mushrooms", 1, "Magic mushroom patch"},
    {123, "variant_fast_moves", 1, "疲労するかわりに素早く移動できる"},
    {125, "variant_friendly", 0, "友好的なユニーク・モンスターを生成する"},
    {126, "variant_more_spells", 1, "呪文の種類を256種類以上にする"},
    {127, "variant_drop_body", 1, "モンスターが死体を落とす"},
    {128, "birth_point_based", 0, "初期: ポイントによるステータス設定を行う"},
    {130, "birth_maximize", 1, "初期: 種族/職業ボーナスの効果を最大化する"},
    {137, "birth_no_stacking", 0, "初期: 床上に複数のアイテムを置けない"},
    {160, "cheat_peek", 0, "詐欺: アイテムの生成をのぞき見る"},
    {165, "cheat_live", 0, "詐欺: 死を回避することを可能にする"},
    {167, "cheat_auto", 0, "詐欺: 既知でないアイテムにも自動的に銘を刻む"},
    {192, "adult_point_based", 0, "Adult: ポイントによるステータス設定を行う"},
    {200, "adult_campaign", 0, "Adult: 指輪物語キャンペーンをプレイする"},
    {201, "adult_no_stacking", 0, "Adult: 床上に複数のアイテムを置けない"},
    {224, "score_peek", 0, "得点: アイテムの生成をのぞき見る"},
    {231, "score_auto", 0, "得点: 既知でないアイテムにも自動的に銘を刻む"},
};

TEST(OptionTable, SampledOptionsHaveTheirNumberNameDefaultAndDescription)
{
    for (const named_option& expected : sampled_options) {
        SCOPED_TRACE(expected.name);
        // One side is a std::string, so the characters are compared and not the addresses of two
        // literals.
        EXPECT_EQ(expected.name, text_or_null(option_names[expected.number]));
        EXPECT_EQ(expected.default_value, option_defaults[expected.number]);
        EXPECT_EQ(expected.description, text_or_null(option_descriptions[expected.number]));
    }
}

// Ties the constants to table positions: a constant off by one would pick up a neighbour's name,
// or none, and fail here.
TEST(OptionTable, IndexConstantsMatchTheNames)
{
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {OPT_rogue_like_commands, "rogue_like_commands"},
        {OPT_always_repeat, "always_repeat"},
        {OPT_auto_more, "auto_more"},
        {OPT_fresh_after, "fresh_after"},
        {OPT_show_sidebar, "show_sidebar"},
        {OPT_variant_fast_moves, "variant_fast_moves"},
        {OPT_variant_more_spells, "variant_more_spells"},
        {OPT_birth_no_stacking, "birth_no_stacking"},
        {OPT_cheat_live, "cheat_live"},
        {OPT_adult_campaign, "adult_campaign"},
        {OPT_score_auto, "score_auto"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, text_or_null(option_names[c.index]));
}

// Named numbers are exactly these ranges; everything between has no name,
// no description and a default of 0.
bool is_named_number(int k)
{
    // Holes within 0 to 87 only. The later ranges are unbroken and need no list.
    static const std::set<int> gaps = {26, 27, 31, 34, 35, 44, 45, 54, 57};
    // For example 26 is turned down by the gap list, 90 lies past 87 and outside the ranges below,
    // and 97 opens the first of them. Callers pass numbers from 0 up; a negative one would count
    // as named.
    if (k <= 87) return gaps.count(k) == 0;
    return (k >= 97 && k <= 137) || (k >= 160 && k <= 167) || (k >= 192 && k <= 201) ||
           (k >= 224 && k <= 231);
}

TEST(OptionTable, OnlyTheListedNumbersHaveNames)
{
    for (int k = 0; k < OPTION_COUNT; ++k) {
        SCOPED_TRACE(k);
        // Comparing two booleans catches a surplus name as well as a missing one.
        EXPECT_EQ(is_named_number(k), option_names[k] != nullptr);
        // Name and description are present or absent together. An empty description still counts
        // as present.
        EXPECT_EQ(option_names[k] != nullptr, option_descriptions[k] != nullptr);
        if (!option_names[k]) {
            EXPECT_EQ(0, option_defaults[k]);
        }
    }
}

TEST(OptionTable, NamesAreUniqueAndCarryTheirRangePrefix)
{
    std::set<std::string> seen;
    for (int k = 0; k < OPTION_COUNT; ++k) {
        if (!option_names[k]) continue;
        std::string name = option_names[k];
        SCOPED_TRACE(name);
        // The insertion reports false when the name was already seen under a lower number.
        EXPECT_TRUE(seen.insert(name).second);
        // A backward search that starts at position 0 can match only there, so this is a plain
        // prefix test.
        auto has = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
        // Two options carry this prefix outside the block 97 to 127, hence the extra numbers. Each
        // of these checks works both ways: a prefix outside its range fails just like a range
        // member without it.
        EXPECT_EQ(has("variant_"), (k >= 97 && k <= 127) || k == 83 || k == 86);
        EXPECT_EQ(has("birth_"), k >= 128 && k <= 137);
        EXPECT_EQ(has("cheat_"), k >= 160 && k <= 167);
        EXPECT_EQ(has("adult_"), k >= 192 && k <= 201);
        EXPECT_EQ(has("score_"), k >= 224 && k <= 231);
    }
}

// Each pair of families sits 64 numbers apart and differs only in the prefix
// of name and description.
TEST(OptionTable, PairedFamiliesMirrorEachOther)
{
    const struct {
        int first, last;
        const char *name_prefix, *copy_name_prefix, *text_prefix, *copy_text_prefix;
    } families[] = {
        {160, 167, "cheat_", "score_", "詐欺: ", "得点: "},
        {128, 137, "birth_", "adult_", "初期: ", "Adult: "},
    };
    for (const auto& f : families) {
        for (int k = f.first; k <= f.last; ++k) {
            // 160 to 167 land on 224 to 231, and 128 to 137 on 192 to 201.
            int copy = k + 64;
            SCOPED_TRACE(k);
            // Gives up on a missing copy, because the next lines build strings from these
            // pointers.
            ASSERT_NE(nullptr, option_names[copy]);
            std::string name = option_names[k], copy_name = option_names[copy];
            std::string text = option_descriptions[k], copy_text = option_descriptions[copy];
            // Cuts each prefix by its own length in bytes, so "cheat_peek" and "score_peek" both
            // leave "peek". The description prefixes are multibyte text, and there too bytes are
            // what count.
            EXPECT_EQ(name.substr(std::strlen(f.name_prefix)),
                      copy_name.substr(std::strlen(f.copy_name_prefix)));
            EXPECT_EQ(text.substr(std::strlen(f.text_prefix)),
                      copy_text.substr(std::strlen(f.copy_text_prefix)));
            EXPECT_EQ(option_defaults[k], option_defaults[copy]);
        }
    }
    // Checks the helper at both ends of the cheat range, 160 to 224 and 167 to 231.
    EXPECT_EQ(OPT_score_peek, option_score_copy(OPT_cheat_peek));
    EXPECT_EQ(OPT_score_auto, option_score_copy(OPT_cheat_auto));
}

std::vector<int> page_entries(int page)
{
    std::vector<int> entries;
    for (int i = 0; i < OPTION_PAGE_SIZE; ++i) {
        // Skips end markers wherever they stand instead of stopping at the first, so a hole in the
        // middle of a page is not visible in the result. The display order test looks for holes
        // itself.
        if (option_pages[page][i] != OPTION_PAGE_END) entries.push_back(option_pages[page][i]);
    }
    return entries;
}

TEST(OptionPages, HoldTheirOptionsInDisplayOrder)
{
    const struct {
        const char* title;
        std::vector<int> options;
    } pages[OPTION_PAGE_COUNT] = {
        {"インターフェイス・オプション",
         {0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 64, 65, 66, 70, 74, 75, 81, 82}},
        {"行動中止関係のオプション", {16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30, 71, 79}},
        {"ゲームプレイ・オプション", {32, 33, 36, 37, 38, 39, 40, 41, 72, 76, 80}},
        {"効率化オプション", {48, 49, 50, 51, 52, 53, 55, 56, 58}},
        {"表示オプション",
         {87, 7, 10, 11, 12, 13, 15, 25, 59, 60, 61, 62, 63, 84, 85, 68, 69, 67, 78, 77}},
        {"初期オプション", {128, 129, 130, 131, 132, 133, 134, 135, 136, 137}},
        {"詐欺オプション", {160, 161, 162, 163, 164, 165, 166, 167}},
    };
    for (int p = 0; p < OPTION_PAGE_COUNT; ++p) {
        SCOPED_TRACE(p);
        EXPECT_STREQ(pages[p].title, option_page_titles[p]);
        EXPECT_EQ(pages[p].options, page_entries(p));
        // Unused entries only trail the used ones.
        for (int i = static_cast<int>(pages[p].options.size()); i < OPTION_PAGE_SIZE; ++i) {
            // The first page lists 18 options, so its entries from 18 on must be end markers. A
            // page stored as 0, end, 1 would pass the list comparison above but fail here, since
            // entry 2 holds an option.
            EXPECT_EQ(OPTION_PAGE_END, option_pages[p][i]);
        }
    }
}

TEST(OptionPages, ShowNamedOptionsOnceAndLeaveTheHiddenOnesOff)
{
    std::set<int> shown;
    for (int p = 0; p < OPTION_PAGE_COUNT; ++p) {
        for (int k : page_entries(p)) {
            EXPECT_NE(nullptr, option_names[k]) << k;
            // The set spans all pages, so an option listed on two pages fails as well as one
            // repeated within a page.
            EXPECT_TRUE(shown.insert(k).second) << k;
        }
    }
    // These numbers do have names; they are just not offered on a page.
    for (int hidden : {42, 43, 46, 47, 73, 83, 86, 97, 127, 192, 201, 224, 231}) {
        EXPECT_EQ(0u, shown.count(hidden)) << hidden;
    }
}

TEST(WindowFlagNames, NameExactlyTheUsedBits)
{
    // The empty initializer sets every pointer to null, so a bit not filled in below is expected
    // to have no name.
    const char* expected[WINDOW_FLAG_COUNT] = {};
    expected[0] = "持ち物/装備一覧";
    expected[1] = "装備/持ち物一覧";
    expected[2] = "キャラクタ情報(基本)";
    expected[3] = "キャラクタ情報(特別)";
    expected[6] = "メッセージ";
    expected[7] = "ダンジョン全体図";
    expected[8] = "モンスターの思い出";
    expected[9] = "アイテムの詳細";
    expected[10] = "部屋の様子";
    expected[11] = "記念撮影";
    expected[14] = "ゾルム・メッセージ";
    expected[15] = "ゾルム・ステータス";
    for (int j = 0; j < WINDOW_FLAG_COUNT; ++j) {
        EXPECT_EQ(text_or_null(expected[j]), text_or_null(window_flag_names[j])) << j;
    }
}

// Comparing a literal with a table text built in the same encoding succeeds whatever that encoding
// is. Only fixed byte values can show which one is in use.
TEST(OptionTable, TextsAreShiftJis)
{
    // "ロ" and "持" as code page 932 bytes.
    EXPECT_EQ(0, std::memcmp(option_descriptions[OPT_rogue_like_commands], "\x83\x8D", 2));
    EXPECT_EQ(0, std::memcmp(window_flag_names[0], "\x8E\x9D", 2));
}

}  // namespace
