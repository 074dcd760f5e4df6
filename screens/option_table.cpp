/*
 * Turns one list of numbered rows into three compile-time tables indexed by option number, and
 * holds the menu layout beside them. spread_by_number walks option_entries once for the names,
 * once for the descriptions and once for the defaults, so a new option is one new row and the
 * three tables cannot drift apart. The page lists, page titles and window-flag names are written
 * out by position instead and have to be kept in step by hand. All of it is constant; the live
 * settings are the bytes in player_options.options, which the preference reader indexes by the
 * same numbers.
 */
#include "screens/option_table.h"

namespace {

// One source row. Rows may leave gaps, since the number alone decides where a row lands: 25 is
// followed by 28, and 26 and 27 keep the empty value in the tables.
struct option_entry {
    // Must lie from 0 to OPTION_COUNT - 1. An index outside the array is not allowed in the
    // constant evaluation that constinit demands, so a wrong number fails the build instead of
    // writing past the table.
    int number;
    // For numbers below 192 this is the word that X and Y preference lines must match exactly.
    // After a rename, files that use the old word get a faulty line.
    const char* name;
    // 0 for off or 1 for on, the same two values the preference reader stores in an option byte.
    std::uint8_t default_value;
    // Empty, not null, where there is no text, as for 42, so that a null in option_descriptions
    // still means a number without a row.
    const char* description;
};

// Rows 192 to 201 mirror the birth rows 128 to 137, and rows 224 to 231 mirror the cheat rows 160
// to 167, each 64 higher and with the same default: 130 and 194 both start at 1. No number occurs
// twice; a second row with the same number would silently replace the first in all three tables.
constexpr option_entry option_entries[] = {
    {0, "rogue_like_commands", 0, "ローグ風キー配置を使用する"},
    {1, "quick_messages", 1, "クイック・メッセージを使用する"},
    {2, "floor_query_flag", 0, "床上のアイテム選択時に確認する"},
    {3, "carry_query_flag", 1, "アイテムを拾う前に確認する"},
    {4, "use_old_target", 0, "常に以前のターゲットを指定する"},
    {5, "always_pickup", 1, "常にアイテムを拾う"},
    {6, "always_repeat", 0, "コマンド自動繰り返し"},
    {7, "depth_in_feet", 0, "ダンジョンの深さをフィートで表示する"},
    {8, "stack_force_notes", 0, "異なる銘のアイテムをまとめる"},
    {9, "stack_force_costs", 0, "異なる割引表示のアイテムをまとめる"},
    {10, "show_labels", 1, "装備一覧で装備場所を表示する"},
    {11, "show_weights", 1, "アイテム一覧で重量を表示する"},
    {12, "show_choices", 1, "持ち物/装備ウィンドウに選択アイテム表示"},
    {13, "show_details", 1, "モンスターの思い出を詳しく表示する"},
    {14, "ring_bell", 1, "ビープ音を鳴らす(エラー時など)"},
    {15, "show_flavors", 1, "アイテムの外見も表示する"},
    {16, "run_ignore_stairs", 1, "階段を無視して走る"},
    {17, "run_ignore_doors", 1, "ドアを無視して走る"},
    {18, "run_cut_corners", 1, "角は斜めに走る"},
    {19, "run_use_corners", 1, "角を走っていく"},
    {20, "disturb_move", 1, "どこのモンスターが動いても行動を中止する"},
    {21, "disturb_near", 1, "視界内モンスターが動いたら行動を中止する"},
    {22, "disturb_panel", 1, "画面スクロール時に行動を中止する"},
    {23, "disturb_state", 1, "自分のステータス変化時に行動を中止する"},
    {24, "disturb_minor", 1, "些細なことが起きても行動を中止する"},
    {25, "view_flavors", 1, "アイテムのグラフィックを外見に合わせる"},
    {28, "verify_destroy", 1, "アイテムを破壊するときに確認する"},
    {29, "verify_special", 1, "特別なコマンドを使うときに確認する"},
    {30, "allow_quantity", 1, "数量を選べるようにする"},
    {32, "auto_haggle", 1, "店で値切り交渉をしない"},
    {33, "auto_scum", 0, "階の雰囲気自動選り好み"},
    {36, "expand_look", 1, "「回りを調べる」コマンドを拡張する"},
    {37, "expand_list", 1, "「一覧」コマンドを拡張する"},
    {38, "view_perma_grids", 1, "明るい場所はそのままにする"},
    {39, "view_torch_grids", 0, "明かりで照らした場所はそのままにする"},
    {40, "dungeon_align", 1, "ダンジョン生成時に部屋をそろえる"},
    {41, "dungeon_stair", 1, "階段をつなげてダンジョンを生成する"},
    {42, "flow_by_sound", 0, ""},
    {43, "flow_by_smell", 0, ""},
    {46, "smart_learn", 0, ""},
    {47, "smart_cheat", 0, ""},
    {48, "view_reduce_lite", 0, "走っているときは明かりの半径を減少する"},
    {49, "hidden_player", 0, "走っているときはプレイヤーを隠す"},
    {50, "avoid_abort", 0, "連続コマンドはキー入力で中断しない"},
    {51, "avoid_other", 0, "モンスターの特別な色を使用しない"},
    {52, "flush_failure", 1, "様々なミス発生時に入力をクリアする"},
    {53, "flush_disturb", 0, "行動中止時に入力をクリアする"},
    {55, "fresh_before", 1, "コマンド前に常に入力をクリアする"},
    {56, "fresh_after", 0, "様々なことの後に画面を再描画する"},
    {58, "compress_savefile", 1, "セーブ・ファイル中のメッセージを圧縮する"},
    {59, "hilite_player", 0, "プレイヤーにカーソルを合わせる"},
    {60, "view_yellow_lite", 0, "明かりの範囲を特別な色で表示する"},
    {61, "view_bright_lite", 0, "視界の範囲を特別な色で表示する"},
    {62, "view_granite_lite", 0, "壁を特別な色で表示する(重い)"},
    {63, "view_special_lite", 0, "床を特別な色で表示する(重い)"},
    {64, "easy_open", 0, "方向の入力なしにドアの開閉/罠の解除を行う"},
    {65, "easy_alter", 0, "移動時にドアの開閉/罠の解除を行う"},
    {66, "easy_floor", 0, "床上で重なったアイテムをリストする"},
    {67, "show_piles", 0, "重なったアイテム別の文字・色で表示する"},
    {68, "center_player", 0, "常にプレイヤーを中心に置く(超重い)"},
    {69, "run_avoid_center", 0, "走っている時は中心に置かない"},
    {70, "scroll_target", 0, "目標を選択するときにスクロールする"},
    {71, "auto_more", 0, "自動的に '-続く-' を飛ばす"},
    {72, "smart_monsters", 0, "モンスターはより賢く行動する"},
    {73, "smart_packs", 0, ""},
    {74, "stack_force_pvals", 0, "異なるPVALのアイテムをまとめる"},
    {75, "stack_force_times", 0, "異なる充填時間のアイテムをまとめる"},
    {76, "view_unsafe_grids", 1, "トラップ感知した領域を地図で示す"},
    {77, "room_descriptions", 1, "部屋の様子を表示する"},
    {78, "room_names", 1, "部屋の名前を表示する"},
    {79, "verify_mana", 0, "低マジックポイント時に確認する"},
    {80, "reseed_artifacts", 1, "死亡時にランダムな伝説のアイテムを再生成する"},
    {81, "easy_autos", 0, "全てのアイテムに自動的に銘を刻む"},
    {82, "easy_search", 0, "何もないときに探索を開始する"},
    {83, "variant_save_feats", 1, "新しい地形をセーブファイルに保存する"},
    {84, "view_glowing_lite", 0, "明かりに特別な色を使用する(重い)"},
    {85, "view_surface_lite", 0, "地上の明かりを特別な色で表示する"},
    {86, "variant_study_more", 1, "64以上の呪文を学習する"},
    {87, "show_sidebar", 1, "ステータスをメインウィンドウに表示する"},
    {97, "variant_mushrooms", 1, "Magic mushroom patch"},
    {98, "variant_hit_traps", 1, "モンスターがトラップに引っかかる"},
    {99, "variant_room_info", 1, "特徴のある部屋を生成する"},
    {100, "variant_free_stats", 1, "レベル上昇時に能力値を上昇させる"},
    {101, "variant_fast_kills", 1, "敵を倒した後の残りの攻撃を無駄にしない"},
    {102, "variant_scale_dam", 1, "モンスターの打撃攻撃のダメージを減らす"},
    {103, "variant_scale_hp", 1, "モンスターのヒットポイントを減らす"},
    {104, "variant_pval_stacks", 1, "異なるpvalのアイテムをまとめる(魔法棒/杖)"},
    {105, "variant_oos_summons", 1, "視界外のモンスターが召喚する"},
    {106, "variant_oos_escapes", 1, "視界外のモンスターがテレポートする"},
    {107, "variant_oos_heals", 1, "視界外のモンスターが回復する"},
    {108, "variant_oos_xtra", 1, "視界外のモンスターが怒る"},
    {109, "variant_hurt_feats", 1, "呪文の効果が地形に影響する"},
    {110, "variant_lake_feats", 1, "池や川を生成する"},
    {111, "variant_big_feats", 1, "巨大な池や川を生成する"},
    {112, "variant_new_feats", 1, "トラップ付きドアを生成する"},
    {113, "variant_learn_id", 1, "アイテムの思い出"},
    {114, "variant_guess_id", 1, "アイテムの種類を推定する"},
    {115, "variant_usage_id", 1, "アイテムの使用回数"},
    {116, "variant_great_id", 1, "より詳細な擬似鑑定"},
    {117, "variant_dis_attacks", 1, "モンスターが遠距離攻撃をする"},
    {118, "variant_time_stacks", 1, "異なる充填時間のアイテムをまとめる(ロッド)"},
    {119, "variant_many_rings", 1, "複数の指輪を装備する"},
    {120, "variant_fast_floor", 1, "床上のアイテムは短い時間で使用できる"},
    {121, "variant_fast_equip", 1, "身につけているアイテムは短い時間で使用できる"},
    {122, "variant_belt_slot", 1, "装備にベルトスロットを追加する"},
    {123, "variant_fast_moves", 1, "疲労するかわりに素早く移動できる"},
    {124, "variant_unsummon", 1, "モンスターの召喚能力を制限する"},
    {125, "variant_friendly", 0, "友好的なユニーク・モンスターを生成する"},
    {126, "variant_more_spells", 1, "呪文の種類を256種類以上にする"},
    {127, "variant_drop_body", 1, "モンスターが死体を落とす"},
    {128, "birth_point_based", 0, "初期: ポイントによるステータス設定を行う"},
    {129, "birth_auto_roller", 0, "初期: ステータスの最小値を設定可能にする"},
    {130, "birth_maximize", 1, "初期: 種族/職業ボーナスの効果を最大化する"},
    {131, "birth_preserve", 1, "初期: レベル移動時に伝説のアイテムを保存する"},
    {132, "birth_ironman", 0, "初期: [鉄人]帰還と上り階段なし"},
    {133, "birth_no_stores", 0, "初期: [鉄人]店/自宅を使用しない"},
    {134, "birth_no_artifacts", 0, "初期: [鉄人]伝説のアイテムを生成しない"},
    {135, "birth_rand_artifacts", 0, "初期: 伝説のアイテムの能力を乱数で決める(beta)"},
    {136, "birth_campaign", 0, "初期: 指輪物語キャンペーンをプレイする"},
    {137, "birth_no_stacking", 0, "初期: 床上に複数のアイテムを置けない"},
    {160, "cheat_peek", 0, "詐欺: アイテムの生成をのぞき見る"},
    {161, "cheat_hear", 0, "詐欺: モンスターの生成をのぞき見る"},
    {162, "cheat_room", 0, "詐欺: ダンジョンの生成をのぞき見る"},
    {163, "cheat_xtra", 0, "詐欺: その他の事をのぞき見る"},
    {164, "cheat_know", 0, "詐欺: 完全なモンスターの思い出を知る"},
    {165, "cheat_live", 0, "詐欺: 死を回避することを可能にする"},
    {166, "cheat_lore", 0, "詐欺: 完全な伝説/名のあるアイテム情報を知る"},
    {167, "cheat_auto", 0, "詐欺: 既知でないアイテムにも自動的に銘を刻む"},
    {192, "adult_point_based", 0, "Adult: ポイントによるステータス設定を行う"},
    {193, "adult_auto_roller", 0, "Adult: ステータスの最小値を設定可能にする"},
    {194, "adult_maximize", 1, "Adult: 種族/職業ボーナスの効果を最大化する"},
    {195, "adult_preserve", 1, "Adult: レベル移動時に伝説のアイテムを保存する"},
    {196, "adult_ironman", 0, "Adult: [鉄人]帰還と上り階段なし"},
    {197, "adult_no_stores", 0, "Adult: [鉄人]店/自宅を使用しない"},
    {198, "adult_no_artifacts", 0, "Adult: [鉄人]伝説のアイテムを生成しない"},
    {199, "adult_rand_artifacts", 0, "Adult: 伝説のアイテムの能力を乱数で決める(beta)"},
    {200, "adult_campaign", 0, "Adult: 指輪物語キャンペーンをプレイする"},
    {201, "adult_no_stacking", 0, "Adult: 床上に複数のアイテムを置けない"},
    {224, "score_peek", 0, "得点: アイテムの生成をのぞき見る"},
    {225, "score_hear", 0, "得点: モンスターの生成をのぞき見る"},
    {226, "score_room", 0, "得点: ダンジョンの生成をのぞき見る"},
    {227, "score_xtra", 0, "得点: その他の事をのぞき見る"},
    {228, "score_know", 0, "得点: 完全なモンスターの思い出を知る"},
    {229, "score_live", 0, "得点: 死を回避することを可能にする"},
    {230, "score_lore", 0, "得点: 完全な伝説/名のあるアイテム情報を知る"},
    {231, "score_auto", 0, "得点: 既知でないアイテムにも自動的に銘を刻む"},
};

// Fills a table with the empty value, then lets pick copy one field of each row to the place given
// by the row's number. Callers name T themselves, because nullptr or a plain 0 would otherwise
// deduce the wrong element type.
template <typename T, typename Pick>
constexpr std::array<T, OPTION_COUNT> spread_by_number(T empty, Pick pick)
{
    std::array<T, OPTION_COUNT> table{};
    // This is what the gaps keep: after the loop entry 27 still holds the empty value, while entry
    // 28 holds the field picked from verify_destroy.
    table.fill(empty);
    for (const option_entry& entry : option_entries) table[entry.number] = pick(entry);
    return table;
}

}  // namespace

