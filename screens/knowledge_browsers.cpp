/*
 * Shows full-screen lists of the artifacts, monsters, egos, item kinds and terrain the player
 * knows, with groups on the left and entries on the right. run_browser drives all five: it keeps
 * the groups in which collect_entries finds something, then loops over drawing, reading a key and
 * changing the browser state. The browser_kind passed to the helpers picks the tables, columns and
 * keys. Glyph and inscription edits write straight into the definition tables through pointers
 * from entry_glyph and inscription_of, so they outlast the screen. Keys are tried in a fixed
 * order, the glyph editor first and the inscription keys last.
 */
#include "screens/knowledge_browsers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/display_modes.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/terrain_flags.h"
#include "monsters/monster_recall.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "player/direction_prompt.h"
#include "player/pending_changes.h"
#include "player/sub_windows.h"
#include "screens/glyph_editor.h"
#include "screens/inscription_dump.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// The number is the tval that listed and ego_in_group compare with. Row order is screen order, and
// browser::groups stores row numbers of this table. Fewer rows than the declared count would leave
// zero-filled ones with a null name.
const object_knowledge_group object_knowledge_groups[OBJECT_KNOWLEDGE_GROUP_COUNT] = {
    {"剣", 23},         {"長柄武器", 22},     {"鈍器", 21},
    {"飛び道具", 19},   {"矢", 17},           {"クロスボウの矢", 18},
    {"スリングの弾", 16}, {"盾", 34},         {"冠", 33},
    {"兜", 32},         {"籠手", 31},         {"ブーツ", 30},
    {"クローク", 35},   {"ドラゴン・スケイルメイル", 38}, {"ハード・アーマー", 37},
    {"ソフト・アーマー", 36}, {"指輪", 45},   {"アミュレット", 40},
    {"光源", 39},       {"薬", 75},           {"巻物", 70},
    {"魔法棒", 65},     {"杖", 55},           {"ロッド", 66},
    {"祈祷書", 91},     {"魔法書", 90},       {"歌集", 92},
    {"楽器", 24},       {"ルーン石", 93},     {"地図", 72},
    {"スパイク", 5},    {"採掘道具", 20},     {"食料", 80},
    {"油ビン", 77},     {"入れ物", 2},        {"人形", 12},
    {"像", 11},         {"骨", 1},            {"死体", 6},
    {"卵", 9},          {"体皮", 8},          {"がらくた", 3},
};

// Each string is a set of default symbols, any one of which puts a race in the group: "ADd" takes
// races with A, D or d. The null set marks the row filled by the unique flag instead, so a unique
// is listed there and again under its letter.
const monster_knowledge_group monster_knowledge_groups[MONSTER_KNOWLEDGE_GROUP_COUNT] = {
    {"ユニーク", nullptr},
    {"両生類/魚", "F"},
    {"アリ", "a"},
    {"コウモリ", "b"},
    {"鳥", "B"},
    {"イヌ科の動物", "C"},
    {"ムカデ", "c"},
    {"デーモン", "Uu"},
    {"ドラゴン", "ADd"},
    {"エレメンタル", "E"},
    {"エルフ", "l"},
    {"アイ/ビホルダー", "e"},
    {"ネコ科の動物", "f"},
    {"ゴースト", "G"},
    {"ジャイアント", "P"},
    {"ゴブリン", "k"},
    {"ゴーレム", "g"},
    {"ハーピー/雑種", "H"},
    {"ホビット/ドワーフ", "h"},
    {"ヒドラ", "y"},
    {"ベトベト", "i"},
    {"虫", "I"},
    {"ゼリー", "j"},
    {"キラービートル", "K"},
    {"リッチ", "M"},
    {"マイア", "L"},
    {"ミミック", "$!?=.|~[]"},
    {"モルド", "m"},
    {"キノコ", ","},
    {"ナーガ", "n"},
    {"Nightsbane", "N"},
    {"オーガ", "O"},
    {"オーク", "o"},
    {"人間", "pqt"},
    {"四足獣", "Q"},
    {"爬虫類", "R"},
    {"ネズミ", "r"},
    {"サソリ/蜘蛛", "S"},
    {"スケルトン", "s"},
    {"ヘビ", "J"},
    {"トロル", "T"},
    {"バンパイア", "V"},
    {"ボルテックス", "v"},
    {"ワイト/レイス", "W"},
    {"イモムシ", "w"},
    {"ゾーン/ザレン", "X"},
    {"イエティ", "Y"},
    {"ハウンド", "Z"},
    {"ゾンビ", "z"},
};

// Membership is by terrain flag, so a terrain that carries several of these flags appears in
// several groups.
const terrain_knowledge_group terrain_knowledge_groups[TERRAIN_KNOWLEDGE_GROUP_COUNT] = {
    {"床", TF_FLOOR},         {"トラップ", TF_TRAP},     {"ドア", TF_DOOR},
    {"階段", TF_STAIRS},      {"壁", TF_WALL},           {"ストリーマー", TF_STREAMER},
    {"店", TF_ENTER},         {"箱", TF_CHEST},          {"家具", TF_ALLOC},
    {"橋", TF_BRIDGED},       {"水", TF_WATER},          {"溶岩", TF_LAVA},
    {"氷", TF_ICE},           {"酸", TF_ACID},           {"油", TF_OIL},
    {"裂け目", TF_CHASM},     {"砂・土", TF_CAN_DIG},    {"地面", TF_GROUND},
    {"樹木/植物", TF_LIVING}, {"荒野", TF_OUTSIDE},
};

