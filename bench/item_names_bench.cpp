#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "support/interned_strings.h"

namespace {

// A known ring of several flags with "%all" in its inscription, named in the
// fullest mode, as the lists and the selector name up to 70 items a key.
void BM_ItemNameModeThreeWithPercentAll(benchmark::State& state)
{
    static limits_def limits{};
    static object_def kinds[4]{};
    static std::string pool;
    pool.assign(1, '\0');
    pool += "腕力";
    pool.push_back('\0');
    limits.kind_count = 4;
    limits_record = &limits;
    kinds[1].name = kinds[1].display_name = 1;
    kinds[1].tval = 45;
    kinds[1].sval = 1;
    kinds[1].aware = 1;
    kinds[1].flags1 = FLAG1_STR | FLAG1_SPEED;
    kinds[1].flags2 = FLAG2_RES_FIRE | FLAG2_SUST_STR;
    kinds[1].flags3 = FLAG3_FREE_ACT | FLAG3_SEE_INVIS;
    object_defs = kinds;
    object_names = pool.data();
    init_interned_strings();

    item ring{};
    init_item_from_kind(ring, 1);
    ring.ident |= IDENT_KNOWN;
    ring.pval = 3;
    ring.discount_code = 20;
    ring.inscription = static_cast<std::int16_t>(intern_string("@r1 %all"));
    char name[ITEM_NAME_SIZE];
    for (auto _ : state) {
        build_item_name(name, sizeof name, ring, true, 3);
        benchmark::DoNotOptimize(name);
    }
    free_interned_strings();
    object_defs = nullptr;
    object_names = nullptr;
    limits_record = nullptr;
}
BENCHMARK(BM_ItemNameModeThreeWithPercentAll);

}  // namespace
