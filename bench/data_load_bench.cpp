// Loading the nineteen data files from their text and from their caches.
// The set is generated once into a scratch directory: a few hundred records
// in the big files, each record one of a few hand-written shapes of that
// file's grammar.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/cache_file.h"
#include "data/character_parsers.h"
#include "data/data_files.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"

namespace fs = std::filesystem;

namespace {

// Record counts of the generated set, as its limits file gives them.
constexpr int room_count = 120, terrain_count = 200, kind_count = 600, artifact_count = 150,
              ego_count = 130, flavor_count = 300, race_count = 800, vault_count = 200,
              player_race_count = 12, history_count = 160, dungeon_count = 20, store_count = 10,
              owners_per_store = 4, class_count = 12, spell_count = 400, rune_count = 40,
              style_count = 60;
constexpr int pool_size = 400000;

// "@" in a shape stands for the record's number.
struct record_shapes {
    // The name without its extension: data_set::write adds ".txt", and indexed_count looks the
    // same name up, so the spelling must agree in both places.
    const char* file_name;
    std::vector<const char*> shapes;
};

// clang-format off
const record_shapes indexed_files[] = {
    {"terrain",
     {"N:@:floor @\nJ:open floor\nD:A plain floor\nD: of stone.\nG:.:w\n"
      "F:LOS | PROJECT | MOVE | FLOOR\nW:0:1:5:0\n",
      "N:@:secret door @\nM:1\nU:3\nG:#:w\nF:WALL|SECRET POWER_3\nW:10:2:7:1\n"
      "K:OPEN:3\nK:TUNNEL:1\nK:DEFAULT:1\nO:12\n",
      "N:@:pit trap @\nG:^:R\nF:TRAP | HIT_TRAP | SPREAD\nT:FALL:2d6\nS:BLINK\n"}},
    {"object",
     {"N:@:& Dagger~ @\nJ:dagger\nD:A short blade\nD: for stabbing.\nG:|:W\nI:23:4:1\n"
      "W:5:2:12:35\nP:1:1d4:2:3:4\nA:5/1:20/2\nF:SHOW_MODS | THROWING\nF:IGNORE_FIRE\n",
      "N:@:& Ring~ of Speed @\nG:=:d\nI:45:30:-10\nW:75:0:1:100000\nP:0:0d0:-1:-2:-3\n"
      "A:0/1:10/0:50:127/255\nY:3:2\nF:SPEED|FREE_ACT  STR\n"}},
    {"artifact",
     {"N:@:of Light @\nJ:the Phial\nI:39:4:2\nW:5:10:10:10000\nP:0:1d1:0:0:0\n"
      "F:LITE ACTIVATE\nF:RES_LITE\nA:12:10:5\n",
      "N:@:Sting @\nI:23:4:-1\nW:20:15:12:25000\nP:1:1d7:7:8:9\n"}},
    {"ego_item",
     {"N:@:of Resistance @\nJ:(Resistance)\nX:30:12:4\nW:10:2:0:12500\nT:36:0:99\n"
      "T:37:1:2\nC:0:0:10:0\nF:RES_ACID | RES_ELEC\nF:IGNORE_ACID\nO:RES_ACID\nY:2:3\n",
      "N:@:(Holy Avenger @)\nX:24:30:6\nW:30:4:99:20000\nT:23:0:5\nC:6:6:4:4\n"
      "F:SLAY_EVIL BLESSED\nO:BLESSED SEE_INVIS\n"}},
    {"flavor",
     {"N:@:45:5\nG:=:R\nD:Power @\nJ:power ring\n",
      "N:@:75\nG:!:lightgreen\nD:Bubbling\nD: green @\nJ:bubbling potion\n"}},
    {"monster",
     {"N:@:Grip, Farmer's dog @\nJ:Grip the dog\nD:A small dog\nD: with a loud bark.\n"
      "G:C:U\nI:120:5d5:30:20:10\nW:2:1:7:30\nB:BITE:HURT:1d6\nB:CLAW:HURT:1d3\n"
      "F:UNIQUE | MALE |\nF:RAND_25 BASH_DOOR ANIMAL\nS:1_IN_3 | SHRIEK\nS:BO_FIRE  TELE_TO\n",
      "N:@:grey mold @\nD:A strange growth on the dungeon floor.\nG:m:s\nI:110:28d8:2:1:0\n"
      "W:1:1:0:3\nB:SPORE:CONFUSE:1d4\nB:SPORE:CONFUSE:d4\nB:INSULT\nB:SHOOT:ARROW:2\n"
      "F:NEVER_MOVE\n",
      "N:@:imp @\nG:g:g\nI:130:6d8:20:16:10\nW:127:0:0:100000\nS:1_IN_1 | S_UNIQUE\n"}},
    {"vault",
     {"N:@:Small cell @\nX:7:5:3:4\nD:####\nD:#..#\nD:####\n",
      "N:@:Great hall @\nD:#.#\nD:###\nX:8:20:2:3\n",
      "N:@:Town square @\nX:0:0:1:2\nD:..\n"}},
    {"p_race",
     {"N:@:Human @\nS:0:0:0:0:0:0\nC:0|1 | 2\n",
      "N:@:Dwarf @\nJ:Stout dwarf\nS:2:-3:2:-2:2:-3\nR:2:9:10:7:-1:15:0:0\nX:11:120:5\n"
      "I:4:35:15\nH:48:3:46:3\nW:150:10:120:10\nF:SUST_CON | RES_BLIND\nF:FREE_ACT\n"
      "C:0 3 |11\n"}},
    {"p_class",
     {"N:@:Warrior @\nS:3:-2:-2:2:2:-1\nC:25:18:18:1:14:2:70:55\nX:10:7:10:0:0:0:45:45\n"
      "I:9:0:9000:40:1:0\nA:6:30:5\nM:0:0:99:0:0\nT:Rookie\nT:Soldier\nE:23:3:1:1\n"
      "E:80:35:2:5\n",
      "N:@:Mage @\nJ:Apprentice mage\nS:-5:3:0:1:-2:1\nC:30:36:30:2:16:20:34:20\n"
      "X:7:13:9:0:0:0:15:15\nI:0:30:200000:100:0:1\nA:4:40:2\nM:90:1:1:300:1\nT:Novice\n"
      "E:90:0:1:1\n"}},
    {"spell",
     {"N:@:Magic Missile @\nJ:magic missile\nD:You fire a bolt\nD: of force.\nA:90:0:1\n"
      "A:93:2:21\nC:1:1:1:22:4\nC:3:5:2:30:1\nB:BOLT:MISSILE:3d4\nL:2d10+5\n",
      "N:@:Heroism @\nF:HERO | CURE_FEAR\nF:BLESS  HOLD_SONG\nB:SELF\nB:BALL:FIRE:3d6+10\n"
      "S:INVEN_BELT:12\nL:0d0+25\n",
      "N:@:Summon Kin @\nS:SUMMON_RACE:29\n"}},
    {"rune",
     {"N:@:Rune of Fire @\nJ:fire rune\nD:Burns with a steady\nD: flame.\nY:1:BRAND_FIRE\n"
      "Y:3:RES_FIRE\nY:5:IM_FIRE\nB:BALL:FIRE:2d8+4\n",
      "N:@:Rune of Sight @\nY:2:SEE_INVIS\nY:4:PERMA_CURSE\nB:LOS:LITE_WEAK:1d1\n"}},
    {"dungeon",
     {"N:@:Lakeside @\nJ:Lakeside town\nD:A town by the lake.\nG:p\nR:ANIMAL\nX:2:3\n"
      "S:1:2:3:4:5:6:7:8\nL:0:0:1:2:0:0\nL:1:4:5:6:29:5\n",
      "N:@:Hill fort @\nX:1:0\nL:5:1:0:0:0:0\n"}},
    {"store",
     {"N:@:General Store @\nJ:The general store\nO:80:35:10\nO:39:0:300\n",
      "N:@:Alchemist @\nO:75:1:5\n"}},
};
// clang-format on

// Files whose records carry no number: one shape after another, in order.
// clang-format off
const record_shapes unindexed_files[] = {
    {"room",
     {"N:1:2:100:0\nA:damp\nB:cellar\nD:The walls are wet\nJ:3:and something drips\n"
      "D: with slime.\nS:SEEN | BLOODY\nL:WATER|DARK\nG:r\nK:80\nF:5\nR:ANIMAL\n",
      "N:2:0:40:10\nA:shrine\nS:STATIC\nL:CROWDED\nR:SHRIEK\n"}},
    {"p_hist",
     {"N:1:2:50:45\nD:You are the child of a farmer\nD: and a weaver.\n",
      "N:1:2:100:55\nD:You are the heir of a merchant.\n", "N:2:0:100:50\nD:You have brown eyes.\n"}},
    {"style",
     {"W:0:1\nS:SWORD | HAFTED|POLEARM\nB:HIT\n", "W:0:20\nB:DAM XTRA_BLOW\n",
      "W:1:5\nS:MAGIC_BOOK\nS:SLAY_DEMON\nB:POWER\n"}},
};
// clang-format on

std::string numbered(const char* shape, int number)
{
    // Every "@" is replaced, not just the first, so "N:@:floor @" with number 12 becomes
    // "N:12:floor 12". A shape without "@" comes out unchanged.
    std::string text;
    for (const char* p = shape; *p; p++) {
        if (*p == '@')
            text += std::to_string(number);
        else
            text += *p;
    }
    return text;
}

// The count is an exclusive end, not the number of records written: first 1 and count 200 give
// records 1 to 199, while first 0 and count 60 give 60 records. Shapes are taken in turn by i
// modulo their number, so a file that starts at 1 and has several shapes begins with its second
// one. Unindexed shapes hold no "@", so the 0 passed for them never shows.
std::string file_with_records(const record_shapes& file, int first, int count, bool indexed)
{
    std::string text = "# generated\nV:3.0.1\n";
    for (int i = first; i < count; i++) {
        text += "\n";
        text += numbered(file.shapes[i % file.shapes.size()], indexed ? i : 0);
    }
    return text;
}

// Builds one "M:letter:value" line per limit, for example "M:F:200" for terrain. The values are
// the same constants that end the record loops, so the highest record number written to an indexed
// file is one below its limit. Changing a constant moves both together.
std::string limits_text()
{
    // clang-format off
    const std::pair<char, int> lines[] = {
        {'I', pool_size},       {'N', pool_size},        {'D', room_count},
        {'F', terrain_count},   {'K', kind_count},       {'A', artifact_count},
        {'E', ego_count},       {'X', flavor_count},     {'R', race_count},
        {'V', vault_count},     {'P', player_race_count}, {'H', history_count},
        {'T', dungeon_count},   {'U', store_count},      {'B', owners_per_store},
        {'C', class_count},     {'S', spell_count},      {'Y', rune_count},
        {'W', style_count},     {'O', 1024},             {'M', 1024},
    };
    // clang-format on
    std::string text = "V:3.0.1\n";
    for (const auto& [letter, value] : lines) {
        text += "M:";
        text += letter;
        text += ':';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

// Gives the exclusive end of the record numbers for an indexed file. An unknown name gives 0, and
// file_with_records would then write just the header, so a new entry in indexed_files needs a line
// here too.
int indexed_count(const char* name)
{
    // clang-format off
    const std::pair<const char*, int> counts[] = {
        {"terrain", terrain_count}, {"object", kind_count},       {"artifact", artifact_count},
        {"ego_item", ego_count},    {"flavor", flavor_count},     {"monster", race_count},
        {"vault", vault_count},     {"p_race", player_race_count}, {"p_class", class_count},
        {"spell", spell_count},     {"rune", rune_count},         {"dungeon", dungeon_count},
        {"store", store_count},
    };
    // clang-format on
    for (const auto& [file, count] : counts) {
        // Going through std::string compares the characters; comparing the two pointers would
        // depend on where the literals are stored.
        if (std::string(file) == name) return count;
    }
    return 0;
}

// Writes 8 stores with 4 owners each, 32 records in all. Store and owner together form the
// record's number, so store 2 and owner 3 give "N:2:3:Bilbo 2:3".
std::string shop_own_text()
{
    std::string text = "V:3.0.1\n";
    for (int store = 0; store < 8; store++) {
        for (int owner = 0; owner < owners_per_store; owner++) {
            std::string number = std::to_string(store);
            number += ':';
            number += std::to_string(owner);
            text += "\nN:";
            text += number;
            text += ":Bilbo ";
            text += number;
            text += "\nJ:Bilbo the friendly\nI:1:5000:170:108:5:15\n";
        }
    }
    return text;
}

// Writes a square table, one "A" line per player race with one value per player race. The diagonal
// is 100 and any other cell is 110 plus its column, so row 0 reads 100, 111, 112 and so on up to
// 121, and row 1 starts 110, 100, 112.
std::string cost_adj_text()
{
    std::string text = "V:3.0.1\n";
    for (int row = 0; row < player_race_count; row++) {
        text += "A";
        for (int column = 0; column < player_race_count; column++) {
            text += ':';
            text += std::to_string(row == column ? 100 : 110 + column);
        }
        text += "\n";
    }
    return text;
}

// Owns the scratch directory: the constructor creates and fills it and points the loader at it,
// the destructor deletes it. Text files go in edit and caches in a directory of their own, so the
// caches can be cleared without touching the text. The object has to outlive every load.
struct data_set {
    fs::path root, edit, caches;

    data_set()
    {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal. Afterwards it holds the real path.
        char name[] = "/tmp/data_load_bench.XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        root = name;
        edit = root / "edit";
        caches = root / "data";
        fs::create_directory(edit);
        fs::create_directory(caches);
        write("limits", limits_text());
        // Indexed files start at record 1, so none of them has a record 0 in its text.
        for (const record_shapes& file : indexed_files)
            write(file.file_name, file_with_records(file, 1, indexed_count(file.file_name), true));
        // These three are picked by position, so the order of unindexed_files must stay room,
        // p_hist, style. They start at 0, which makes the number of records equal to the limit.
        write("room", file_with_records(unindexed_files[0], 0, room_count, false));
        write("p_hist", file_with_records(unindexed_files[1], 0, history_count, false));
        write("style", file_with_records(unindexed_files[2], 0, style_count, false));
        write("shop_own", shop_own_text());
        write("cost_adj", cost_adj_text());
        // The pointers belong to the path members of this object. They stay valid through the
        // loads because the object is a static that lives until the program exits and its paths do
        // not change.
        set_data_file_directories(edit.c_str(), caches.c_str());
    }
    ~data_set()
    {
        // With an error code the removal reports a file system failure there instead of throwing
        // from a destructor. A leftover scratch directory is accepted.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void write(const char* name, const std::string& text) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can read it. Binary mode writes the line ends exactly as they
        // were built.
        std::ofstream(edit / (std::string(name) + ".txt"), std::ios::binary) << text;
    }

    // Deletes the entries but keeps the directory, which the loader has been told to use.
    void remove_caches() const
    {
        for (const auto& entry : fs::directory_iterator(caches)) fs::remove(entry.path());
    }

    // Adds up everything in the edit directory, the limits file included.
    std::uintmax_t text_bytes() const
    {
        std::uintmax_t total = 0;
        for (const auto& entry : fs::directory_iterator(edit)) total += entry.file_size();
        return total;
    }
};

// The set is built on the first call and shared by both benchmarks, so the generation cost is paid
// once and outside their timed loops.
data_set& the_data_set()
{
    static data_set set;
    return set;
}

// Loads every file the way start-up does, then frees them all.
void load_every_file()
{
    // Files are loaded in the order of data_files. A nonzero result aborts the program, since
    // timings of a partial load would mean nothing.
    for (const data_file_descriptor* file : data_files) {
        if (load_published_data_file(*file) != 0) std::abort();
    }
    // Keeps the compiler from treating the loaded table as unused; it has to come before the
    // release.
    benchmark::DoNotOptimize(cost_adj_table);
    // Freeing is part of each pass, so both benchmarks time loading and releasing together, and
    // the next pass starts with nothing loaded.
    release_data_files();
}

// Caches are cleared before each pass with the clock stopped, so a pass cannot pick up a cache
// left by the one before and the deletion is not counted.
void bench_load_data_from_text(benchmark::State& state)
{
    data_set& set = the_data_set();
    for (auto _ : state) {
        state.PauseTiming();
        set.remove_caches();
        state.ResumeTiming();
        load_every_file();
    }
    // One pass reads the whole text set, so the total is the number of passes times its size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.text_bytes()));
}
BENCHMARK(bench_load_data_from_text)->Unit(benchmark::kMillisecond);

// Clearing the directory and loading once before the loop makes the caches come from this set's
// text. The timed passes then leave them in place, so the text parsing stays outside the
// measurement.
void bench_load_data_from_cache(benchmark::State& state)
{
    data_set& set = the_data_set();
    set.remove_caches();
    load_every_file();
    for (auto _ : state) load_every_file();
}
BENCHMARK(bench_load_data_from_cache)->Unit(benchmark::kMillisecond);

}  // namespace
