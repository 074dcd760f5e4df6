#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/item_record.h"
#include "objects/pick_rules.h"
#include "support/interned_strings.h"

namespace {

// A pile of 23 items that no rule takes, against a full list of 2048 rules
// of every shape, through both passes the floor pile makes per item (destroy,
// then pick up): every rule is tried twice for every item, the worst a step
// onto a pile can cost.  It must stay well under 5 ms.
void BM_FullPileAgainstFullRuleList(benchmark::State& state)
{
    static limits_def limits{};
    static object_def kinds[8]{};
    static std::string pool;
    const char* names[] = {"長剣", "回復", "魔術", "革の鎧", "松明", "矢", "指輪"};
    const int tvals[] = {23, 75, 90, 36, 39, 17, 45};
    pool.assign(1, '\0');
    limits.kind_count = 8;
    limits_record = &limits;
    for (int k = 1; k < 8; ++k) {
        kinds[k].name = static_cast<std::uint32_t>(pool.size());
        pool += names[k - 1];
        pool.push_back('\0');
        kinds[k].tval = static_cast<std::uint8_t>(tvals[k - 1]);
        kinds[k].sval = static_cast<std::uint8_t>(k);
        kinds[k].aware = 1;
        kinds[k].cost = 100;
        kinds[k].dice_count = 2;
        kinds[k].dice_sides = 5;
    }
    object_defs = kinds;
    object_names = pool.data();
    init_interned_strings();
    allocate_item_list(64);

    clear_pick_rules();
    const char* shapes[] = {"!未鑑定の武器:ゴブリン%d", "鑑定済みの薬:^毒%d", "more than 90 dice 盾%d",
                            "~unaware rings:of doom %d", ";!ダイス目の違う無銘の鎧:骨%d", "3冊目の魔法書:禁書%d",
                            "collecting 石%d", "^zzz%d"};
    for (int i = 0; pick_rule_count < PICK_RULE_LIMIT; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, shapes[i % 8], i);
        append_pick_rule(line);
    }
    int pile[23];
    for (int n = 0; n < 23; ++n) {
        pile[n] = claim_item_slot();
        init_item_from_kind(item_list[pile[n]], 1 + n % 7);
        item_list[pile[n]].number = 1;
    }

    for (auto _ : state) {
        int taken = 0;
        for (int index : pile)
            taken += destroy_by_rule(index) || pick_up_by_rule(index);
        benchmark::DoNotOptimize(taken);
    }

    clear_pick_rules();
    free_item_list();
    free_interned_strings();
    object_defs = nullptr;
    object_names = nullptr;
    limits_record = nullptr;
}
BENCHMARK(BM_FullPileAgainstFullRuleList)->Unit(benchmark::kMicrosecond);

}  // namespace
