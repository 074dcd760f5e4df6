/*
 * Runs a menu loop that sends keys 1 to 9 to the knowledge browsers, the home listing, the
 * preference prompt, the inscription dump and the display settings, until ESC. Each pass redraws
 * the whole menu, so an action need not restore what it drew over. The home listing is written to
 * a temporary file, which the text browser then reads by path.
 */
#include "screens/knowledge_menu.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/player_record.h"
#include "objects/item_names.h"
#include "objects/store_record.h"
#include "screens/help_browser.h"
#include "screens/inscription_dump.h"
#include "screens/interface_commands.h"
#include "screens/knowledge_browsers.h"
#include "screens/visual_menus.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/shared_file_access.h"
#include "support/terminal.h"

namespace {

constexpr int FIELD_LENGTH = 80;

void draw_knowledge_menu()
{
    // The digits match the cases of show_knowledge_menu and the drawing loop counts nine entries,
    // so a new entry needs all three places changed.
    static const char* const items[] = {
        "(1) 既知の 伝説のアイテム       の一覧",
        "(2) 既知の モンスター           の一覧",
        "(3) 既知の 名のあるアイテム     の一覧",
        "(4) 既知の アイテム             の一覧",
        "(5) 既知の 地形                 の一覧",
        "(6) 我が家のアイテム            の一覧",
        "(7) ユーザー設定ファイルの読み込み",
        "(8) 自動的に刻む銘を書き出す",
        "(9) 画面表示の設定",
    };
    clear_terminal();
    put_text_at("現在の知識を確認する", 2, 0);
    for (int i = 0; i < 9; i++) put_text_at(items[i], 4 + i, 5);
    put_text_at("コマンド: ", 14, 0);
}

void dump_inscriptions()
{
    put_line_at("コマンド: 自動的に刻む銘を書き出す", 13, 0);
    put_line_at("ファイル: ", 15, 0);
    char name[FIELD_LENGTH];
    std::snprintf(name, sizeof name, "%s.prf", player_options.base_name);
    // A cancelled prompt returns before the shared access begins, so the begin is paired with its
    // end.
    if (!edit_text_line(name, sizeof name)) return;
    begin_shared_file_access();
    int result = append_inscriptions_dump(name);
    end_shared_file_access();
    if (result == 0) show_message("自動的に刻む銘を追記しました。");
}

}  // namespace

void show_home_contents()
{
    const char* directory = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset and falls back to P_tmpdir.
    std::string path = directory != nullptr && *directory != '\0' ? directory : P_tmpdir;
    path += "/home-XXXXXX";
    // mkstemp replaces the six X characters in path itself, so path names the real file from here
    // on.
    int descriptor = mkstemp(path.data());
    if (descriptor < 0) return;
    std::FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
        // A failed fdopen leaves the descriptor open, so it is closed here by hand.
        close(descriptor);
        unlink(path.c_str());
        return;
    }
    const store_record& home = stores[STORE_HOME];
    for (int i = 0; i < home.stock_count && i < STORE_STOCK_SIZE; i++) {
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, home.stock[i], true, 3);
        std::fprintf(file, "     %s\n", name);
    }
    // Closing writes out the buffered lines, which must happen before the browser opens the file
    // by name.
    std::fclose(file);
    browse_text_file(path.c_str(), "我が家のアイテム", 0);
    unlink(path.c_str());
}

void show_knowledge_menu()
{
    push_screen();
    for (;;) {
        draw_knowledge_menu();
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        switch (key) {
        case '1':
            browse_known_artifacts();
            break;
        case '2':
            browse_known_monsters();
            break;
        case '3':
            browse_known_egos();
            break;
        case '4':
            browse_known_kinds();
            break;
        case '5':
            browse_known_terrain();
            break;
        case '6':
            show_home_contents();
            break;
        case '7':
            prompt_load_pref_file(13);
            // A loaded file can change glyphs and colours already on the screen.
            redraw_everything();
            break;
        case '8':
            dump_inscriptions();
            break;
        case '9':
            show_visuals_menu();
            break;
        default:
            alert_with_bell("無効なキーです！");
            break;
        }
        flush_message_line();
    }
    pop_screen();
}
