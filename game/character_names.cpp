/*
 * Turns the full name into a short base name for files and lets the player edit the full name.
 * Both names live in player_options, and derive_base_name reads the stored full name, so it has to
 * run after each change.
 */
#include "game/character_names.h"

#include <cstring>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/paths.h"
#include "support/prompts.h"

namespace {

constexpr std::size_t BASE_NAME_LENGTH = 8;

bool is_letter_or_digit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

void derive_base_name(bool make_path)
{
    const char* name = player_options.full_name;
    std::size_t length = strnlen(name, PLAYER_NAME_SIZE);
    if (length > PLAYER_NAME_LENGTH_MAX) quit_formatted("'%s'という名前は長すぎます！", name);

    char base[PLAYER_NAME_SIZE];
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // The second byte of a pair is copied untested, because it may look like an ASCII symbol
        // and would become "_". A lead byte at the very end has no partner and does become "_".
        if (is_sjis_lead_byte(c) && i + 1 < length) {
            base[out++] = name[i];
            base[out++] = name[++i];
        } else if (c < 0x20 || c == 0x7F) {
            quit_formatted("無効なコントロールコード(0x%02X)があります", c);
        } else {
            base[out++] = is_letter_or_digit(c) ? name[i] : '_';
        }
    }
    // "Sam the Orc" ends as "Sam_the_".
    if (out > BASE_NAME_LENGTH) out = BASE_NAME_LENGTH;
    base[out] = '\0';
    if (out == 0) std::strcpy(base, "PLAYER");
    std::memcpy(player_options.base_name, base, sizeof base);
    if (make_path) join_path(savefile_path, sizeof savefile_path, save_dir.c_str(), base);
}

void prompt_character_name()
{
    char name[PLAYER_NAME_LENGTH_MAX + 1];
    std::memcpy(name, player_options.full_name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    // Editing works on a local copy, so a refused prompt leaves both stored names as they were.
    if (!prompt_for_text("キャラクターの名前を入力して下さい: ", name, sizeof name)) return;
    std::memcpy(player_options.full_name, name, sizeof name);
    player_options.full_name[sizeof name] = '\0';
    derive_base_name();
}
