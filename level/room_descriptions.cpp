/*
 * Turns a room record into a name, a description and notes, and shows them as a title, a text
 * block or messages. All the display functions get their strings from compose_room_text, which
 * picks one of three sources: the dungeon itself for room 0, a fixed table for special kinds, or
 * the chain of parts stored in the record. The ROOM_SEEN flag links the displays:
 * announce_room_entry sets it once it has described a lit room, and emit_description holds the
 * description back until then.
 */
#include "level/room_descriptions.h"

#include <cstring>

#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "screens/option_table.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr const char* NOTHING_OF_INTEREST = "ここには特に興味を引くようなものはない。";

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Offset 0 stands for "no text", so the result is a string that can be appended without a null
// test.
const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool != nullptr && offset != 0 ? pool + offset : "";
}

// Appends as much of the source as fits in size bytes in all, stopping
// before a character that would not fit whole.
void append_whole_chars(char* out, const char* source, std::size_t size)
{
    std::size_t length = std::strlen(out);
    std::size_t i = 0;
    while (source[i] != '\0') {
        // A lead byte directly before the terminator counts as a single byte; a step of 2 there
        // would jump over the end of the source.
        std::size_t step =
            is_sjis_lead_byte(static_cast<unsigned char>(source[i])) && source[i + 1] != '\0' ? 2
                                                                                              : 1;
        // The >= keeps a byte for the terminator: with size 32 and 30 bytes used, a single-byte
        // character still fits but a double-byte one is dropped.
        if (length + step >= size) break;
        std::memcpy(out + length, source + i, step);
        length += step;
        i += step;
    }
    out[length] = '\0';
}

