/*
 * Prepares the game's global state at start-up and frees it at exit. The data files load before
 * the arrays are allocated, because the array sizes come from the loaded limits record. A loader
 * or later step reports failure by a nonzero result, which ends the program with that step's own
 * message, so no caller has to undo a partial start.
 */
#include "game/startup.h"

#include <cstring>
#include <string>

#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/data_files.h"
#include "data/lib_paths.h"
#include "game/player_record.h"
#include "level/field_of_view.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/format.h"
#include "support/interned_strings.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_log.h"
#include "support/runtime.h"
#include "support/shared_file_access.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int WHITE = 1;
constexpr int NOTE_ROW = 23;
constexpr int NOTE_COLUMN = 20;

// The file is first opened and closed as a plain descriptor, so that an unreadable one ends the
// program before the terminal is cleared. Opening the stream can still fail and is tested
// separately.
void show_news()
{
    const std::string path = lib_file_path(file_dir, "news.txt");
    const std::string unreadable = "'" + path + "'ファイルにアクセスできません!";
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
    // The height test comes first, so no further line is read once the screen is full; a shorter
    // file ends the loop by its read result.
    for (int row = 0; row < height && read_text_line(stream, line, sizeof line) == TEXT_LINE_READ;
         row++)
        put_text(0, row, -1, WHITE, line);
    close_stream(stream);
    refresh_terminal();
}

// An existing file is only opened and closed, so its scores stay as they are. Creation is tried
// only when that open fails, and the program ends if creation fails too.
void make_sure_score_file_exists()
{
    const std::string path = lib_file_path(apex_dir, "scores.raw");
    int descriptor = open_binary_file(path.c_str(), 0);
    if (descriptor < 0) {
        begin_shared_file_access();
        descriptor = create_binary_file(path.c_str(), 0644);
        end_shared_file_access();
        if (descriptor < 0) {
            const std::string message = "'" + path + "'ファイルを作成できません!";
            fail_with_lib_help(message.c_str());
        }
    }
    close_file(descriptor);
}

// The steps after the data files, each with its progress note and the
// message the program ends with when it fails.
struct start_up_step {
    const char* note;
    int (*run)();
    const char* fatal_text;
};

const start_up_step later_steps[] = {
    {"[データの初期化中... (その他)]", allocate_game_arrays, "その他のデータ初期化不能"},
    {"[データの初期化中... (アロケーション)]", build_allocation_tables,
     "アロケーション・スタッフ初期化不能"},
};

}  // namespace

void show_init_note(const char* text)
{
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    // The full width is erased first, so a short note leaves nothing of a longer one behind it.
    erase_terminal_cells(0, NOTE_ROW, width);
    put_text(NOTE_COLUMN, NOTE_ROW, -1, WHITE, text);
    refresh_terminal();
}

void fail_with_lib_help(const char* text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path is printed
    // as it stands.
    quit_formatted("%s\n\n%s", text,
                   "'lib'ディレクトリが存在しないか壊れているようです。\n"
                   "ひょっとするとアーカイブが正しく解凍されていないのかもしれません。\n"
                   "'README'ファイルを読んで確認してみて下さい。");
}

// The limits test comes before the first allocation, so a result of 1 leaves nothing half built.
int allocate_game_arrays()
{
    // The list sizes come from the "limits" record.
    if (limits_record == nullptr) return 1;

    init_macro_tables();
    init_interned_strings();
    init_message_log();

    allocate_level_grids();
    build_view_table();

    allocate_item_list(limits_record->item_list_size);
    allocate_monster_list(limits_record->monster_list_size);
    allocate_lore_table(limits_record->race_count);
    std::memset(quest_table, 0, sizeof quest_table);
    for (item& carried : carried_items) zero_item(carried);

    // OPTION_COUNT serves as a byte count here, which covers all the options only while each takes
    // one byte.
    std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    std::memset(player_options.window_flags, 0, sizeof player_options.window_flags);
    return 0;
}

void initialize_game_data()
{
    // The caches' age check compares against the text files of the edit
    // directory.
    set_data_file_directories(edit_dir.c_str(), data_dir.c_str());
    set_text_file_directory(edit_dir.c_str());

    show_news();
    make_sure_score_file_exists();

    for (const data_file_descriptor* file : data_files) {
        show_init_note(file->start_up_note);
        if (load_published_data_file(*file) != 0) quit_program(file->start_up_failure);
    }
    for (const start_up_step& step : later_steps) {
        show_init_note(step.note);
        if (step.run() != 0) quit_program(step.fatal_text);
    }

    // Neither copy of "pref.prf" is required.
    show_init_note("[ユーザ定義ファイルの読込中...]");
    // Read after allocate_game_arrays has copied the option defaults, which would otherwise
    // overwrite any option set here.
    apply_pref_file("pref.prf");
    show_init_note("[初期化終了]");
}

// The lists and tables go before the data files whose limits sized them, and the library paths go
// last.
void release_game_data()
{
    free_macro_tables();
    free_keymap_tables();
    free_allocation_tables();
    free_lore_table();
    free_monster_list();
    free_item_list();
    free_level_grids();
    free_message_log();
    free_interned_strings();
    release_data_files();
    free_static_format_buffer();
    release_lib_directories();
}
