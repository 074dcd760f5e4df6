#pragma once

// A small world for projection tests: the terrain fixture's level and
// terrain table (tests/level/terrain_fixture.h), a recording main terminal
// whose map panel starts at grid (0, 0) (grid (y, x) is cell (x, y + 1)),
// the monster and item lists, a few races and object kinds, and projection
// pictures that tell the step kinds apart: '*' on a blast grid, '|' '-' '/'
// '\' for the steps of travel.

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "screens/pref_file.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"
#include "tests/level/terrain_fixture.h"

namespace projection_fixture {

using grid = std::pair<int, int>;  // (y, x)

struct world : fixture::world {
    recording_terminal screen;
    monster_def races[8]{};
    object_def kinds[16]{};

    world()
    {
        limits.race_count = 8;
        limits.kind_count = 16;
        limits.item_list_size = 128;
        limits.monster_list_size = 64;
        for (int r = 0; r < 8; r++) {
            races[r].symbol = static_cast<std::uint8_t>('a' + r);
            races[r].colour = 1;
        }
        for (int k = 0; k < 16; k++) {
            kinds[k].symbol = '?';
            kinds[k].colour = 1;
        }
        monster_defs = races;
        object_defs = kinds;
        allocate_item_list(limits.item_list_size);
        allocate_monster_list(limits.monster_list_size);
        std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
        const char step_symbols[5] = {'*', '|', '-', '/', '\\'};
        for (int step = 0; step < 5; step++) {
            for (int colour = 1; colour <= 15; colour++) {
                int entry = 48 + step * 16 + colour;
                misc_glyph_table.colours[entry] = static_cast<std::uint8_t>(colour);
                misc_glyph_table.symbols[entry] = static_cast<std::uint8_t>(step_symbols[step]);
            }
        }
        for (int t = 0; t < fixture::TERRAIN_COUNT; t++) terrains[t].colour = 1;
        player.panel_row = 0;
        player.panel_col = 0;
        player_options.options[OPT_fresh_before] = 1;
        player_options.options[OPT_auto_more] = 1;
        player_options.base_delay = 1;
        init_message_log();
    }

    // Gives a terrain number a name, flags, transitions and power (adding
    // to what it had).
    void define_terrain(int index, const char* name, std::initializer_list<int> flags,
                        std::initializer_list<std::pair<int, int>> changes = {}, int power = 0)
    {
        terrain_def& def = terrains[index];
        def.name = static_cast<std::uint32_t>(names.size());
        names += name;
        names += '\0';
        terrain_names = names.data();
        for (int flag : flags) {
            std::uint32_t& word = flag < 32 ? def.flags1 : flag < 64 ? def.flags2 : def.flags3;
            word |= terrain_flag_bit(flag);
        }
        for (auto [action, result] : changes) {
            for (terrain_change& change : def.changes) {
                if (change.action != terrain_free_change) continue;
                change.action = static_cast<std::uint8_t>(action);
                change.result = static_cast<std::uint16_t>(result);
                break;
            }
        }
        def.power = static_cast<std::uint8_t>(power);
    }

    std::string last_message() const
    {
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }

    ~world()
    {
        free_message_log();
        free_monster_list();
        free_item_list();
        monster_defs = nullptr;
        object_defs = nullptr;
        std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
    }

    // Lays out the map with every grid of it in view and remembered, and
    // draws it.
    void load(std::initializer_list<const char*> rows)
    {
        fixture::load_map(rows);
        int y = 0;
        for (const char* row : rows) {
            for (int x = 0; row[x] != '\0'; x++) grid_info[y][x] |= GRID_IN_VIEW | GRID_REMEMBERED;
            y++;
        }
        for (int gy = 0; gy < static_cast<int>(rows.size()); gy++) {
            for (int gx = 0; gx < 80; gx++) redraw_grid(gy, gx);
        }
        refresh_terminal();
        screen.clear_calls();
    }

    int add_monster(int y, int x, int race = 1, int hp = 100)
    {
        monster record{};
        record.race = static_cast<std::int16_t>(race);
        record.hp = record.max_hp = static_cast<std::int16_t>(hp);
        int index = install_monster_record(y, x, record);
        if (index != 0) monster_list[index].visible = 1;
        return index;
    }

    // The grids drawn with symbol in each stretch of drawing that a sleep
    // ends (the last stretch, after the final sleep, included).
    std::vector<std::set<grid>> drawn_between_sleeps(char symbol) const
    {
        std::vector<std::set<grid>> stretches(1);
        for (const recorded_call& call : screen.calls) {
            if (call.slot == recorded_slot::handle_request && call.code == request_sleep) {
                stretches.emplace_back();
            } else if (call.slot == recorded_slot::draw_text_run) {
                for (int i = 0; i < call.count; i++) {
                    if (call.text[i] == symbol) stretches.back().insert({call.row - 1, call.column + i});
                }
            }
        }
        return stretches;
    }
};

// A picture of distances: each grid gets the digit of the first ring it
// shows in, others '.', over a rectangle from (0, 0).
inline std::vector<std::string> ring_picture(const std::vector<std::set<grid>>& rings, int height,
                                             int width)
{
    std::vector<std::string> rows(height, std::string(width, '.'));
    for (std::size_t d = 0; d < rings.size(); d++) {
        for (auto [y, x] : rings[d]) {
            // A refresh may send an earlier ring's cell again inside a run.
            if (y < height && x < width && rows[y][x] == '.') rows[y][x] = static_cast<char>('0' + d);
        }
    }
    return rows;
}

}  // namespace projection_fixture
