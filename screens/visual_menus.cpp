/*
 * Shows and changes the colour and symbol bytes of races, kinds, terrain and flavors, and the
 * entries of the colour table, and appends either to preference files. A key in the visuals menu
 * becomes a visual_editor value, which picks the texts, the row count and, through view_of,
 * pointers into the loaded tables. The editors write through those pointers, so a change is live
 * at once and leaving with ESC undoes nothing; it reaches a file only when a dump is chosen. The
 * colour menu works the same way on colour_table, but must also call apply_colours to pass its
 * changes to the terminal.
 */
#include "screens/visual_menus.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/map_display.h"
#include "objects/flavors.h"
#include "screens/interface_commands.h"
#include "screens/pref_file.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

// Starts zeroed, so a first visit opens record 0. The editors hold references into it, which is
// how the position outlives their return.
int visual_edit_index[VISUAL_EDITOR_COUNT];

const char* const colour_names_japanese[16] = {
    "黒",   "白", "青灰色",   "オレンジ",   "赤",     "緑",         "青",         "琥珀色",
    "灰色", "明青灰色", "紫", "黄", "明るい赤", "明るい緑", "明るい青", "明琥珀色",
};

namespace {

// Size of the file name buffers. ask_file_name gets a bare pointer and assumes this much room
// behind it.
constexpr int FIELD_LENGTH = 80;
constexpr const char* INVALID_KEY = "無効なキーです！";

// One record's glyphs as an editor sees them.
struct glyph_view {
    // These two point into the loaded record, not at a copy: incrementing through them changes the
    // game's table. The defaults below are copies, for display.
    std::uint8_t* colour;  // in use
    std::uint8_t* symbol;
    std::uint8_t default_colour;
    std::uint8_t default_symbol;
    const char* name;  // display name, a flavor's text
    bool named;        // nameless records stay out of the dumps
};

// The wording and the line letter that set one glyph editor apart, so that one editor and one dump
// serve four tables.
struct glyph_editor_texts {
    const char* dump_command;
    const char* heading;
    const char* dump_done;
    const char* edit_command;
    // Used as a format string with the index and then the name, so a new label must keep %d before
    // %s.
    const char* label;  // "モンスター = %d, 名前 = %s" and the like
    // First field of each dumped line.
    char letter;
};

// Indexed by visual_editor: the rows must stay in the order races, kinds, terrain, flavors. The
// colour editor has no row here.
const glyph_editor_texts editor_texts[4] = {
    {"コマンド: モンスターの[色/文字]をファイルに書き出します", "# モンスターの[色/文字]の設定\n\n",
     "モンスターの[色/文字]をファイルに書き出しました。",
     "コマンド: モンスターの[色/文字]を変更します", "モンスター = %d, 名前 = %s", 'R'},
    {"コマンド: アイテムの[色/文字]をファイルに書き出します", "# アイテムの[色/文字]の設定\n\n",
     "アイテムの[色/文字]をファイルに書き出しました。",
     "コマンド: アイテムの[色/文字]を変更します", "アイテム = %d, 名前 = %s", 'K'},
    {"コマンド: 地形の[色/文字]をファイルに書き出します", "# 地形の[色/文字]の設定\n\n",
     "地形の[色/文字]をファイルに書き出しました。", "コマンド: 地形の[色/文字]を変更します",
     "地形 = %d, 名前 = %s", 'F'},
    {"コマンド: 外見の[色/文字]をファイルに書き出します", "# 外見の[色/文字]の設定\n\n",
     "外見の[色/文字]をファイルに書き出しました。", "コマンド: 外見の[色/文字]を変更します",
     "外見 = %d, 名前 = %s", 'L'},
};

// Names are stored as offsets into one block of text. Without the block the result is an empty
// string, as an offset from null would be no valid pointer.
const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool == nullptr ? "" : pool + offset;
}