void strip_ascii_spaces(char* text)
{
    std::size_t start = 0;
    while (text[start] == ' ') start++;
    std::size_t end = std::strlen(text);
    while (end > start && text[end - 1] == ' ') end--;
    // Source and target overlap, hence memmove. For a text of spaces alone, start and end meet at
    // the terminator and the result is empty.
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

// A null name marks a kind without texts; in the other rows a missing description or note is an
// empty string, not null.
struct fixed_room_text {
    const char* name;
    const char* description;
    const char* notes;
};

// By kind; kinds 4 and 6 are never built and have no texts.
const fixed_room_text* fixed_text_of_kind(int kind)
{
    // clang-format off
    static const fixed_room_text texts[] = {
        {nullptr, nullptr, nullptr},
        {"巨大な部屋", "この部屋の内側にはさらに小さな部屋があり、モンスターや宝、トラップがある。", ""},
        {"モンスターのねぐら", "", "この部屋はこの辺りに住むモンスターたちであふれかえっている。"},
        {"ゼリー部屋", "", "ここの空気にはものすごい悪臭が充満していて、不自然なほどじめじめしている。"},
        {nullptr, nullptr, nullptr},
        {"動物園", "この部屋には幅広い種類の動物が集められている。おそらく狂った呪文使いによって集められたのだろう。", ""},
        {nullptr, nullptr, nullptr},
        {"墓場", "この部屋には死体がいっぱいだ。そのうちの一部は静止してはいないようだ。", ""},
        {"オーク部屋", "戦いに飢えたオークの一団の兵舎に入り込んでしまったようだ。", ""},
        {"トロル部屋",
         "トロルの秘密の部族会議に出くわしてしまったようだ。壁は汚物で汚れ、"
         "床には砕けた骨や、壊れた装備品が転がっている。",
         "ここの臭いは耐えられない。"},
        {"モンスター部屋", "", "この部屋はこの辺りに住むモンスターたちであふれかえっている。"},
        {"巨人の部屋", "数多くの巨人達が住む巨大な洞窟に入り込んでしまったようだ。", ""},
        {"ドラゴンの洞窟", "ドラゴンが繁殖している部屋へ入った。", ""},
        {"デーモン・ピット", "古代の文字が部屋中にあふれ、空気には硫黄の臭いが充満している。", ""},
        {"小さな地下室",
         "この地下室は普通の部屋よりも大きく、モンスターの数や財宝の量も"
         "普通よりは多い。",
         ""},
        {"巨大な地下室", "この封印された広大な部屋は恐ろしいモンスターとすばらしい財宝に満ちている。",
         "注意せよ！"},
        {"塔", "この塔にはモンスターとトラップがいっぱいだ。", ""},
    };
    // clang-format on
    if (kind <= 0 || kind >= static_cast<int>(sizeof texts / sizeof texts[0])) return nullptr;
    // Null sends compose_room_text on to the other sources, so a row without a name must not be
    // returned as an empty text.
    return texts[kind].name != nullptr ? &texts[kind] : nullptr;
}

// The cheat notes, in the order of the flag bits from ICKY on.
constexpr const char* special_flag_notes[7] = {
    "この部屋にテレポートで侵入することはできない。",
    "この部屋では傷が自然に治ることはない。",
    "この部屋では攻撃に弱くなる。",
    "この部屋を魔法の明かりで照らすことはできない。",
    "この部屋では時々魔法によってテレポートさせられる。",
    "この部屋では呪文をとなることができない。",
    "この部屋では魔法棒、杖、ロッドを使用することができない。",
};

// The dungeon's own name and text are used at its top depth and in zones without a base terrain;
// elsewhere the place gets a generic name and no notes.
void compose_location_text(char* name, char* notes)
{
    const int location = player.dungeon;
    const level_zone& zone = find_zone_for_depth(location, player.depth);
    if (player.depth == get_dungeon_top_depth(location) || zone.base_terrain == 0) {
        const dungeon_def& def = dungeon_defs[location];
        append_whole_chars(name, pool_text(dungeon_names, def.display_name), ROOM_NAME_SIZE);
        append_whole_chars(notes, pool_text(dungeon_texts, def.text), ROOM_TEXT_SIZE);
    } else {
        append_whole_chars(name, "何もない部屋", ROOM_NAME_SIZE);
    }
}

void compose_from_parts(const level_room& room, char* name, char* text, char* notes)
{
    // With either table absent the count is 0, so the loop below skips every part instead of
    // reading through a null pointer.
    const int room_count =
        room_defs != nullptr && limits_record != nullptr ? limits_record->room_count : 0;
    // Texts come out in slot order, not chain order, and a later part replaces an earlier one in
    // the same slot: parts with slots 2, 0, 2 give the text of the second part, then that of the
    // third.
    const room_def* by_slot[room_text2_slots] = {};
    char first_piece[ROOM_NAME_SIZE] = "";
    char second_piece[ROOM_NAME_SIZE] = "";
    for (int i = 0; i < ROOM_PART_SLOTS && room.parts[i] != -1; i++) {
        const int part = room.parts[i];
        if (part < 0 || part >= room_count) continue;
        const room_def& def = room_defs[part];
        if (def.text2_slot >= 0 && def.text2_slot < room_text2_slots) {
            by_slot[def.text2_slot] = &def;
        }
        // The two halves of the name are filled independently, each from the first part that has
        // one, so they may come from different parts.
        if (first_piece[0] == '\0') {
            append_whole_chars(first_piece, pool_text(room_names, def.name), ROOM_NAME_SIZE);
        }
        if (second_piece[0] == '\0') {
            append_whole_chars(second_piece, pool_text(room_names, def.name2), ROOM_NAME_SIZE);
        }
    }
    for (const room_def* def : by_slot) {
        if (def == nullptr) continue;
        // Here the bit belongs to the part and sorts its text: set means description, clear means
        // notes. It says nothing about whether the player has seen the room.
        char* target = (def->special_flags & ROOM_SEEN) != 0 ? text : notes;
        append_whole_chars(target, pool_text(room_texts, def->text2), ROOM_TEXT_SIZE);
    }
    strip_ascii_spaces(text);
    strip_ascii_spaces(notes);
    append_whole_chars(name, first_piece, ROOM_NAME_SIZE);
    append_whole_chars(name, second_piece, ROOM_NAME_SIZE);
}

// The room must already be a valid index, since its record is read directly. The output function
// is global and is restored before the title is drawn.
void emit_description(int room, const char* text, const char* notes)
{
    const text_output_function_type saved = text_output_function;
    text_output_function = wrap_text_to_screen;
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    erase_terminal_cells(0, 1, width);
    // An undescribed room shows its notes alone, or the stock sentence when it has none, even if a
    // description exists.
    if (text[0] != '\0' && (level_rooms[room].flags & ROOM_SEEN) != 0) {
        emit_text(text);
        if (notes[0] != '\0') {
            emit_text("  ");
            emit_text(notes);
        }
    } else {
        emit_text(notes[0] != '\0' ? notes : NOTHING_OF_INTEREST);
    }
    text_output_function = saved;
    put_room_title(room);
}

// Bad indexes fall back to 0, which compose_room_text treats as the surroundings rather than a
// room.
int valid_room(int room)
{
    return room >= 0 && room < LEVEL_ROOM_COUNT ? room : 0;
}

}  // namespace

