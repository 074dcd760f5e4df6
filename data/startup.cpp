/*
 * Runs the start-up and shutdown of the game's data. initialize_game_data sets the directories,
 * shows the news, makes sure a score file exists and then works through start_up_steps, quitting
 * at the first step that fails. The data file steps go through load_published, which fills a
 * header kept in this file and points the global record and pool pointers into it. Later steps
 * allocate the arrays sized by the limits record and build the allocation tables.
 * release_game_data undoes this, freeing the headers after the tables and lists.
 */
#include "data/startup.h"

#include <cstring>
#include <string>

#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/character_parsers.h"
#include "data/lib_paths.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "game/player_record.h"
#include "level/field_of_view.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/shared_file_access.h"
#include "support/format.h"
#include "support/interned_strings.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_log.h"
#include "support/runtime.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int white = 1;
// Row and column are counted from 0, so notes appear on the 24th row.
constexpr int note_row = 23;
constexpr int note_column = 20;

// The parsed headers stay loaded until release; the published records and
// pools point into them.
data_file_header limits_header;
data_file_header room_header;
data_file_header terrain_header;
data_file_header object_header;
data_file_header artifact_header;
data_file_header ego_item_header;
data_file_header flavor_header;
data_file_header monster_header;
data_file_header vault_header;
data_file_header p_hist_header;
data_file_header p_race_header;
data_file_header p_class_header;
data_file_header style_header;
data_file_header spell_header;
data_file_header rune_header;
data_file_header dungeon_header;
data_file_header store_header;
data_file_header shop_own_header;
data_file_header cost_adj_header;

// Prepares the header from the descriptor, loads the file into it, then publishes the results. Any
// error returns before the pointers are assigned, so a failed load leaves them unchanged. A caller
// passes null for names or texts when it has no such pointer to publish.
template <class Record>
int load_published(const data_file_descriptor& file, data_file_header& header, Record*& records,
                   char** names, char** texts)
{
    if (int code = prepare_data_header(file, &header)) return code;
    if (int code = load_data_file(file.file_name, &header)) return code;
    // The published pointers do not own the memory; it belongs to the header and goes away with
    // free_data_file.
    records = static_cast<Record*>(header.records);
    if (names) *names = header.name_pool;
    if (texts) *texts = header.text_pool;
    return 0;
}

// Fills the terminal with the news text. The file is required: if it cannot be opened, the program
// ends with the lib help message.
void show_news()
{
    const std::string path = lib_file_path(file_dir, "news.txt");
    const std::string unreadable = "'" + path + "'ファイルにアクセスできません!";
    // Tries the file before the terminal is cleared. The lines after each failure call count on
    // fail_with_lib_help not returning.
    int descriptor = open_binary_file(path.c_str(), 0);
    if (descriptor < 0) fail_with_lib_help(unreadable.c_str());
    close_file(descriptor);

    clear_terminal();
    std::FILE* stream = open_stream(path.c_str(), "r");
    if (stream == nullptr) fail_with_lib_help(unreadable.c_str());
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    char line[1024];
    // Stops at the bottom of the terminal or at the end of the file, whichever comes first, so a
    // long text is cut off rather than scrolled.
    for (int row = 0; row < height && read_text_line(stream, line, sizeof line) == TEXT_LINE_READ;
         row++)
        put_text(0, row, -1, white, line);
    close_stream(stream);
    refresh_terminal();
}

// Creates an empty score file if none can be opened. An existing file is opened and closed without
// being read or changed.
void make_sure_score_file_exists()
{
    const std::string path = lib_file_path(apex_dir, "scores.raw");
    int descriptor = open_binary_file(path.c_str(), 0);
    if (descriptor < 0) {
        begin_shared_file_access();
        descriptor = create_binary_file(path.c_str(), 0644);
        // Ends the shared access before the result is looked at, so it is also ended when creation
        // failed.
        end_shared_file_access();
        if (descriptor < 0) {
            const std::string message = "'" + path + "'ファイルを作成できません!";
            fail_with_lib_help(message.c_str());
        }
    }
    close_file(descriptor);
}

// One line of the start-up sequence: the note is shown first, run returns 0 on success, and
// fatal_text is the quit message for any other result.
struct start_up_step {
    const char* note;
    int (*run)();
    const char* fatal_text;
};