// Zero when the limits or the table itself are not loaded. Both callers rely on this: view_of
// indexes the tables without checking them.
int record_count(visual_editor editor)
{
    if (limits_record == nullptr) return 0;
    switch (editor) {
    case VISUAL_EDITOR_RACES:
        return monster_defs == nullptr ? 0 : limits_record->race_count;
    case VISUAL_EDITOR_KINDS:
        return object_defs == nullptr ? 0 : limits_record->kind_count;
    case VISUAL_EDITOR_TERRAIN:
        return terrain_defs == nullptr ? 0 : limits_record->terrain_count;
    case VISUAL_EDITOR_FLAVORS:
        return flavor_defs == nullptr ? 0 : limits_record->flavor_count;
    default:
        return 0;
    }
}

// Needs an index from 0 to record_count - 1. The records are taken by reference, so the addresses
// returned stay valid after the call.
glyph_view view_of(visual_editor editor, int index)
{
    switch (editor) {
    case VISUAL_EDITOR_RACES: {
        monster_def& race = monster_defs[index];
        // Whether a record is named depends on its `name` offset, while the text shown comes from
        // `display_name`. Unnamed records are skipped by the dump but can still be edited.
        return {&race.colour,        &race.symbol, race.default_colour, race.default_symbol,
                pool_text(monster_names, race.display_name), race.name != 0};
    }
    case VISUAL_EDITOR_KINDS: {
        object_def& kind = object_defs[index];
        return {&kind.colour,        &kind.symbol, kind.default_colour, kind.default_symbol,
                pool_text(object_names, kind.display_name), kind.name != 0};
    }
    case VISUAL_EDITOR_TERRAIN: {
        terrain_def& terrain = terrain_defs[index];
        return {&terrain.colour,
                &terrain.symbol,
                terrain.default_colour,
                terrain.default_symbol,
                pool_text(terrain_names, terrain.display_name),
                terrain.name != 0};
    }
    // Flavors have no such test: each counts as named and is dumped.
    default: {
        flavor_def& flavor = flavor_defs[index];
        return {&flavor.colour,        &flavor.symbol, flavor.default_colour, flavor.default_symbol,
                pool_text(flavor_texts, flavor.text), true};
    }
    }
}

void settle_message_line()
{
    show_message(nullptr);
}

// The proposed "<base name>.prf" edited after "ファイル: "; false when the
// player escaped it.
bool ask_file_name(const char* command, int row, char* name)
{
    put_line_at(command, row, 0);
    put_line_at("ファイル: ", row + 2, 0);
    // A base name of "Hero" offers "Hero.prf"; a very long one is cut to fit the buffer.
    std::snprintf(name, FIELD_LENGTH, "%s.prf", player_options.base_name);
    return edit_text_line(name, FIELD_LENGTH);
}

// The name cut to 40 bytes on a character boundary and padded to 40 cells,
// as "%-40.40s" would lay it out without splitting a double-byte pair.
std::string name_field(const char* name)
{
    // 40 bytes and the closing zero. When byte 40 would be the first half of a pair, 39 bytes
    // remain and the padding adds one space.
    char cut[41];
    copy_whole_characters(cut, name, sizeof cut);
    std::string field = cut;
    field.resize(40, ' ');
    return field;
}

// The frame drawn around a glyph, with a second row when tiles are two rows high.
struct glyph_marks {
    const char* upper;
    const char* lower;  // null without double_tile
};

// The frame is wider inside for big_tile: six blanks instead of four, or two question marks
// instead of one.
glyph_marks choose_marks()
{
    if (double_tile) {
        if (big_tile) return {"//      \\\\", "\\\\      //"};
        return {"//    \\\\", "\\\\    //"};
    }
    return {big_tile ? "<< ?? >>" : "<< ? >>", nullptr};
}

// The frame starts at column 40 and its first question mark is the fourth character, so the glyph
// at column 43 lands on it. The frame must be drawn first or it would cover the glyph.
void show_glyph(const glyph_marks& marks, int row, int colour, int symbol)
{
    put_text_at(marks.upper, row, 40);
    if (marks.lower != nullptr) put_text_at(marks.lower, row + 1, 40);
    put_char(43, row, colour, symbol);
    if (double_tile || big_tile) draw_tile_extension(43, row, colour, symbol);
}