void compose_room_text(int room, char* name, char* text, char* notes)
{
    // The helpers append to what is there, so the buffers must start as empty strings.
    name[0] = '\0';
    text[0] = '\0';
    notes[0] = '\0';
    room = valid_room(room);
    if (room == 0) {
        compose_location_text(name, notes);
        return;
    }
    const level_room& record = level_rooms[room];
    // Fixed kinds return here, so the cheat notes further down are not added to them.
    if (const fixed_room_text* fixed = fixed_text_of_kind(record.kind)) {
        append_whole_chars(name, fixed->name, ROOM_NAME_SIZE);
        append_whole_chars(text, fixed->description, ROOM_TEXT_SIZE);
        append_whole_chars(notes, fixed->notes, ROOM_TEXT_SIZE);
        return;
    }
    if (record.kind == ROOM_KIND_PARTS) compose_from_parts(record, name, text, notes);
    if (!option_on(OPT_cheat_room)) return;
    // Bit 0 has no note, which is why the table is read at bit - 1: flags of 0x06 add entries 0
    // and 1, on teleporting in and on natural healing.
    for (int bit = 1; bit < 8; bit++) {
        if ((record.flags & (1u << bit)) != 0) {
            append_whole_chars(notes, special_flag_notes[bit - 1], ROOM_TEXT_SIZE);
        }
    }
}

void put_room_title(int room)
{
    if (!level_ready) return;
    char name[ROOM_NAME_SIZE];
    char text[ROOM_TEXT_SIZE];
    char notes[ROOM_TEXT_SIZE];
    compose_room_text(room, name, text, notes);
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    erase_terminal_cells(0, 0, width);
    // Just ASCII letters are raised; a Shift-JIS lead byte lies outside a..z and is left alone.
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    add_text(-1, 1, name);
}

void show_room_description(int room)
{
    if (!level_ready) return;
    room = valid_room(room);
    char name[ROOM_NAME_SIZE];
    char text[ROOM_TEXT_SIZE];
    char notes[ROOM_TEXT_SIZE];
    compose_room_text(room, name, text, notes);
    show_message(nullptr);
    emit_description(room, text, notes);
}

void show_room_description_window(int room)
{
    if (!level_ready) return;
    room = valid_room(room);
    char name[ROOM_NAME_SIZE];
    char text[ROOM_TEXT_SIZE];
    char notes[ROOM_TEXT_SIZE];
    compose_room_text(room, name, text, notes);
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    // The whole terminal is blanked first, and the text then starts on row 1 because row 0 is
    // reserved for the title.
    for (int row = 0; row < height; row++) erase_terminal_cells(0, row, width);
    move_terminal_cursor(0, 1);
    emit_description(room, text, notes);
}

void announce_room_entry()
{
    if (!level_ready) return;
    const int y = player.grid_y;
    const int x = player.grid_x;
    const std::uint8_t info = grid_info[y][x];
    const bool in_room = (info & GRID_IN_ROOM) != 0;
    // Outside a room the index is 0, so the texts composed below are those of the dungeon or zone.
    const int room = in_room ? room_at_grid(y, x) : 0;
    char name[ROOM_NAME_SIZE];
    char text[ROOM_TEXT_SIZE];
    char notes[ROOM_TEXT_SIZE];
    compose_room_text(room, name, text, notes);
    const bool descriptions = option_on(OPT_room_descriptions);
    const int location = player.dungeon;

    if (in_room && (info & GRID_GLOWING) != 0) {
        if (option_on(OPT_room_names)) show_message_format("%sに入った。", name);
        // The flag is tested and set under the descriptions option, so a room entered with the
        // option off is still described on a later visit once it is on.
        if (descriptions && (level_rooms[room].flags & ROOM_SEEN) == 0) {
            if (text[0] != '\0' && notes[0] != '\0') {
                show_message_format("%s%s", text, notes);
            } else if (text[0] != '\0' || notes[0] != '\0') {
                show_message_format("%s", text[0] != '\0' ? text : notes);
            } else {
                show_message_format("%s", NOTHING_OF_INTEREST);
            }
            level_rooms[room].flags |= ROOM_SEEN;
        }
    } else if (in_room && notes[0] != '\0') {
        // A dark room is never marked seen, so its notes come back each visit.
        if (descriptions) show_message_format("%s", notes);
    } else if (player.depth == get_first_open_zone_depth(location) ||
               player.depth == get_dungeon_top_depth(location)) {
        // Reached outside rooms, and in a dark room without notes, at these two depths alone; at
        // other depths nothing is announced.
        show_message_format("%sに入った。", name);
        if (descriptions && notes[0] != '\0') show_message_format("%s", notes);
    }
    // Set on every path, even when no message was shown, so that the sub-window follows the
    // player's position.
    player.pending_window |= WINDOW_ROOM_TEXT;
}
