// Any bytes as a preference file (or, with the first byte odd, a pick-up
// rule file): the reader ends, reports what it cannot take, touches nothing
// outside the tables it fills, and leaves no file open behind it.
//
// Input: one byte choosing the mode, then the file's bytes.

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "fuzz_data_files.h"
#include "screens/pref_file.h"
#include "support/interned_strings.h"
#include "support/macros.h"

namespace {

void prepare_tables()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    static limits_def limits = fuzz_limits();
    static std::vector<monster_def> monsters(limits.race_count);
    static std::vector<object_def> kinds(limits.kind_count);
    static std::vector<terrain_def> terrains(limits.terrain_count);
    static std::vector<flavor_def> flavors(limits.flavor_count);
    static std::vector<ego_item_def> egos(limits.ego_count);
    limits_record = &limits;
    monster_defs = monsters.data();
    object_defs = kinds.data();
    terrain_defs = terrains.data();
    flavor_defs = flavors.data();
    ego_item_defs = egos.data();
    init_message_log();
    player_options.options[OPT_auto_more] = 1;
    init_macro_tables();
    init_interned_strings();

    char pattern[] = "/tmp/pref-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    pref_dir = std::string(pattern) + "/pref";
    user_dir = std::string(pattern) + "/user";
    autopick_dir = user_dir + "/autopick";
    mkdir(pref_dir.c_str(), 0700);
    mkdir(user_dir.c_str(), 0700);
    mkdir(autopick_dir.c_str(), 0700);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    prepare_tables();
    bool rules = data[0] & 1;
    const std::string path = (rules ? autopick_dir : pref_dir) + "/fuzz.prf";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, out) != size - 1) std::abort();
    std::fclose(out);

    int result = rules ? apply_pick_rule_file("fuzz.prf") : apply_pref_file("fuzz.prf");
    if (result < 0) std::abort();  // the file is there
    // Every file the reader opened is closed again: the same file reads anew.
    int again = rules ? apply_pick_rule_file("fuzz.prf") : apply_pref_file("fuzz.prf");
    if (again < 0) std::abort();
    return 0;
}
