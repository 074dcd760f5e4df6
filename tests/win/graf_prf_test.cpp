/*
 * Checks the tile mappings from two sides. The first test parses the preference file with its own
 * small reader and compares the tile positions with the record numbers in the data files and the
 * size of each picture. The second loads the data, lets the program's own reader apply the same
 * file and looks at the tables it filled. Both take the expected record numbers from records_of,
 * so a new record without a tile fails in both.
 */
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <filesystem>

#include <gtest/gtest.h>

#include "data/cache_file.h"
#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "screens/pref_conditions.h"
#include "screens/pref_file.h"
#include "support/text_file.h"
#include "win/bitmaps.h"
#include "win/drawing_fixture.h"
#include "win/tiles.h"

// The shipped "graf.prf" against the data files and the drawn tile sets:
// every record of every kind has a tile in every tile set, inside the
// picture, with the lighting variants of terrain beside it.

namespace {

// A record starts with a line such as "N:12:name"; atoi stops at the second colon and gives 12. A
// file that cannot be opened gives an empty set.
std::set<int> records_of(const char* data_file)
{
    std::set<int> records;
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/lib/edit/jp/" + data_file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("N:", 0) == 0) records.insert(std::atoi(line.c_str() + 2));
    return records;
}

// One mapping line, decoded. The low seven bits of the two bytes are the row and the column, and
// the tile flag is set only when both high bits are: 0x82 and 0x85 mean row 2, column 5.
struct tile_line {
    int record;
    int row;
    int column;
    bool tile;
};

// The lines of one letter in the section of a tile set.
std::map<int, tile_line> mapped(const char* tile_set, char letter)
{
    std::map<int, tile_line> lines;
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/lib/pref/graf.prf");
    std::string line;
    std::string section = std::string("?:[EQU $GRAF ") + tile_set + "]";
    bool inside = false;
    while (std::getline(in, line)) {
        // A "?:" line both opens and closes sections: one that is not exactly the wanted header
        // switches reading off until that header comes again.
        if (line.rfind("?:", 0) == 0) inside = line == section;
        if (!inside || line.size() < 2 || line[0] != letter || line[1] != ':') continue;
        char* at = line.data() + 2;
        // Base 0 accepts decimal and 0x numbers alike. Each call moves the pointer to the end of
        // its number, and the + 1 below steps over the separator.
        int record = static_cast<int>(std::strtol(at, &at, 0));
        int a = static_cast<int>(std::strtol(at + 1, &at, 0));
        int c = static_cast<int>(std::strtol(at + 1, &at, 0));
        // A later line for the same record replaces the earlier one.
        lines[record] = {record, a & 0x7F, c & 0x7F, (a & 0x80) && (c & 0x80)};
    }
    return lines;
}

}  // namespace

TEST(TileMapping, EveryRecordHasATileInsideEverySet)
{
    struct {
        char letter;
        const char* data_file;
    } kinds[] = {
        {'F', "terrain.txt"}, {'K', "object.txt"}, {'L', "flavor.txt"}, {'R', "monster.txt"}};
    for (int mode = 1; mode < graphics_mode_count; ++mode) {
        const graphics_mode_row& set = graphics_modes[mode];
        dib_image picture{};
        std::string path = std::string(TEST_BINARY_DIR) + "/lib/xtra/graf/" + set.tile_file;
        ASSERT_TRUE(load_bmp_file(nullptr, path.c_str(), &picture)) << path;
        // Whole tiles only: a strip at the edge narrower than a tile is dropped by the division.
        int columns = picture.width / set.tile_size, rows = picture.height / set.tile_size;
        free_dib_image(&picture);

        // The column is passed apart from the tile so that the neighbours holding the lighting
        // variants can be tested with the same row.
        auto inside = [&](const tile_line& t, int column) {
            return t.tile && t.row < rows && column >= 0 && column < columns && t.row < 127;
        };
        for (const auto& kind : kinds) {
            std::map<int, tile_line> lines = mapped(set.tile_set_name, kind.letter);
            std::set<int> records = records_of(kind.data_file);
            // With no records the loop below would pass without having checked anything.
            ASSERT_FALSE(records.empty()) << kind.data_file;
            for (int record : records) {
                auto found = lines.find(record);
                // An assertion, because the iterator is dereferenced next.
                ASSERT_NE(found, lines.end())
                    << set.tile_set_name << " " << kind.letter << ":" << record;
                const tile_line& t = found->second;
                EXPECT_TRUE(inside(t, t.column))
                    << set.tile_set_name << " " << kind.letter << ":" << record;
                if (kind.letter == 'F' && mode != graphics_mode_isometric) {
                    // Dim one tile on; torch-lit two on, or one back in mode 3.
                    EXPECT_TRUE(inside(t, t.column + 1)) << set.tile_set_name << " F:" << record;
                    // In mode 3 a tile in column 0 fails here, as its torch-lit neighbour would be
                    // column -1.
                    EXPECT_TRUE(inside(t, mode == 3 ? t.column - 1 : t.column + 2))
                        << set.tile_set_name << " F:" << record;
                }
                // Bytes 0x80 and 0x80 pass as a tile but point at the top left corner.
                EXPECT_FALSE(t.row == 0 && t.column == 0)
                    << set.tile_set_name << " " << kind.letter << ":" << record
                    << " took the empty tile";
            }
            // The opposite direction: a mapping left behind for a record that no longer exists is
            // an error too.
            for (const auto& [record, t] : lines)
                EXPECT_TRUE(records.count(record)) << set.tile_set_name << " " << kind.letter << ":"
                                                   << record << " names no record";
        }
        std::map<int, tile_line> bolts = mapped(set.tile_set_name, 'S');
        // These entries have no data file to count them, so the range is fixed: 48 to 127, 80
        // entries.
        for (int entry = 48; entry <= 127; ++entry) {
            auto found = bolts.find(entry);
            ASSERT_NE(found, bolts.end()) << set.tile_set_name << " S:" << entry;
            EXPECT_TRUE(inside(found->second, found->second.column))
                << set.tile_set_name << " S:" << entry;
        }
    }
}