void edit_glyphs(visual_editor editor, const glyph_marks& marks)
{
    const glyph_editor_texts& texts = editor_texts[editor];
    int count = record_count(editor);
    // Must come before the index is used: the n and N steps divide by count.
    if (count <= 0) return;
    int& index = visual_edit_index[editor];
    // The remembered position is checked against the present table and falls back to record 0.
    if (index < 0 || index >= count) index = 0;
    // The default glyph stands on row 19 and with double_tile takes row 20 too, which moves the
    // current one down to 21.
    int current_row = double_tile ? 21 : 20;
    int prompt_row = current_row + 2;
    // Races and kinds leave one more row above the prompt for large tiles: with double_tile 21 + 3
    // = 24, where terrain gets 21 + 2 = 23.
    if ((editor == VISUAL_EDITOR_RACES || editor == VISUAL_EDITOR_KINDS) &&
        (double_tile || big_tile))
        prompt_row = current_row + 3;
    if (editor == VISUAL_EDITOR_FLAVORS) prompt_row = 22;
    put_line_at(texts.edit_command, 15, 0);
    for (;;) {
        // Taken anew on each pass, since n and N may have moved index to another record.
        glyph_view view = view_of(editor, index);
        char line[160];
        std::snprintf(line, sizeof line, texts.label, index, name_field(view.name).c_str());
        put_line_at(line, 17, 5);
        if (editor == VISUAL_EDITOR_RACES) {
            std::snprintf(line, sizeof line, "初期値  色 / 文字 = %3u / %3u",
                          static_cast<unsigned>(view.default_colour),
                          static_cast<unsigned>(view.default_symbol));
        } else {
            std::snprintf(line, sizeof line, "初期値  色 / 文字 = %3d / %3d",
                          static_cast<int>(view.default_colour),
                          static_cast<int>(view.default_symbol));
        }
        put_line_at(line, 19, 10);
        show_glyph(marks, 19, view.default_colour, view.default_symbol);
        std::snprintf(line, sizeof line, "現在値  色 / 文字 = %3u / %3u",
                      static_cast<unsigned>(*view.colour), static_cast<unsigned>(*view.symbol));
        put_line_at(line, current_row, 10);
        show_glyph(marks, current_row, *view.colour, *view.symbol);
        put_line_at("コマンド (n/N/a/A/c/C): ", prompt_row, 0);
        int key = read_key();
        switch (key) {
        case ESCAPE_KEY:
            return;
        case 'n':
            index = (index + 1) % count;
            break;
        case 'N':
            // Adding count first keeps the value from going negative: from record 0 of 5, (0 + 5 -
            // 1) % 5 is 4, the last one.
            index = (index + count - 1) % count;
            break;
        case 'a':
            // The bytes wrap round: 255 goes up to 0, and 0 goes down to 255.
            ++*view.colour;
            break;
        case 'A':
            --*view.colour;
            break;
        case 'c':
            ++*view.symbol;
            break;
        case 'C':
            --*view.symbol;
            break;
        default:
            break;
        }
    }
}

void show_visuals_lines()
{
    clear_terminal();
    put_line_at("画面表示の設定", 2, 0);
    const char* const lines[] = {
        "(1) ユーザー設定ファイルのロード",
        "(2) モンスターの 色/文字 をファイルに書き出す",
        "(3) アイテムの   色/文字 をファイルに書き出す",
        "(4) 地形の       色/文字 をファイルに書き出す",
        "(5) 外見の       色/文字 をファイルに書き出す",
        "(6) モンスターの 色/文字 を変更する",
        "(7) アイテムの   色/文字 を変更する",
        "(8) 地形の       色/文字 を変更する",
        "(9) 外見         色/文字 を変更する",
        "(0) 画面表示方法の初期化",
    };
    // Ten lines from row 4 end on row 13, clear of the prompt on row 15, where the file prompts
    // and editors start too.
    int row = 4;
    for (const char* line : lines) put_line_at(line, row++, 5);
    put_line_at("コマンド: ", 15, 0);
}