// The order matters. Limits come first because the file descriptors take their record counts from
// that record, and the array step reads its list sizes there. The texts repeat those in the
// descriptors of files such as store and vault, but the start-up loop uses the copies here, so a
// change of wording has to be made in both places.
const start_up_step start_up_steps[] = {
    {"[データサイズの初期化中... ]", load_limits, "データサイズ初期化不能"},
    {"[データの初期化中... (部屋)]", load_room, "部屋初期化不能"},
    {"[データの初期化中... (地形)]", load_terrain, "地形初期化不能"},
    {"[データの初期化中... (アイテム)]", load_object, "アイテム初期化不能"},
    {"[データの初期化中... (伝説のアイテム)]", load_artifact, "伝説のアイテム初期化不能"},
    {"[データの初期化中... (名のあるアイテム)]", load_ego_item, "名のあるアイテム初期化不能"},
    {"[データの初期化中... (外見)]", load_flavor, "外見初期化不能"},
    {"[データの初期化中... (モンスター)]", load_monster, "モンスター初期化不能"},
    {"[データの初期化中... (建築物)]", load_vault, "建築物初期化不能"},
    {"[データの初期化中... (生い立ち)]", load_p_hist, "生い立ち初期化不能"},
    {"[データの初期化中... (種族)]", load_p_race, "種族初期化不能"},
    {"[データの初期化中... (職業)]", load_p_class, "職業初期化不能"},
    {"[データの初期化中... (武器スタイル)]", load_style, "武器スタイル初期化不能"},
    {"[データの初期化中... (呪文)]", load_spell, "呪文初期化不能"},
    {"[データの初期化中... (ルーン)]", load_rune, "ルーン初期化不能"},
    {"[データの初期化中... (ダンジョン)]", load_dungeon, "ダンジョン初期化不能"},
    {"[データの初期化中... (店)]", load_store, "店初期化不能"},
    {"[データの初期化中... (店主)]", load_shop_own, "店主初期化不能"},
    {"[データの初期化中... (価格)]", load_cost_adj, "価格初期化不能"},
    {"[データの初期化中... (その他)]", allocate_game_arrays, "その他のデータ初期化不能"},
    {"[データの初期化中... (アロケーション)]", build_allocation_tables,
     "アロケーション・スタッフ初期化不能"},
};

// Frees the headers first and then clears the pointers into them. A new data file needs an entry
// in both halves, or its memory stays allocated or its pointers dangle.
void release_data_files()
{
    for (data_file_header* header :
         {&limits_header, &room_header, &terrain_header, &object_header, &artifact_header,
          &ego_item_header, &flavor_header, &monster_header, &vault_header, &p_hist_header,
          &p_race_header, &p_class_header, &style_header, &spell_header, &rune_header,
          &dungeon_header, &store_header, &shop_own_header, &cost_adj_header})
        free_data_file(header);

    // Nothing may keep pointing at the freed records and pools.
    limits_record = nullptr;
    room_defs = nullptr, room_names = nullptr, room_texts = nullptr;
    terrain_defs = nullptr, terrain_names = nullptr, terrain_texts = nullptr;
    object_defs = nullptr, object_names = nullptr, object_texts = nullptr;
    artifact_defs = nullptr, artifact_names = nullptr, artifact_texts = nullptr;
    ego_item_defs = nullptr, ego_item_names = nullptr, ego_item_texts = nullptr;
    flavor_defs = nullptr, flavor_names = nullptr, flavor_texts = nullptr;
    monster_defs = nullptr, monster_names = nullptr, monster_texts = nullptr;
    vault_defs = nullptr, vault_names = nullptr, vault_texts = nullptr;
    p_hist_defs = nullptr, p_hist_texts = nullptr;
    p_race_defs = nullptr, p_race_names = nullptr, p_race_texts = nullptr;
    p_class_defs = nullptr, p_class_names = nullptr, p_class_texts = nullptr;
    // Style records hold no pool offsets, so there are no names or texts to clear.
    style_defs = nullptr;
    spell_defs = nullptr, spell_names = nullptr, spell_texts = nullptr;
    rune_defs = nullptr, rune_names = nullptr, rune_texts = nullptr;
    dungeon_defs = nullptr, dungeon_names = nullptr, dungeon_texts = nullptr;
    store_defs = nullptr, store_names = nullptr, store_texts = nullptr;
    shop_own_defs = nullptr, shop_own_names = nullptr, shop_own_texts = nullptr;
    cost_adj_table = nullptr;
}

}  // namespace

// Replaces the note on the bottom row and refreshes at once, so the text is visible while the step
// it announces is running.
void show_init_note(const char* text)
{
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    // The whole row is erased because a shorter note would leave the end of a longer one standing.
    erase_terminal_cells(0, note_row, width);
    put_text(note_column, note_row, -1, white, text);
    refresh_terminal();
}

// Ends the program with the given text, a blank line and a hint that the lib directory may be
// missing or damaged. The text is passed as an argument, not as the format, so a percent sign in a
// path is printed as it is.
void fail_with_lib_help(const char* text)
{
    quit_formatted("%s\n\n%s", text,
                   "'lib'ディレクトリが存在しないか壊れているようです。\n"
                   "ひょっとするとアーカイブが正しく解凍されていないのかもしれません。\n"
                   "'README'ファイルを読んで確認してみて下さい。");
}

// Publishes the record that the other loaders and allocate_game_arrays depend on, so it has to
// succeed before they run.
int load_limits()
{
    return load_published(limits_file, limits_header, limits_record, nullptr, nullptr);
}

int load_room() { return load_published(room_file, room_header, room_defs, &room_names, &room_texts); }