namespace {

// The edit buffer with its terminating zero; the text itself holds at most 79 bytes.
constexpr int INSCRIPTION_FIELD = 80;
constexpr int INSCRIPTION_MAX_BYTES = 79;

// The values index texts_of, so a new kind needs its row there at the same position as well as a
// case in the switches below.
enum browser_kind { BROWSE_ARTIFACTS, BROWSE_MONSTERS, BROWSE_EGOS, BROWSE_KINDS, BROWSE_TERRAIN };

struct browser_texts {
    const char* title;
    const char* nothing_known;
    // Stands over the glyph column that draw_entry fills, so the column given here and the fixed
    // ones there have to be moved together.
    const char* glyph_heading;  // null: none
    int glyph_heading_column;
};

const browser_texts texts_of[5] = {
    {"知識 - 伝説のアイテム", "既知の伝説のアイテムはありません。", nullptr, 0},
    {"知識 - モンスター", "既知のモンスターはいません。", "文字 殺害数", 67},
    {"知識 - 名のあるアイテム", "既知の名のあるアイテムはありません。", "文字", 75},
    {"知識 - アイテム", "既知のアイテムはありません。", "文字", 75},
    {"表示 - 地形", "既知の地形はありません。", "文字", 67},
};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// The exclusive upper bound for entry indices. It is 0 while the limits or the table itself are
// absent; listed and entry_name index the tables with no null test of their own and rely on that.
int count_of(browser_kind kind)
{
    if (limits_record == nullptr) return 0;
    switch (kind) {
    case BROWSE_ARTIFACTS:
        return artifact_defs != nullptr ? limits_record->artifact_count : 0;
    case BROWSE_MONSTERS:
        return monster_defs != nullptr ? limits_record->race_count : 0;
    case BROWSE_EGOS:
        return ego_item_defs != nullptr ? limits_record->ego_count : 0;
    case BROWSE_KINDS:
        return object_defs != nullptr ? limits_record->kind_count : 0;
    case BROWSE_TERRAIN:
        return terrain_defs != nullptr ? limits_record->terrain_count : 0;
    }
    return 0;
}

// Artifacts, egos and kinds share the object groups, here and in group_name_of, through the
// default case.
int group_count_of(browser_kind kind)
{
    switch (kind) {
    case BROWSE_MONSTERS:
        return MONSTER_KNOWLEDGE_GROUP_COUNT;
    case BROWSE_TERRAIN:
        return TERRAIN_KNOWLEDGE_GROUP_COUNT;
    default:
        return OBJECT_KNOWLEDGE_GROUP_COUNT;
    }
}

const char* group_name_of(browser_kind kind, int group)
{
    switch (kind) {
    case BROWSE_MONSTERS:
        return monster_knowledge_groups[group].name;
    case BROWSE_TERRAIN:
        return terrain_knowledge_groups[group].name;
    default:
        return object_knowledge_groups[group].name;
    }
}

// An artifact that the character carries or that lies on the level without
// being known for what it is.
bool artifact_hidden(int artifact)
{
    // Slots with kind 0 are empty and are skipped, as their other fields mean nothing.
    for (const item& object : carried_items) {
        if (object.kind != 0 && object.name1 == artifact && !item_known(object)) return true;
    }
    if (item_list == nullptr) return false;
    // Level items start at slot 1, and item_list_top is one past the last slot to look at.
    for (int i = 1; i < item_list_top; i++) {
        const item& object = item_list[i];
        if (object.kind != 0 && object.name1 == artifact && !item_known(object)) return true;
    }
    return false;
}

// Matches default_symbol rather than the displayed symbol, so a glyph changed in the editor does
// not move the race to another group.
bool race_in_group(const monster_def& race, int group)
{
    const char* symbols = monster_knowledge_groups[group].symbols;
    if (symbols == nullptr) return (race.flags1 & RF1_UNIQUE) != 0;
    // strchr also finds the terminating zero of the string, so without the test a race with symbol
    // 0 would match every set.
    return race.default_symbol != 0 && std::strchr(symbols, race.default_symbol) != nullptr;
}

// An ego may name a tval in each of its range slots and so belong to several groups; a slot with
// tval 0 is unused.
bool ego_in_group(const ego_item_def& ego, int tval)
{
    for (int s = 0; s < ego_kind_range_slots; s++) {
        if (ego.kind_tval[s] != 0 && ego.kind_tval[s] == tval) return true;
    }
    return false;
}

// Decides whether an entry belongs to the group and is known to the player. Group and name tests
// come first and hold even with the cheat options, which waive only the knowledge part.
bool listed(browser_kind kind, int index, int group)
{
    bool cheat_lore = option_on(OPT_cheat_lore);
    switch (kind) {
    case BROWSE_ARTIFACTS: {
        const artifact_def& artifact = artifact_defs[index];
        if (artifact.name == 0 || artifact.tval != object_knowledge_groups[group].tval) return false;
        if (cheat_lore) return true;
        // Being created is not enough: an artifact still unidentified in the pack or on the floor
        // would be given away by appearing in the list.
        return artifact.created != 0 && !artifact_hidden(index);
    }
    case BROWSE_MONSTERS: {
        const monster_def& race = monster_defs[index];
        if (race.name == 0 || !race_in_group(race, group)) return false;
        // Monsters answer to cheat_know, the item lists to cheat_lore. Without it a race needs at
        // least one recorded sighting.
        if (option_on(OPT_cheat_know)) return true;
        const race_lore* lore = lore_of(index);
        return lore != nullptr && lore->sightings != 0;
    }
    case BROWSE_EGOS: {
        const ego_item_def& ego = ego_item_defs[index];
        if (ego.name == 0 || !ego_in_group(ego, object_knowledge_groups[group].tval)) return false;
        return ego.seen != 0 || cheat_lore;
    }
    case BROWSE_KINDS: {
        const object_def& kind_def = object_defs[index];
        if (kind_def.name == 0 || kind_def.tval != object_knowledge_groups[group].tval) return false;
        // Kinds with this flag stay out even under cheat_lore, since the test comes before it.
        if (kind_def.flags3 & FLAG3_INSTA_ART) return false;
        // A flavored kind is listed before the player is aware of it; collect_entries then ranks
        // it last and draw_entry gives it another colour.
        return kind_def.aware != 0 || kind_def.flavor != 0 || cheat_lore;
    }
    case BROWSE_TERRAIN: {
        const terrain_def& terrain = terrain_defs[index];
        // A terrain whose mimic is another index is left out; only those that stand for themselves
        // are listed.
        if (terrain.name == 0 || terrain.mimic != index) return false;
        return terrain_has(index, terrain_knowledge_groups[group].flag);
    }
    }
    return false;
}

// Used both as the sort key and as the text on screen, so the order always agrees with what is
// shown. An artifact item that can't be made gives an empty name, which sorts first.
std::string entry_name(browser_kind kind, int index)
{
    switch (kind) {
    case BROWSE_ARTIFACTS: {
        // Artifacts have no plain name to copy here, so a temporary item is built from the
        // definition and named as a known one.
        item object{};
        if (!make_artifact_item(object, index)) return "";
        char name[ITEM_NAME_SIZE];
        build_known_item_name(name, sizeof name, object, false, 0);
        return name;
    }
    case BROWSE_MONSTERS:
        return monster_names + monster_defs[index].display_name;
    case BROWSE_EGOS:
        return ego_item_names + ego_item_defs[index].display_name;
    case BROWSE_KINDS: {
        char name[ITEM_NAME_SIZE];
        copy_kind_display_name(name, sizeof name, index);
        return name;
    }
    case BROWSE_TERRAIN:
        return terrain_names + terrain_defs[index].display_name;
    }
    return "";
}

// The known entries of a group, by name; kinds the player is aware of come
// before unaware flavored ones.
std::vector<int> collect_entries(browser_kind kind, int group)
{
    struct keyed {
        int rank;
        std::string name;
        int index;
    };
    std::vector<keyed> found;
    int count = count_of(kind);
    // Index 0 is passed over, which lets prompt_of use 0 for "nothing selected".
    for (int i = 1; i < count; i++) {
        if (!listed(kind, i, group)) continue;
        int rank = 0;
        if (kind == BROWSE_KINDS && !object_defs[i].aware && object_defs[i].flavor != 0) rank = 1;
        found.push_back({rank, entry_name(kind, i), i});
    }
    // Names compare byte by byte, and the stable sort keeps entries of equal name in index order.
    // Example: unaware "A" and aware "B" come out as B, A, because rank 1 goes after rank 0.
    std::stable_sort(found.begin(), found.end(), [](const keyed& a, const keyed& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    std::vector<int> entries;
    for (const keyed& k : found) entries.push_back(k.index);
    return entries;
}

// The gate for entry_glyph: kinds not named here have no case of their own there.
bool has_visual_editor(browser_kind kind)
{
    return kind == BROWSE_MONSTERS || kind == BROWSE_KINDS || kind == BROWSE_TERRAIN;
}

bool has_inscriptions(browser_kind kind)
{
    return kind == BROWSE_EGOS || kind == BROWSE_KINDS;
}

// The glyph a kind shows and the editor changes: its flavor's while the
// flavor is what the player sees.
void kind_glyph(object_def& kind, std::uint8_t** colour, std::uint8_t** symbol)
{
    if (kind.flavor != 0 && flavor_defs != nullptr &&
        !(kind.aware && !option_on(OPT_view_flavors))) {
        *colour = &flavor_defs[kind.flavor].colour;
        *symbol = &flavor_defs[kind.flavor].symbol;
        return;
    }
    *colour = &kind.colour;
    *symbol = &kind.symbol;
}

// Call it only for kinds with a visual editor: an artifact or ego index would fall into the
// default case and address an unrelated terrain.
void entry_glyph(browser_kind kind, int index, std::uint8_t** colour, std::uint8_t** symbol)
{
    switch (kind) {
    case BROWSE_MONSTERS:
        *colour = &monster_defs[index].colour;
        *symbol = &monster_defs[index].symbol;
        return;
    case BROWSE_KINDS:
        kind_glyph(object_defs[index], colour, symbol);
        return;
    default:
        *colour = &terrain_defs[index].colour;
        *symbol = &terrain_defs[index].symbol;
        return;
    }
}

// Valid only where has_inscriptions is true; any kind but egos is looked up among the object
// kinds. The value is an interned string number, 0 for none.
std::uint16_t* inscription_of(browser_kind kind, int index)
{
    return kind == BROWSE_EGOS ? &ego_item_defs[index].inscription
                               : &object_defs[index].inscription;
}

void draw_glyph(int column, int row, int colour, int symbol)
{
    put_char(column, row, colour, symbol);
    if (big_tile) draw_tile_extension(column, row, colour, symbol);
}

void put_number_at(const char* format, int value, std::uint8_t colour, int row, int column)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    put_coloured_text_at(colour, text, row, column);
}

// Writes the glyph as numbers while the editor is active. With the tile bit clear both parts are
// hexadecimal, so colour 1 with '#' reads "01/23"; with it set the symbol is decimal.
void put_glyph_code(std::uint8_t colour, std::uint8_t symbol, int row, int column)
{
    char text[32];
    if (colour & GLYPH_TILE_BIT)
        std::snprintf(text, sizeof text, "%02x/%d", colour, symbol);
    else
        std::snprintf(text, sizeof text, "%02x/%02x", colour, symbol);
    put_text_at(text, row, column);
}

// Lit and dark variants of a terrain glyph that changes with the light.
void draw_light_variants(const terrain_def& terrain, int row, int column)
{
    int colour = terrain.colour;
    int symbol = terrain.symbol;
    int lit_colour = colour, lit_symbol = symbol, dark_colour = colour, dark_symbol = symbol;
    if (colour & GLYPH_TILE_BIT) {
        lit_symbol = (graphics_mode_active == 3 || graphics_mode_active == 4) ? symbol - 1
                                                                             : symbol + 2;
        dark_symbol = symbol + 1;
    } else {
        // The mask keeps the index within 0 to 15.
        lit_colour = torch_colours[colour & 15];
        dark_colour = dim_colours[colour & 15];
    }
    // A big tile takes two columns, so everything after a glyph moves on by step. From column 70
    // with step 1 the parts stand at 70, 71, 72, 73 and 74; from 71 with step 2 at 71, 72, 74, 75
    // and 77.
    int step = big_tile ? 2 : 1;
    put_text_at("(", row, column);
    draw_glyph(column + 1, row, lit_colour, static_cast<std::uint8_t>(lit_symbol));
    put_text_at("/", row, column + 1 + step);
    draw_glyph(column + 2 + step, row, dark_colour, static_cast<std::uint8_t>(dark_symbol));
    put_text_at(")", row, column + 2 + 2 * step);
}

// State of one open list. groups and entries are both non-empty once run_browser enters its loop,
// and group and entry are positions in those vectors, not table indices: the table row is
// groups[group], the definition index entries[entry].
struct browser {
    browser_kind kind;
    std::vector<int> groups;  // group table rows with something known
    std::vector<int> entries;
    int column;  // 0 groups, 1 entries
    int group;
    int group_top;
    int entry;
    int entry_top;
    // Byte length of the longest name among the groups shown; the dividing bar stands one column
    // after it and the entries start three after it.
    int name_width;
    visual_edit_state visual;
    // Last inscription given or picked up, 0 for none. It survives moves between entries and
    // groups, which is how '\\' copies it from one entry to another.
    int remembered_inscription;
};

// Prints one entry on the given row; names start after the group column, while everything to their
// right stands at fixed columns. The wizard index and the glyph code share column 60, and the code
// wins while the editor is active.
void draw_entry(browser& b, int index, int row, bool selected)
{
    int column = b.name_width + 3;
    bool wizard = player.wizard != 0;
    std::string name = entry_name(b.kind, index);
    switch (b.kind) {
    case BROWSE_ARTIFACTS:
        put_coloured_text_at(selected ? 14 : 1, name.c_str(), row, column);
        if (wizard) put_number_at("%d", index, 1, row, 60);
        break;
    case BROWSE_MONSTERS: {
        const monster_def& race = monster_defs[index];
        put_coloured_text_at(selected ? 14 : 1, name.c_str(), row, column);
        if (wizard) put_number_at("%d", index, 1, row, 60);
        draw_glyph(70, row, race.colour, race.symbol);
        if (race.flags1 & RF1_UNIQUE) {
            // For a unique, max_alive other than 0 means alive, and the word takes the place of
            // the kill count other races show.
            put_coloured_text_at(1, race.max_alive != 0 ? " 生存" : " 死亡", row, 73);
        } else {
            const race_lore* lore = lore_of(index);
            put_number_at("%5d", lore != nullptr ? lore->kills_this_life : 0, 1, row, 73);
        }
        break;
    }
    case BROWSE_EGOS: {
        const ego_item_def& ego = ego_item_defs[index];
        // Selection and knowledge together pick the colour: 14 or 1 for a seen ego, 6 or 2 for an
        // unseen one that cheat_lore lists. Kinds use the same four with aware in place of seen.
        std::uint8_t colour = selected ? (ego.seen ? 14 : 6) : (ego.seen ? 1 : 2);
        put_coloured_text_at(colour, name.c_str(), row, column);
        if (wizard) put_number_at("%d", index, 1, row, 60);
        if (ego.inscription != 0)
            put_coloured_text_at(11, get_interned_string(ego.inscription), row, 65);
        break;
    }
    case BROWSE_KINDS: {
        object_def& kind = object_defs[index];
        std::uint8_t colour = selected ? (kind.aware ? 14 : 6) : (kind.aware ? 1 : 2);
        put_coloured_text_at(colour, name.c_str(), row, column);
        std::uint8_t* glyph_colour;
        std::uint8_t* glyph_symbol;
        kind_glyph(kind, &glyph_colour, &glyph_symbol);
        if (b.visual.active)
            put_glyph_code(*glyph_colour, *glyph_symbol, row, 60);
        else if (wizard)
            put_number_at("%d", index, 1, row, 60);
        // The inscription stays hidden on a flavored kind the player is not aware of.
        if ((kind.aware || kind.flavor == 0) && kind.inscription != 0)
            put_coloured_text_at(11, get_interned_string(kind.inscription), row, 65);
        // Such a kind is listed only through cheat_lore, so its glyph is blanked unless the player
        // is a wizard.
        if (!kind.aware && kind.flavor == 0 && !wizard)
            draw_glyph(76, row, 0, ' ');
        else
            draw_glyph(76, row, *glyph_colour, *glyph_symbol);
        break;
    }
    case BROWSE_TERRAIN: {
        const terrain_def& terrain = terrain_defs[index];
        put_coloured_text_at(selected ? 14 : 1, name.c_str(), row, column);
        if (b.visual.active)
            put_glyph_code(terrain.colour, terrain.symbol, row, 60);
        else if (wizard)
            put_number_at("%d", index, 1, row, 60);
        draw_glyph(68, row, terrain.colour, terrain.symbol);
        int variants = big_tile ? 71 : 70;
        if (terrain.flags2 & terrain_attr_lite_bit)
            draw_light_variants(terrain, row, variants);
        else
            put_text_at("       ", row, variants);
        break;
    }
    }
}

// Builds the bottom line from what the keys would do now. The '\\' hint appears only if an
// inscription is remembered or the selected entry has one to pick up.
std::string prompt_of(const browser& b)
{
    std::string prompt;
    const char* visual = b.visual.active ? ", ENTERで決定" : nullptr;
    int selected = b.entries.empty() ? 0 : b.entries[b.entry];
    const char* inscription = "";
    if (has_inscriptions(b.kind)) {
        if (b.remembered_inscription != 0)
            inscription = ", '\\'で銘を刻みなおす";
        else if (selected != 0 && *inscription_of(b.kind, selected) != 0)
            inscription = b.kind == BROWSE_EGOS ? ", '\\', " : ", '\\'";
    }
    switch (b.kind) {
    case BROWSE_ARTIFACTS:
        return "<dir>, ENTER で思い出を見る, ESC";
    case BROWSE_MONSTERS:
        prompt = "<dir>, 'r'で思い出を見る";
        prompt += visual ? visual : ", 'v'でシンボル変更";
        prompt += glyph_clipboard_prompt();
        prompt += ", ESC";
        return prompt;
    case BROWSE_EGOS:
        prompt = "<方向>, 'r'で思い出, '{', '}'";
        prompt += inscription;
        prompt += ", ESC, 'k', 'g', ...";
        return prompt;
    case BROWSE_KINDS:
        prompt = "<方向>, 'r'で思い出";
        prompt += visual ? visual : ", 'vでシンボル変更";
        prompt += glyph_clipboard_prompt();
        prompt += ", '{', '}'";
        prompt += inscription;
        prompt += ", ESC, 'k', 'g', ...";
        return prompt;
    case BROWSE_TERRAIN:
        prompt = "<方向>";
        prompt += visual ? visual : ", 'v'でシンボル変更, 'a'で";
        prompt += glyph_clipboard_prompt();
        prompt += ", ESC";
        return prompt;
    }
    return prompt;
}

// Lines available for entries: six above them for title and headings, and two below, the last
// holding the prompt. A 24-line terminal gives 16 rows, 6 to 21. At least 1 is returned, so the
// scrolling has a row to work with on a tiny terminal.
int visible_rows_of_browser()
{
    int height = active_terminal != nullptr ? active_terminal->height : 24;
    return std::max(height - 8, 1);
}

// Keeps the selected row in view, moving the top row just enough.
void scroll_just_enough(int selected, int& top, int rows)
{
    if (selected < top) top = selected;
    // With 16 rows and top 0, selecting row 16 gives top 1, so the new row is the last one
    // visible.
    if (selected >= top + rows) top = selected - rows + 1;
    top = std::max(top, 0);
}

// Keeps the selected row in view by half pages, never past the last full
// page.
void scroll_by_half_pages(int selected, int& top, int rows, int count)
{
    // At least 1, or the loops below would never end with a single row.
    int step = std::max(rows / 2, 1);
    while (selected < top) top -= step;
    while (selected >= top + rows) top += step;
    // With 16 rows and 20 entries, selecting entry 16 moves top from 0 to 8, and the clamp brings
    // it back to 4, so the last page is full and shows entries 4 to 19.
    top = std::clamp(top, 0, std::max(count - rows, 0));
}

// Takes a position in b.groups and resets the cursor to the top. The entries are collected anew
// each time; since the group was kept for having some, b.entries[b.entry] stays valid afterwards.
void select_group(browser& b, int group)
{
    b.group = group;
    b.entries = collect_entries(b.kind, b.groups[group]);
    b.entry = 0;
    b.entry_top = 0;
}

void move_browser_cursor(browser& b, int direction, int rows)
{
    int dx = direction_dx[direction];
    int dy = direction_dy[direction];
    int group = b.group;
    // Right-hand diagonals page by a screenful within the current column. Left-hand ones fail this
    // test and fall to the next branch, which only changes column. The clamps need non-empty
    // lists, as an upper bound of -1 would lie below the lower one.
    if (dx == 1 && dy != 0) {
        if (b.column == 1)
            b.entry = std::clamp(b.entry + rows * dy, 0, static_cast<int>(b.entries.size()) - 1);
        else
            group = std::clamp(group + rows * dy, 0, static_cast<int>(b.groups.size()) - 1);
    } else if (dx != 0) {
        b.column = dx > 0 ? 1 : 0;
    } else if (dy != 0) {
        if (b.column == 1)
            b.entry = std::clamp(b.entry + dy, 0, static_cast<int>(b.entries.size()) - 1);
        else
            group = std::clamp(group + dy, 0, static_cast<int>(b.groups.size()) - 1);
    }
    // The group is reloaded only on a real change; at either end of the list the clamp returns the
    // same group and the entry cursor is kept.
    if (group != b.group) select_group(b, group);
}

// Makes the selected entry the subject of the recall display and lets pending changes be carried
// out at once, before the browser draws. Egos and terrain have nothing to track and return early.
void show_recall_of_entry(browser_kind kind, int index)
{
    switch (kind) {
    case BROWSE_ARTIFACTS:
        set_recall_artifact(index);
        break;
    case BROWSE_KINDS:
        set_recall_object_kind(index);
        break;
    case BROWSE_MONSTERS:
        track_monster_race(index);
        break;
    default:
        return;
    }
    handle_pending_changes();
}

// Clears and redraws the whole screen for each key. It also adjusts group_top and entry_top, so
// the scrolling happens here and not when the cursor moves.
void draw_browser(browser& b, int rows)
{
    int height = active_terminal != nullptr ? active_terminal->height : 24;
    const browser_texts& texts = texts_of[b.kind];
    clear_terminal();
    put_text_at(texts.title, 2, 0);
    put_text_at("グループ", 4, 0);
    put_text_at("名前", 4, b.name_width + 3);
    if (texts.glyph_heading != nullptr)
        put_text_at(texts.glyph_heading, 4, texts.glyph_heading_column);
    put_text_at(std::string(78, '=').c_str(), 5, 0);
    for (int r = 0; r < rows; r++) put_text_at("|", 6 + r, b.name_width + 1);

    scroll_just_enough(b.group, b.group_top, rows);
    for (int r = 0; r < rows; r++) {
        int g = b.group_top + r;
        if (g >= static_cast<int>(b.groups.size())) break;
        put_coloured_text_at(g == b.group ? 14 : 1, group_name_of(b.kind, b.groups[g]), 6 + r, 0);
    }

    int count = static_cast<int>(b.entries.size());
    int entry_column = b.name_width + 3;
    // While the editor is active only the selected entry is drawn, on row 6, which leaves the rows
    // from 7 down to the palette.
    if (b.visual.active) {
        draw_entry(b, b.entries[b.entry], 6, true);
    } else {
        if (b.kind == BROWSE_ARTIFACTS)
            scroll_just_enough(b.entry, b.entry_top, rows);
        else
            scroll_by_half_pages(b.entry, b.entry_top, rows, count);
        for (int r = 0; r < rows; r++) {
            int e = b.entry_top + r;
            if (e >= count) break;
            draw_entry(b, b.entries[e], 6 + r, e == b.entry);
        }
    }
    put_text_at(prompt_of(b).c_str(), height - 1, 0);

    if (b.visual.active) {
        std::uint8_t* colour;
        std::uint8_t* symbol;
        entry_glyph(b.kind, b.entries[b.entry], &colour, &symbol);
        int palette_rows, palette_columns;
        glyph_palette_size(7, entry_column, 6 + rows - 1, &palette_rows, &palette_columns);
        draw_glyph_palette(b.visual, 7, entry_column, palette_rows, palette_columns, *colour,
                           *symbol);
    } else if (b.column == 1) {
        // The row follows from the top just adjusted, so the cursor has to be placed after the
        // scrolling.
        place_cursor(6 + b.entry - b.entry_top, entry_column);
    } else {
        place_cursor(6 + b.group - b.group_top, 0);
    }
}

// Whether the item would take the automatic inscription of its kind or ego.
bool item_takes_inscription(const item& object)
{
    return item_known(object) || option_on(OPT_cheat_auto);
}

// An ego is matched by name2 and a kind by the kind number; empty slots match neither.
bool item_of_entry(browser_kind kind, int index, const item& object)
{
    if (object.kind == 0) return false;
    return kind == BROWSE_EGOS ? object.name2 == index : object.kind == index;
}

// The inscription given to the entry and to the level's items of it that
// have none yet and are known.
void give_inscription(browser& b, int index, int inscription)
{
    *inscription_of(b.kind, index) = static_cast<std::uint16_t>(inscription);
    // Remembered even when it is 0, so entering an empty text makes '\\' go back to picking up the
    // next entry's inscription.
    b.remembered_inscription = inscription;
    if (item_list == nullptr) return;
    for (int i = 1; i < item_list_top; i++) {
        item& object = item_list[i];
        if (!item_of_entry(b.kind, index, object) || object.inscription != 0) continue;
        if (item_takes_inscription(object)) object.inscription = static_cast<std::int16_t>(inscription);
    }
}

// Removes the entry's inscription and that of matching level items, whatever text they bear. Kinds
// clear all their items, egos only those item_takes_inscription accepts. The remembered
// inscription is left alone, so '\\' can put it back.
void clear_inscription(browser& b, int index)
{
    *inscription_of(b.kind, index) = 0;
    if (item_list == nullptr) return;
    for (int i = 1; i < item_list_top; i++) {
        item& object = item_list[i];
        if (!item_of_entry(b.kind, index, object)) continue;
        if (b.kind == BROWSE_EGOS && !item_takes_inscription(object)) continue;
        object.inscription = 0;
    }
}

bool flavored_and_unaware(browser_kind kind, int index)
{
    return kind == BROWSE_KINDS && !object_defs[index].aware && object_defs[index].flavor != 0;
}

// The inscription keys; false for a key they do not take.
bool handle_inscription_key(browser& b, int index, int key)
{
    int height = active_terminal != nullptr ? active_terminal->height : 24;
    if (key == '{') {
        // The key counts as handled but does nothing: an unidentified flavor can't be inscribed
        // from here.
        if (flavored_and_unaware(b.kind, index)) return true;
        char text[INSCRIPTION_FIELD];
        copy_whole_characters(text, get_interned_string(*inscription_of(b.kind, index)),
                              sizeof text);
        put_line_at("銘: ", height - 1, 0);
        // Editing starts from the present text and an abandoned edit changes nothing. An empty
        // text is stored as 0 and not interned.
        if (edit_text_line(text, sizeof text))
            give_inscription(b, index, text[0] == '\0' ? 0 : intern_string(text));
        return true;
    }
    if (key == '}') {
        if (flavored_and_unaware(b.kind, index)) return true;
        clear_inscription(b, index);
        return true;
    }
    if (key == '\\') {
        // A remembered inscription takes precedence over the entry's own; picking one up happens
        // only while nothing is remembered.
        if (b.remembered_inscription != 0)
            give_inscription(b, index, b.remembered_inscription);
        else if (*inscription_of(b.kind, index) != 0)
            b.remembered_inscription = *inscription_of(b.kind, index);
        return true;
    }
    // Letters only: a control key would put an unprintable byte in the text.
    if (key <= ' ' || key >= DELETE_KEY) return false;
    // Changes only the definition and the remembered value; unlike give_inscription it leaves
    // items on the level as they are.
    int inscription = toggle_inscription_letter(*inscription_of(b.kind, index), key);
    *inscription_of(b.kind, index) = static_cast<std::uint16_t>(inscription);
    b.remembered_inscription = inscription;
    return true;
}

// Draws the full description and waits for a key, after which the caller's loop redraws the list.
// Terrain, and an artifact whose item can't be made, return without waiting.
void show_entry_recall(browser_kind kind, int index)
{
    switch (kind) {
    case BROWSE_ARTIFACTS: {
        item object{};
        if (!make_artifact_item(object, index)) return;
        show_item_info(object);
        break;
    }
    case BROWSE_MONSTERS:
        show_race_recall(index);
        break;
    case BROWSE_EGOS: {
        // The flag descriptions go through this global output hook, so it is pointed at the screen
        // for the two calls and put back; otherwise later text would still be wrapped onto the
        // screen.
        const text_output_function_type saved = text_output_function;
        text_output_function = wrap_text_to_screen;
        clear_rows_from(1);
        place_cursor(1, 0);
        describe_flag_words(ego_knowledge[index].has, CERTAINTY_HAS);
        describe_flag_words(ego_knowledge[index].lacks, CERTAINTY_LACKS);
        text_output_function = saved;
        std::string title = ego_item_names + ego_item_defs[index].display_name;
        title += "名のあるアイテム";
        put_line_at(title.c_str(), 0, 0);
        break;
    }
    case BROWSE_KINDS: {
        item object{};
        init_item_from_kind(object, index);
        object.ident |= IDENT_SHOWN;
        // Only a kind without a flavor is made known. A flavored one keeps its unknown state here,
        // even if the player is aware of it.
        if (object_defs[index].flavor == 0) make_item_known(object);
        show_item_info(object);
        break;
    }
    case BROWSE_TERRAIN:
        return;
    }
    read_key();
}

// '5' is reported as a direction key with no movement, so the caller swallows it and it never
// reaches the inscription letters, where it would toggle "=5".
bool is_direction_key(int key, int* direction)
{
    *direction = direction_from_key(key);
    return *direction != 0 || key == '5';
}

void run_browser(browser_kind kind)
{
    browser b{};
    b.kind = kind;
    // Each group is collected once here just to see whether it is empty, then again when it is
    // selected.
    for (int g = 0; g < group_count_of(kind); g++) {
        if (!collect_entries(kind, g).empty()) b.groups.push_back(g);
    }
    if (b.groups.empty()) {
        clear_terminal();
        put_text_at(texts_of[kind].title, 2, 0);
        put_line_at(texts_of[kind].nothing_known, 14, 0);
        read_key();
        return;
    }
    for (int g : b.groups)
        b.name_width = std::max(b.name_width, static_cast<int>(std::strlen(group_name_of(kind, g))));
    select_group(b, 0);
    // No entry has index -1, so the first pass always sets the recall; later passes do it only
    // when another entry is selected.
    int shown = -1;
    for (;;) {
        int rows = visible_rows_of_browser();
        int selected = b.entries[b.entry];
        if (selected != shown) {
            shown = selected;
            show_recall_of_entry(kind, selected);
        }
        draw_browser(b, rows);
        int key = read_key();

        if (has_visual_editor(kind)) {
            std::uint8_t* colour;
            std::uint8_t* symbol;
            entry_glyph(kind, selected, &colour, &symbol);
            int palette_rows, palette_columns;
            // The arguments must match those in draw_browser, or the keys would work on a palette
            // of another size than the one drawn.
            glyph_palette_size(7, b.name_width + 3, 6 + rows - 1, &palette_rows, &palette_columns);
            // The editor sees each key first, so one it takes, ESC included, does not reach the
            // browser commands below.
            if (handle_visual_edit_key(key, b.visual, palette_rows, palette_columns, colour, symbol))
                continue;
        }
        if (key == ESCAPE_KEY) return;
        // Taken before the inscription letters, so "=r" and "=R" can't be toggled from this screen
        // and have to be typed with '{'.
        if (key == 'r' || key == 'R') {
            if (kind != BROWSE_TERRAIN) {
                show_entry_recall(kind, selected);
                continue;
            }
        }
        if (kind == BROWSE_TERRAIN && (key == 'a' || key == 'A')) {
            // Switches the light-dependent drawing of the terrain; the next pass draws its
            // variants or blanks them.
            terrain_defs[selected].flags2 ^= terrain_attr_lite_bit;
            continue;
        }
        int direction = 0;
        if (is_direction_key(key, &direction)) {
            // Movement is held while the editor is active, so the entry being edited stays the
            // selected one.
            if (!b.visual.active && direction != 0) move_browser_cursor(b, direction, rows);
            continue;
        }
        if (has_inscriptions(kind)) handle_inscription_key(b, selected, key);
    }
}

}  // namespace

// Adds the tag "=key" to an interned inscription or removes its first occurrence, and returns the
// number of the new text, 0 when nothing is left. With 'k', "!d" becomes "!d=k", and a second 'k'
// gives "!d" again. The caller stores the result.
int toggle_inscription_letter(int inscription, int key)
{
    char text[INSCRIPTION_MAX_BYTES + 1];
    copy_whole_characters(text, get_interned_string(inscription), sizeof text);
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length;) {
        // A two-byte character is stepped over whole, so its second byte is never examined as the
        // start of a tag.
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (text[i] == '=' && i + 1 < length && static_cast<unsigned char>(text[i + 1]) == key) {
            // The count includes the terminating zero: for "=k=g" with 'k', length is 4 and i is
            // 0, so three bytes move down and "=g" remains.
            std::memmove(text + i, text + i + 2, length - i - 1);
            return text[0] == '\0' ? 0 : intern_string(text);
        }
        i++;
    }
    // Room for 79 bytes of text, the two of the tag and the terminating zero, 82 in all; the copy
    // back into text then cuts the result to 79.
    char added[INSCRIPTION_MAX_BYTES + 3];
    std::snprintf(added, sizeof added, "%s=%c", text, static_cast<char>(key));
    copy_whole_characters(text, added, sizeof text);
    return text[0] == '\0' ? 0 : intern_string(text);
}

// Like the four commands after it, this returns only when its browser is left: on ESC, or after a
// single key if nothing is known.
void browse_known_artifacts()
{
    run_browser(BROWSE_ARTIFACTS);
}

void browse_known_monsters()
{
    run_browser(BROWSE_MONSTERS);
}

void browse_known_egos()
{
    run_browser(BROWSE_EGOS);
}

void browse_known_kinds()
{
    run_browser(BROWSE_KINDS);
}

void browse_known_terrain()
{
    run_browser(BROWSE_TERRAIN);
}
