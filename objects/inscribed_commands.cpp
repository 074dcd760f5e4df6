/*
 * Walks the worn items' inscriptions for a "^" that guards the command about to run and asks the
 * player at each match; the first refusal ends the walk and returns false.
 */
#include "objects/inscribed_commands.h"

#include "game/player_record.h"
#include "objects/item_record.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/keymaps.h"
#include "support/prompts.h"

bool confirm_inscribed_command(int key_set)
{
    const int key = find_key_for_command(key_set, player.command_key) & 0xFF;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        const item& worn = carried_items[slot];
        if (worn.kind == 0 || worn.inscription == 0) continue;
        const char* text = get_interned_string(worn.inscription);
        if (text == nullptr) continue;
        for (const char* p = text; *p != '\0'; ++p) {
            // A double-byte character is stepped over whole, as its trail byte can have the value
            // of "^"; a lead byte with nothing after it ends the text.
            if (is_sjis_lead_byte(static_cast<unsigned char>(*p))) {
                if (p[1] == '\0') break;
                ++p;
                continue;
            }
            if (*p != '^') continue;
            const unsigned char next = static_cast<unsigned char>(p[1]);
            if (next == '*' || next == key) {
                if (!ask_yes_no("本当ですか? ")) return false;
            }
        }
    }
    return true;
}