// One choice of the visuals menu; false when a file prompt was cancelled or
// its file failed, which leaves the message line alone.
bool run_visuals_choice(int key, const glyph_marks& marks)
{
    if (key == '1') return prompt_load_pref_file(15);
    if (key >= '2' && key <= '5') {
        // Keys map onto the enum by distance: '2' gives 0, races, and '5' gives 3, flavors.
        // Reordering the enum would change what the keys do.
        visual_editor editor = static_cast<visual_editor>(key - '2');
        char name[FIELD_LENGTH];
        if (!ask_file_name(editor_texts[editor].dump_command, 15, name)) return false;
        if (append_glyph_dump(editor, name) != 0) return false;
        show_message(editor_texts[editor].dump_done);
        return true;
    }
    if (key >= '6' && key <= '9') {
        // The same mapping from '6': '7' gives 1, kinds.
        edit_glyphs(static_cast<visual_editor>(key - '6'), marks);
        return true;
    }
    if (key == '0') {
        restore_default_glyphs();
        show_message("画面上の[色/文字]を初期値にリセットしました。");
        return true;
    }
    alert_with_bell(INVALID_KEY);
    return true;
}

// Entries from 16 up have no name and get the caller's word instead. The entry must not be
// negative; callers pass a masked value or a loop counter.
const char* colour_name(int entry, const char* beyond)
{
    return entry < 16 ? colour_names_japanese[entry] : beyond;
}

// Changing colour_table is only a write to memory; the terminal is told of it here, before the
// redraw that should show it.
void apply_colours()
{
    send_terminal_request(request_apply_settings, 0);
    redraw_terminal();
}

void edit_colours()
{
    int& entry = visual_edit_index[VISUAL_EDITOR_COLOURS];
    // Keeps the remembered entry within 0 to 255, as the masks on n and N do.
    entry &= 0xFF;
    put_line_at("コマンド: カラーの設定を変更します", 8, 0);
    for (;;) {
        // Clears the previous pass but spares the heading on row 8.
        clear_rows_from(10);
        // Sixteen samples of the edited colour, at columns 0 to 60, each above one of the numbers
        // drawn below in its own colour for comparison.
        for (int column = 0; column <= 60; column += 4)
            put_coloured_text_at(static_cast<std::uint8_t>(entry), "###", 20, column);
        for (int i = 0; i < 16; i++) {
            char number[16];
            std::snprintf(number, sizeof number, "%3d", i);
            put_coloured_text_at(static_cast<std::uint8_t>(i), number, 22, 4 * i);
        }
        char line[120];
        std::snprintf(line, sizeof line, "カラー = %d, 名前 = %s", entry,
                      colour_name(entry, "未定義"));
        put_line_at(line, 10, 5);
        // A reference, so the keys below change the live table.
        colour_table_entry& value = colour_table[entry];
        std::snprintf(line, sizeof line, "K = 0x%02x / R,G,B = 0x%02x,0x%02x,0x%02x",
                      value.palette_index, value.red, value.green, value.blue);
        put_line_at(line, 12, 5);
        put_line_at("コマンド (n/N/k/K/r/R/g/G/b/B): ", 14, 0);
        int key = read_key();
        if (key == ESCAPE_KEY) return;
        switch (key) {
        case 'n':
            entry = (entry + 1) & 0xFF;
            break;
        case 'N':
            entry = (entry - 1) & 0xFF;
            // From entry 0 this gives -1 & 0xFF, which is 255.
            break;
        case 'k':
            ++value.palette_index;
            break;
        case 'K':
            --value.palette_index;
            break;
        case 'r':
            ++value.red;
            break;
        case 'R':
            --value.red;
            break;
        case 'g':
            ++value.green;
            break;
        case 'G':
            --value.green;
            break;
        case 'b':
            ++value.blue;
            break;
        case 'B':
            --value.blue;
            break;
        default:
            break;
        }
        // Runs after any key but ESC, so nothing is left to apply when the editor returns.
        apply_colours();
    }
}

}  // namespace