// Runs before load_object, which is why the terrain parser checks item numbers against the limits
// record instead of the loaded items.
int load_terrain()
{
    return load_published(terrain_file, terrain_header, terrain_defs, &terrain_names,
                          &terrain_texts);
}

int load_object()
{
    return load_published(object_file, object_header, object_defs, &object_names, &object_texts);
}

int load_artifact()
{
    return load_published(artifact_file, artifact_header, artifact_defs, &artifact_names,
                          &artifact_texts);
}

int load_ego_item()
{
    return load_published(ego_item_file, ego_item_header, ego_item_defs, &ego_item_names,
                          &ego_item_texts);
}

int load_flavor()
{
    return load_published(flavor_file, flavor_header, flavor_defs, &flavor_names, &flavor_texts);
}

int load_monster()
{
    return load_published(monster_file, monster_header, monster_defs, &monster_names,
                          &monster_texts);
}

int load_vault()
{
    return load_published(vault_file, vault_header, vault_defs, &vault_names, &vault_texts);
}

// The name field of these records is always 0, so only the text pool is published.
int load_p_hist()
{
    return load_published(p_hist_file, p_hist_header, p_hist_defs, nullptr, &p_hist_texts);
}

int load_p_race()
{
    return load_published(p_race_file, p_race_header, p_race_defs, &p_race_names, &p_race_texts);
}

// The text pool is needed for the class titles, which are stored as offsets into it.
int load_p_class()
{
    return load_published(p_class_file, p_class_header, p_class_defs, &p_class_names,
                          &p_class_texts);
}

int load_style() { return load_published(style_file, style_header, style_defs, nullptr, nullptr); }

int load_spell()
{
    return load_published(spell_file, spell_header, spell_defs, &spell_names, &spell_texts);
}

int load_rune()
{
    return load_published(rune_file, rune_header, rune_defs, &rune_names, &rune_texts);
}

int load_dungeon()
{
    return load_published(dungeon_file, dungeon_header, dungeon_defs, &dungeon_names,
                          &dungeon_texts);
}

int load_store()
{
    return load_published(store_file, store_header, store_defs, &store_names, &store_texts);
}

int load_shop_own()
{
    return load_published(shop_own_file, shop_own_header, shop_own_defs, &shop_own_names,
                          &shop_own_texts);
}

int load_cost_adj()
{
    return load_published(cost_adj_file, cost_adj_header, cost_adj_table, nullptr, nullptr);
}

// Sets up the game state that does not come from a data file. Returns 1 if the limits are not
// loaded, which the start-up loop turns into a fatal message.
int allocate_game_arrays()
{
    // The list sizes come from the "limits" record.
    if (limits_record == nullptr) return 1;

    init_macro_tables();
    init_interned_strings();
    init_message_log();

    allocate_level_grids();
    build_view_table();

    // Both lists take their size from the limits record, so changing that file changes the
    // allocation without a rebuild.
    allocate_item_list(limits_record->item_list_size);
    allocate_monster_list(limits_record->monster_list_size);
    // Quests, carried items and window flags are reset explicitly, so nothing from an earlier game
    // remains after another initialisation.
    std::memset(quest_table, 0, sizeof quest_table);
    for (item& carried : carried_items) zero_item(carried);

    // Copies OPTION_COUNT bytes, so option_defaults must hold at least that many and an option
    // must stay one byte wide.
    std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    std::memset(player_options.window_flags, 0, sizeof player_options.window_flags);
    return 0;
}

// Entry point of the start-up. A failing step ends the program through quit_program, so code after
// this call can rely on the data being loaded.
void initialize_game_data()
{
    // The caches' age check compares against the text files of the edit
    // directory.
    set_data_file_directories(edit_dir.c_str(), data_dir.c_str());
    // Both directory settings must be in place before the first step loads a file.
    set_text_file_directory(edit_dir.c_str());

    // Comes before the first note, because it clears the terminal and would wipe the note away.
    show_news();
    make_sure_score_file_exists();

    for (const start_up_step& step : start_up_steps) {
        show_init_note(step.note);
        // The error number itself is dropped; the user sees the step's own message.
        if (step.run() != 0) quit_program(step.fatal_text);
    }

    // Neither copy of "pref.prf" is required.
    show_init_note("[ユーザ定義ファイルの読込中...]");
    // The result is ignored on purpose, so start-up continues without user preferences.
    apply_pref_file("pref.prf");
    show_init_note("[初期化終了]");
}

// Counterpart of initialize_game_data. Lists and tables go first, then the data files they were
// sized or built from, and the library directory strings last.
void release_game_data()
{
    free_macro_tables();
    free_keymap_tables();
    free_allocation_tables();
    free_monster_list();
    free_item_list();
    free_level_grids();
    free_message_log();
    free_interned_strings();
    // From here on the record pointers are null, so nothing called later may look up game data.
    release_data_files();
    free_static_format_buffer();
    release_lib_directories();
}
