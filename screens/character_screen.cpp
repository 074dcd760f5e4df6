/*
 * Shows the character sheet in a loop that draws the current page, reads one key and acts on it
 * until ESC, between one push_screen and one pop_screen.
 */
#include "screens/character_screen.h"

#include "game/character_names.h"
#include "screens/character_dump.h"
#include "screens/character_sheet.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/screen_text.h"

void open_character_screen()
{
    push_screen();
    int mode = 0;
    while (true) {
        // Drawn anew on every pass, because a dump leaves page 1 on the screen.
        show_character_sheet(mode);
        put_text_at("['c'で名前変更, 'f'でファイルへ書出, 'h'でモード変更, ESCで終了]", 23, 2);
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        if (key == 'c')
            prompt_character_name();
        else if (key == 'f')
            prompt_character_dump("ファイル名: ", false);
        else if (key == 'h')
            mode = 1 - mode;
        else
            alert_with_bell("無効なキーです！");
        show_message(nullptr);
    }
    pop_screen();
}