int append_glyph_dump(visual_editor editor, const char* file_name)
{
    // Guards editor_texts, which has rows for the four glyph editors alone.
    if (editor < VISUAL_EDITOR_RACES || editor > VISUAL_EDITOR_FLAVORS) return -1;
    std::string path = lib_file_path(user_dir, file_name);
    // Append mode: dumping twice to one file adds a second block after the first.
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    const glyph_editor_texts& texts = editor_texts[editor];
    std::fputs("\n\n", file);
    std::fputs(texts.heading, file);
    int count = record_count(editor);
    for (int i = 0; i < count; i++) {
        glyph_view view = view_of(editor, i);
        if (!view.named) continue;
        std::fprintf(file, "# %s\n", view.name);
        // Race 12 with colour 4 and symbol 111 becomes "R:12:0x04:0x6F". The number is the table
        // index, so it does not shift when unnamed records are skipped.
        std::fprintf(file, "%c:%d:0x%02X:0x%02X", texts.letter, i,
                     static_cast<unsigned>(*view.colour), static_cast<unsigned>(*view.symbol));
        // Terrain lines carry one more field, YES or NO, from a bit of flags2.
        if (editor == VISUAL_EDITOR_TERRAIN)
            std::fprintf(file, ":%s",
                         (terrain_defs[i].flags2 & terrain_attr_lite_bit) ? "YES" : "NO");
        std::fputs("\n\n", file);
    }
    std::fputs("\n\n\n\n", file);
    close_stream(file);
    return 0;
}

int append_colours_dump(const char* file_name)
{
    std::string path = lib_file_path(user_dir, file_name);
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    std::fputs("\n\n# カラーの設定\n\n", file);
    for (int i = 0; i < COLOUR_TABLE_SIZE; i++) {
        const colour_table_entry& value = colour_table[i];
        // An entry with four zero values is left out, entry 0 included.
        if (value.palette_index == 0 && value.red == 0 && value.green == 0 && value.blue == 0)
            continue;
        std::fprintf(file, "# カラー '%s'\n", colour_name(i, "未知"));
        // Entry 1 with palette index 15 and full red, green and blue becomes
        // "V:1:0x0F:0xFF:0xFF:0xFF".
        std::fprintf(file, "V:%d:0x%02X:0x%02X:0x%02X:0x%02X\n\n", i, value.palette_index,
                     value.red, value.green, value.blue);
    }
    std::fputs("\n\n\n\n", file);
    close_stream(file);
    return 0;
}

void show_visuals_menu()
{
    // The tile modes are read once here, so the frames keep one shape until the menu closes.
    glyph_marks marks = choose_marks();
    push_screen();
    for (;;) {
        show_visuals_lines();
        int key = read_key();
        // Leaves by break, not return, so that pop_screen below still matches push_screen.
        if (key == ESCAPE_KEY) break;
        if (run_visuals_choice(key, marks)) settle_message_line();
    }
    pop_screen();
}

void show_colours_menu()
{
    push_screen();
    for (;;) {
        clear_terminal();
        put_line_at("[ カラーの設定 ]", 2, 0);
        put_line_at("(1) ユーザー設定ファイルのロード", 4, 5);
        put_line_at("(2) カラーの設定をファイルに書き出す", 5, 5);
        put_line_at("(3) カラーの設定を変更する", 6, 5);
        put_line_at("コマンド: ", 8, 0);
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        if (key == '1') {
            // The result is ignored: the colours are applied even if the prompt was cancelled.
            prompt_load_pref_file(8);
            apply_colours();
        } else if (key == '2') {
            char name[FIELD_LENGTH];
            // The order matters: an escaped prompt stops the test before any file is opened.
            if (ask_file_name("コマンド: カラーの設定をファイルに書き出します", 8, name) &&
                append_colours_dump(name) == 0)
                show_message("カラーの設定をファイルに書き出しました。");
        } else if (key == '3') {
            edit_colours();
        } else {
            alert_with_bell(INVALID_KEY);
        }
        settle_message_line();
    }
    pop_screen();
}