TEST(TileMapping, ThePreferenceReaderTakesEveryLineOfEveryTileSet)
{
    // The built data files with caches of this test's own.
    namespace fs = std::filesystem;
    fs::path root = fresh_test_directory("graf-reader");
    fs::path built = fs::path(TEST_BINARY_DIR) / "lib";
    // The text inputs are shared through links, but "data" is a real, empty directory, so the
    // built tree's caches are neither read nor overwritten.
    fs::create_directory_symlink(built / "edit", root / "edit");
    fs::create_directory_symlink(built / "pref", root / "pref");
    fs::create_directories(root / "data" / "jp");
    fs::create_directories(root / "user");
    set_lib_directories((root.string() + "/").c_str());
    // Has to follow set_lib_directories, since it passes on the directory names set there.
    set_data_file_directories(edit_dir.c_str(), data_dir.c_str());
    set_text_file_directory(edit_dir.c_str());
    // The limits are loaded before the tables, and limits_record also bounds the terrain loop
    // below.
    ASSERT_EQ(load_limits(), 0);
    ASSERT_EQ(load_terrain(), 0);
    ASSERT_EQ(load_object(), 0);
    ASSERT_EQ(load_flavor(), 0);
    ASSERT_EQ(load_monster(), 0);

    for (int mode = 1; mode < graphics_mode_count; ++mode) {
        // The file's [EQU $GRAF ...] conditions compare with this name, so it must be set before
        // the file is applied.
        graphics_name = graphics_modes[mode].tile_set_name;
        SCOPED_TRACE(graphics_name);
        // Glyphs, list colours and terrain are cleared for each mode, so that values from the
        // previous tile set cannot pass for this one's.
        std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
        std::memset(tval_colours, 0, sizeof tval_colours);
        for (int i = 0; i < limits_record->terrain_count; ++i) {
            terrain_defs[i].colour = terrain_defs[i].symbol = 0;
            terrain_defs[i].flags2 &= ~terrain_attr_lite_bit;
        }
        ASSERT_EQ(apply_pref_file("graf.prf"), 0);
        auto tile = [](std::uint8_t a, std::uint8_t c) { return (a & 0x80) && (c & 0x80); };
        for (int i : records_of("terrain.txt")) {
            EXPECT_TRUE(tile(terrain_defs[i].colour, terrain_defs[i].symbol)) << "F:" << i;
            // The bit was cleared above, so it can only be set again by the file just applied.
            EXPECT_TRUE(terrain_defs[i].flags2 & terrain_attr_lite_bit) << "F:" << i;
        }
        for (int i : records_of("object.txt"))
            EXPECT_TRUE(tile(object_defs[i].colour, object_defs[i].symbol)) << "K:" << i;
        for (int i : records_of("flavor.txt"))
            EXPECT_TRUE(tile(flavor_defs[i].colour, flavor_defs[i].symbol)) << "L:" << i;
        for (int i : records_of("monster.txt"))
            EXPECT_TRUE(tile(monster_defs[i].colour, monster_defs[i].symbol)) << "R:" << i;
        for (int e = 48; e <= 127; ++e)
            EXPECT_TRUE(tile(misc_glyph_table.colours[e], misc_glyph_table.symbols[e]))
                << "S:" << e;
        // The list colours come from the text-mode file it includes.
        int coloured = 0;
        // Adds 1 for each nonzero colour.
        for (std::uint8_t c : tval_colours) coloured += c != 0;
        EXPECT_GT(coloured, 10);
    }
    // The directory names are global, so they are released before other tests run.
    release_lib_directories();
}
