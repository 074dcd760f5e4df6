/*
 * Maps an object class to its Japanese name by a linear search through a constant table.
 */
#include "objects/item_class_names.h"

namespace {

struct class_name_row {
    int tval;
    const char* name;
};

// The first row with the tval wins.
constexpr class_name_row class_names[] = {
    {23, "剣"},
    {22, "長柄武器"},
    {21, "鈍器"},
    {19, "飛び道具"},
    {17, "矢"},
    {18, "クロスボウの矢"},
    {16, "スリングの弾"},
    {34, "盾"},
    {33, "冠"},
    {32, "兜"},
    {31, "籠手"},
    {30, "ブーツ"},
    {35, "クローク"},
    {38, "ドラゴン・スケイルメイル"},
    {37, "ハード・アーマー"},
    {36, "ソフト・アーマー"},
    {45, "指輪"},
    {40, "アミュレット"},
    {39, "光源"},
    {75, "薬"},
    {70, "巻物"},
    {65, "魔法棒"},
    {55, "杖"},
    {66, "ロッド"},
    {2, "入れ物"},
    {11, "像"},
    {6, "死体"},
    {91, "祈祷書"},
    {90, "魔法書"},
    {92, "歌集"},
    {24, "楽器"},
    {93, "ルーン石"},
    {72, "地図"},
    {5, "スパイク"},
    {20, "採掘道具"},
    {80, "食料"},
    {77, "油ビン"},
    {12, "人形"},
    {1, "骨"},
    {9, "卵"},
};

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed. Callers have to
// test for null; the item description, for one, then leaves out its weight sentence.
const char* item_class_name(int tval)
{
    for (const class_name_row& row : class_names)
        if (row.tval == tval) return row.name;
    return nullptr;
}
