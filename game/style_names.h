#pragma once

// The names of the 32 weapon styles: the English name (the help anchor of
// the style choice) and the label the choice screen shows.
struct style_name {
    const char* english;
    const char* label;
};

inline constexpr int STYLE_NAME_COUNT = 32;
inline constexpr style_name style_names[STYLE_NAME_COUNT] = {
    {"None", "なし"},
    {"Unarmed", "素手"},
    {"One-Handed", "片手武器"},
    {"Two-Handed", "両手武器"},
    {"Weapon and Shield", "武器と盾"},
    {"Two-Weapon", "二刀流"},
    {"Hafted", "鈍器"},
    {"Sword", "刀剣"},
    {"Polearm", "長柄"},
    {"Thrown", "投擲"},
    {"Sling", "投石紐"},
    {"Bow", "弓"},
    {"Crossbow", "弩"},
    {"Backstab", "奇襲"},
    {"Magic Book", "魔法書"},
    {"Prayer Book", "祈祷書"},
    {"Song Book", "歌集"},
    {"Instrument", "楽器"},
    {"Potion", "薬"},
    {"Scroll", "巻物"},
    {"Amulet", "護符"},
    {"Ring", "指輪"},
    {"Wand", "魔法棒"},
    {"Staff", "杖"},
    {"Slay Orc", "オーク狩り"},
    {"Slay Troll", "トロル狩り"},
    {"Slay Giant", "巨人狩り"},
    {"Slay Dragon", "竜殺し"},
    {"Slay Evil", "破邪"},
    {"Slay Undead", "死者祓い"},
    {"Slay Animal", "獣狩り"},
    {"Slay Demon", "悪魔祓い"},
};
