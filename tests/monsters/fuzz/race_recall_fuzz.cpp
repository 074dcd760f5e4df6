// Any bytes as a race and its lore, through the recall text: composing it
// reads nothing outside the records and pools, never hands on half of a
// double-byte pair, leaves the lore as it was, and the wrapped screen keeps
// every pair whole whatever the window's size.
//
// Input: the 84-byte race record (its name and text offsets are replaced),
// the 48-byte lore record, four bytes of settings (options, player level,
// window width and height), then the race's name and description separated
// by a NUL byte.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "monsters/monster_recall.h"
#include "monsters/race_lore.h"
#include "support/japanese.h"
#include "support/option_words.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int RACES = 3;
constexpr int RACE = 1;
constexpr std::size_t HEADER = sizeof(monster_def) + sizeof(race_lore) + 4;

limits_def limits{};
monster_def races[RACES];
std::string names;
std::string texts;

// Every piece the recall emits ends on a whole character.
void check_piece(std::uint8_t, const char* text)
{
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= length) std::abort();
            ++i;
        }
    }
}

// Below the title, a first half is always followed by its second half.
void check_screen(const terminal_record& terminal)
{
    const screen_grid& grid = terminal.current_grid;
    for (int row = 1; row < terminal.height; ++row) {
        for (int column = 0; column < terminal.width; ++column) {
            const unsigned char attribute = grid.attribute_plane[row][column];
            const bool first = (attribute & SJIS_FIRST_HALF) != 0;
            const bool second = (attribute & SJIS_SECOND_HALF) != 0;
            const bool next_second = column + 1 < terminal.width &&
                                     (grid.attribute_plane[row][column + 1] & SJIS_SECOND_HALF);
            const bool previous_first = column > 0 &&
                                        (grid.attribute_plane[row][column - 1] & SJIS_FIRST_HALF);
            if (first && !next_second) std::abort();
            if (second && !previous_first) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER) return 0;
    limits.race_count = RACES;
    limits_record = &limits;
    std::memset(races, 0, sizeof races);
    std::memcpy(&races[RACE], data, sizeof(monster_def));
    allocate_lore_table(RACES);
    std::memcpy(&lore_table[RACE], data + sizeof(monster_def), sizeof(race_lore));
    const std::uint8_t* settings = data + sizeof(monster_def) + sizeof(race_lore);

    const char* rest = reinterpret_cast<const char*>(data + HEADER);
    const std::size_t rest_size = size - HEADER;
    const std::size_t split = strnlen(rest, rest_size);
    names.assign(1, '\0');
    names.append(rest, split);
    names.push_back('\0');
    texts.assign(1, '\0');
    if (split + 1 < rest_size) texts.append(rest + split + 1, rest_size - split - 1);
    texts.push_back('\0');
    races[RACE].name = races[RACE].display_name = 1;
    races[RACE].text = 1;
    monster_defs = races;
    monster_names = names.data();
    monster_texts = texts.data();

    std::memset(&player_options, 0, sizeof player_options);
    player_options.options[OPT_cheat_know] = settings[0] & 1;
    player_options.options[OPT_show_details] = (settings[0] >> 1) & 1;
    player_options.options[OPT_depth_in_feet] = (settings[0] >> 2) & 1;
    double_tile = (settings[0] >> 3) & 1;
    big_tile = (settings[0] >> 4) & 1;
    const bool spoilers = (settings[0] >> 5) & 1;
    player.level = static_cast<std::int16_t>(static_cast<std::int8_t>(settings[1]));
    const race_lore before = lore_table[RACE];

    text_output_function = check_piece;
    compose_monster_recall(RACE, spoilers);
    if (std::memcmp(&before, &lore_table[RACE], sizeof before) != 0) std::abort();

    terminal_record terminal;
    init_terminal(&terminal, 10 + settings[2] % 71, 2 + settings[3] % 39, 16);
    activate_terminal(&terminal);
    text_indent = 0;
    text_wrap_column = 0;
    show_race_recall_in_window(RACE);
    check_screen(terminal);
    show_race_recall(RACE);
    check_screen(terminal);
    activate_terminal(nullptr);
    destroy_terminal(&terminal);

    if (std::memcmp(&before, &lore_table[RACE], sizeof before) != 0) std::abort();
    free_lore_table();
    monster_defs = nullptr;
    monster_names = monster_texts = nullptr;
    limits_record = nullptr;
    return 0;
}