// constinit has the table ready before any code runs, so other files' static initialisers can read
// it in any order. Test an entry for null before comparing it, as find_named_option does.
constinit const std::array<const char*, OPTION_COUNT> option_names =
    spread_by_number<const char*>(nullptr, [](const option_entry& entry) { return entry.name; });

// The nulls fall on the same numbers as in option_names, because both tables come from the same
// rows and no row holds a null.
constinit const std::array<const char*, OPTION_COUNT> option_descriptions =
    spread_by_number<const char*>(nullptr,
                                  [](const option_entry& entry) { return entry.description; });

// Gaps are 0 too, so a 0 here does not tell an option that starts off from a number without a row;
// option_names does.
constinit const std::array<std::uint8_t, OPTION_COUNT> option_defaults =
    spread_by_number<std::uint8_t>(0,
                                   [](const option_entry& entry) { return entry.default_value; });

// Defined for this one table and undefined right after it, so the single letter cannot clash with
// later code.
#define E OPTION_PAGE_END
// The fillers stand after the last option of a row. The fifth row uses all 20 places and has no
// filler, so a loop over a page must stop at OPTION_PAGE_SIZE as well as at OPTION_PAGE_END. Every
// number listed needs a row in option_entries, or its name and description are null. The five
// options with an empty description (42, 43, 46, 47 and 73) are on no page.
const std::uint8_t option_pages[OPTION_PAGE_COUNT][OPTION_PAGE_SIZE] = {
    {0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 64, 65, 66, 70, 74, 75, 81, 82, E, E},
    {16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30, 71, 79, E, E, E, E, E, E},
    {32, 33, 36, 37, 38, 39, 40, 41, 72, 76, 80, E, E, E, E, E, E, E, E, E},
    {48, 49, 50, 51, 52, 53, 55, 56, 58, E, E, E, E, E, E, E, E, E, E, E},
    {87, 7, 10, 11, 12, 13, 15, 25, 59, 60, 61, 62, 63, 84, 85, 68, 69, 67, 78, 77},
    {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, E, E, E, E, E, E, E, E, E, E},
    {160, 161, 162, 163, 164, 165, 166, 167, E, E, E, E, E, E, E, E, E, E, E, E},
};
#undef E

// Matched to option_pages by position: index 6 is the cheat title and row 6 lists options 160 to
// 167. Moving a page means moving its entry in both tables.
const char* const option_page_titles[OPTION_PAGE_COUNT] = {
    "インターフェイス・オプション",
    "行動中止関係のオプション",
    "ゲームプレイ・オプション",
    "効率化オプション",
    "表示オプション",
    "初期オプション",
    "詐欺オプション",
};

// The position is the bit number, so the nulls at 4, 5, 12 and 13 hold places open. Removing the
// one at 4 would move the message window from bit 6 to bit 5 and change the meaning of flags
// already set.
const char* const window_flag_names[WINDOW_FLAG_COUNT] = {
    "持ち物/装備一覧",
    "装備/持ち物一覧",
    "キャラクタ情報(基本)",
    "キャラクタ情報(特別)",
    nullptr,
    nullptr,
    "メッセージ",
    "ダンジョン全体図",
    "モンスターの思い出",
    "アイテムの詳細",
    "部屋の様子",
    "記念撮影",
    nullptr,
    nullptr,
    "ゾルム・メッセージ",
    "ゾルム・ステータス",
};
