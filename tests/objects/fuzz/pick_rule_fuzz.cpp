// Rule lines and an item named by fuzz text through the pick-up rules: the
// parser, the list with its duplicates and limit, and the match of every
// adjective, noun and pattern must read nothing outside their texts.
//
// Input: 12 bytes of item fields, the item's kind name, then rule lines,
// all separated by NUL bytes or line feeds.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/item_names.h"
#include "objects/pick_rules.h"
#include "support/interned_strings.h"
#include "support/message_log.h"

namespace {

constexpr std::uint8_t TVALS[] = {1,  3,  16, 17, 18, 19, 21, 23, 30, 32, 34, 36, 39,
                                  40, 45, 55, 65, 66, 70, 75, 90, 93, 100};
constexpr int SLOTS = 3;
constexpr std::size_t FIELDS = 12;
constexpr std::size_t MOST_LINES = 64;

limits_def limits{};
object_def kinds[SLOTS];
std::string pool;

void prepare_tables()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    limits.kind_count = SLOTS;
    limits_record = &limits;
    object_defs = kinds;
    init_message_log();
    init_interned_strings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < FIELDS) return 0;
    prepare_tables();

    std::vector<std::string> texts(1);
    for (std::size_t i = FIELDS; i < size; ++i) {
        if (data[i] == 0 || data[i] == '\n') {
            if (texts.size() > MOST_LINES) break;
            texts.emplace_back();
        } else {
            texts.back().push_back(static_cast<char>(data[i]));
        }
    }

    std::memset(kinds, 0, sizeof kinds);
    pool.assign(1, '\0');
    object_def& kind = kinds[1];
    kind.tval = TVALS[data[0] % sizeof TVALS];
    kind.sval = data[1] % 4;
    kind.name = static_cast<std::uint32_t>(pool.size());
    pool += texts[0];
    pool.push_back('\0');
    kind.aware = data[2] & 1;
    kind.flags3 = (data[2] & 2) ? FLAG3_EASY_KNOW : 0;
    kind.dice_count = data[3] % 8;
    kind.dice_sides = data[4] % 8;
    kind.cost = static_cast<std::int32_t>(data[5]) - 64;
    object_names = pool.data();

    item object{};
    init_item_from_kind(object, 1);
    object.number = static_cast<std::uint8_t>(data[6] % 5 + 1);
    object.ident = data[7];
    object.name1 = 0;  // no artifact table here
    object.name2 = 0;
    object.discount_code = data[8];
    object.damage_dice = data[9];
    object.damage_sides = data[10];
    object.to_h = static_cast<std::int8_t>(data[11]);

    // The pack holds a copy half the time, for "collecting".
    std::memset(carried_items, 0, sizeof carried_items);
    if (data[6] & 0x80) carried_items[0] = object;

    clear_pick_rules();
    for (std::size_t i = 1; i < texts.size(); ++i) {
        pick_rule rule;
        (void)parse_pick_rule(rule, texts[i].c_str());
        (void)append_pick_rule(texts[i].c_str());
    }
    const int found = find_pick_rule(object);
    if (found < -1 || found >= pick_rule_count) std::abort();
    (void)test_autodestroy_rule(object);
    clear_pick_rules();
    return 0;
}
