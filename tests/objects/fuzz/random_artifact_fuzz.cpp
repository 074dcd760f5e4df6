// Artifact and race records from fuzz bytes through a whole random-artifact
// run over a kind table that holds every base kind: the run ends, reads
// nothing outside a table, and every rebuilt artifact names a kind.  A kind
// the data lacks ends the run through quit_program, caught here.
//
// Input: 4 bytes of seed, 1 byte of settings (bit 0 "adult_rand_artifacts",
// bit 1 keep the records' own tval and sval), two race records, then
// artifact records laid over slots 1 to 15 and 61 to 111 in turn.  Slots 16
// to 60 hold artifacts too strong to rebuild, enough of every class for the
// quota, so one pass ends the run (the passes of a quota that cannot hold
// are a unit test's).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/artifact_generator.h"
#include "objects/item_record.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"
#include "support/runtime.h"

namespace {

constexpr int DATA_ARTIFACTS = 112;
constexpr int FIRST_FUZZ_SLOT_ABOVE_ANCHORS = 61;
constexpr int RACES = 3;
constexpr std::size_t HEADER = 5 + 2 * sizeof(monster_def);

struct quit_called {};

[[noreturn]] void throw_quit(const char*)
{
    throw quit_called{};
}

limits_def limits{};
std::vector<object_def> kinds;
std::vector<artifact_def> artifacts;
monster_def races[RACES];
char pool[2] = {0, 0};

// Every sval up to 40 of the classes the generator builds on, and a few
// lights, amulets and rings for the special slots.
void build_kinds()
{
    kinds.assign(1, object_def{});
    auto add = [](int tval, int sval) {
        object_def k{};
        k.tval = static_cast<std::uint8_t>(tval);
        k.sval = static_cast<std::uint8_t>(sval);
        k.weight = static_cast<std::int16_t>(20 + sval * 7);
        k.dice_count = static_cast<std::uint8_t>(1 + sval % 4);
        k.dice_sides = static_cast<std::uint8_t>(2 + sval % 6);
        k.ac = static_cast<std::int16_t>(tval >= 30 ? sval : 0);
        k.level = static_cast<std::uint8_t>(sval * 2);
        k.alloc_rarity[0] = static_cast<std::uint8_t>(sval % 5);
        kinds.push_back(k);
    };
    for (int tval : {19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38})
        for (int sval = 0; sval <= 40; sval++) add(tval, sval);
    for (int tval : {39, 40, 45})
        for (int sval = 0; sval < 6; sval++) add(tval, sval);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER + sizeof(artifact_def)) return 0;
    if (kinds.empty()) build_kinds();
    if (message_log == nullptr) init_message_log();
    std::uint32_t seed;
    std::memcpy(&seed, data, 4);
    const std::uint8_t settings = data[4];
    std::memset(races, 0, sizeof races);
    std::memcpy(&races[1], data + 5, 2 * sizeof(monster_def));

    const std::uint8_t* records = data + HEADER;
    const std::size_t record_count = (size - HEADER) / sizeof(artifact_def);
    artifacts.assign(DATA_ARTIFACTS, artifact_def{});
    struct anchor {
        int tval, sval, count;
    };
    int slot = 16;
    for (anchor q : {anchor{19, 12, 4}, anchor{21, 1, 5}, anchor{22, 1, 5}, anchor{23, 1, 5}, anchor{30, 1, 4},
                     anchor{31, 1, 4}, anchor{32, 1, 4}, anchor{34, 1, 4}, anchor{35, 1, 4}, anchor{36, 1, 5}}) {
        for (int n = 0; n < q.count; n++, slot++) {
            if (slot == 34) slot++;  // a fixed slot
            artifacts[slot].tval = static_cast<std::uint8_t>(q.tval);
            artifacts[slot].sval = static_cast<std::uint8_t>(q.sval);
            artifacts[slot].to_a = 50;  // rates past the marks
        }
    }
    std::size_t next = 0;
    for (slot = 1; slot < DATA_ARTIFACTS; slot++) {
        if (slot == 16) slot = FIRST_FUZZ_SLOT_ABOVE_ANCHORS;
        artifact_def& a = artifacts[slot];
        std::memcpy(&a, records + (next++ % record_count) * sizeof a, sizeof a);
        a.name = 0;
        a.display_name = 0;
        a.text = 0;
        a.cost &= 0x7FFFFFFF;  // so that a negative cost can only be the generator's
        if (!(settings & 2) && a.tval != 0) {
            const object_def& k = kinds[1 + (a.tval * 256u + a.sval) % (kinds.size() - 1)];
            a.tval = k.tval;
            a.sval = k.sval;
        }
    }

    limits = limits_def{};
    limits.kind_count = static_cast<std::uint16_t>(kinds.size());
    limits.artifact_count = DATA_ARTIFACTS;
    limits.race_count = RACES;
    limits_record = &limits;
    object_defs = kinds.data();
    artifact_defs = artifacts.data();
    artifact_names = pool;
    monster_defs = races;
    player_options = {};
    player_options.options[OPT_auto_more] = 1;  // an illegal bow's message waits for no key
    player_options.options[OPT_adult_rand_artifacts] = settings & 1;
    runtime_hooks.quit_function = throw_quit;
    random_state.quick_mode = 0;

    try {
        run_artifact_randomizer(seed);
    } catch (const quit_called&) {
        return 0;
    }
    if (limits.artifact_count != 256) std::abort();
    for (int slot = 1; slot < 256; slot++) {
        const artifact_def& a = artifact_defs[slot];
        if (a.tval != 0 && find_kind(a.tval, a.sval) == 0) std::abort();
        if (a.cost < 0) std::abort();
    }
    if (random_state.quick_mode != 0) std::abort();
    return 0;
}
