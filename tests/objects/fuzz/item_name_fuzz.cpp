// Any bytes as an item and the texts it is named with: the kind's name
// template, its flavor, artifact, ego, race and rune names, and its
// inscription.  Every mode of the name must stay inside the buffer it is
// given and end on a whole character; the inscription tests ("%all", "=s",
// the "@" tags) read nothing outside the text.
//
// Input: 20 bytes of item fields, then the texts separated by NUL bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "fuzz_data_files.h"
#include "game/player_record.h"
#include "objects/flavors.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_value.h"
#include "support/interned_strings.h"
#include "support/japanese.h"

namespace {

// Every class the names treat apart.
constexpr std::uint8_t TVALS[] = {1,  2,  3,  5,  6,  8,  9,  10, 11, 12, 16, 17, 18, 19, 20, 21,
                                  22, 23, 24, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 55,
                                  65, 66, 70, 72, 75, 77, 80, 90, 91, 92, 93, 100};
constexpr int SLOTS = 4;
constexpr std::size_t FIELDS = 20;

limits_def limits{};
object_def kinds[SLOTS];
artifact_def artifacts[SLOTS];
ego_item_def egos[SLOTS];
flavor_def flavors[SLOTS];
monster_def races[SLOTS];
rune_def runes[SLOTS];
std::string pool;

void prepare_tables()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    limits.kind_count = limits.artifact_count = limits.ego_count = SLOTS;
    limits.flavor_count = limits.race_count = limits.rune_count = SLOTS;
    limits_record = &limits;
    object_defs = kinds;
    artifact_defs = artifacts;
    ego_item_defs = egos;
    flavor_defs = flavors;
    monster_defs = races;
    rune_defs = runes;
    init_message_log();
    for (int i = 0; i < SCROLL_TITLE_COUNT; ++i) std::strcpy(scroll_titles[i], "title");
}

// Adds a text to the one pool every table shares; its offset.
std::uint32_t add_text(const std::string& text)
{
    auto offset = static_cast<std::uint32_t>(pool.size());
    pool += text;
    pool.push_back('\0');
    return offset;
}

void publish_pool()
{
    object_names = artifact_names = ego_item_names = flavor_names = monster_names = rune_names =
        pool.data();
}

bool whole_characters(const char* text, std::size_t size)
{
    std::size_t length = strnlen(text, size);
    if (length >= size) return false;  // no terminator inside the buffer
    for (std::size_t i = 0; i < length; ++i) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= length) return false;
            ++i;
        }
    }
    return true;
}

// The name in a heap buffer of exactly `size` bytes, so a write past it is
// caught.
void check_name(const item& object, std::size_t size, int mode, bool known)
{
    std::vector<char> buffer(size);
    if (known) {
        build_known_item_name(buffer.data(), size, object, true, mode);
    } else {
        build_item_name(buffer.data(), size, object, mode % 2 == 0, mode);
    }
    if (!whole_characters(buffer.data(), size)) std::abort();
    if (std::strlen(buffer.data()) > static_cast<std::size_t>(ITEM_NAME_MAX_BYTES)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < FIELDS) return 0;
    prepare_tables();

    std::vector<std::string> texts;
    std::string current;
    for (std::size_t i = FIELDS; i < size; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    texts.push_back(current);
    texts.resize(7);

    pool.assign(1, '\0');
    std::memset(kinds, 0, sizeof kinds);
    std::memset(artifacts, 0, sizeof artifacts);
    std::memset(egos, 0, sizeof egos);
    std::memset(flavors, 0, sizeof flavors);
    std::memset(races, 0, sizeof races);
    std::memset(runes, 0, sizeof runes);

    const std::uint8_t tval = TVALS[data[0] % sizeof TVALS];
    object_def& kind = kinds[1];
    kind.tval = tval;
    kind.sval = data[1];
    kind.name = add_text(texts[0]);
    kind.display_name = data[9] & 0x01 ? kind.name : 0;
    kind.aware = (data[9] >> 1) & 1;
    kind.tried = (data[9] >> 2) & 1;
    kind.flags1 = data[17] * 0x01010101u;
    kind.flags2 = data[18] * 0x01010101u;
    kind.flags3 = data[19] * 0x01010101u;
    if (data[9] & 0x08) {
        flavors[1].tval = tval;
        flavors[1].sval = kind.sval;
        flavors[1].display_name = add_text(texts[1]);
        kind.flavor = 1;
    }
    artifacts[1].name = artifacts[1].display_name = add_text(texts[2]);
    artifacts[1].tval = tval;
    egos[1].name = egos[1].display_name = add_text(texts[3]);
    races[1].name = races[1].display_name = add_text(texts[4]);
    races[1].flags1 = data[9] & 0x10 ? 1u : 0u;  // unique
    runes[1].name = runes[1].display_name = add_text(texts[5]);
    publish_pool();

    free_interned_strings();
    init_interned_strings();

    item object{};
    init_item_from_kind(object, 1);
    object.ident = data[2];
    object.number = data[3];
    object.pval = static_cast<std::int16_t>(data[4] | (data[5] << 8));
    object.name1 = data[6] % 2;
    object.name2 = data[7] % 2;
    object.discount_code = data[8];
    object.race = data[9] & 0x20 ? 1 : 0;
    object.to_h = static_cast<std::int8_t>(data[10]);
    object.to_d = static_cast<std::int8_t>(data[11]);
    object.to_a = static_cast<std::int8_t>(data[12]);
    object.damage_dice = data[13];
    object.damage_sides = data[14];
    object.timeout = static_cast<std::int16_t>(data[15] * 37);
    object.power_kind = data[16] % 20;
    object.power_value = data[16] / 20;
    object.has_flags[0] = kind.flags1 & 0x0F0F0F0F;
    object.has_flags[1] = kind.flags2;
    object.has_flags[2] = kind.flags3 & 0xF0F0F0F0;
    object.inscription = static_cast<std::int16_t>(intern_string(texts[6].c_str()));

    const std::size_t sizes[] = {1, 2, 3, 8, 41, static_cast<std::size_t>(data[13] % 80 + 1),
                                 ITEM_NAME_SIZE, 200};
    for (int mode = 0; mode <= 3; ++mode) {
        for (std::size_t buffer_size : sizes) {
            check_name(object, buffer_size, mode, false);
            check_name(object, buffer_size, mode, true);
        }
    }

    for (std::size_t buffer_size : sizes) {
        std::vector<char> expanded(buffer_size);
        expand_inscription(expanded.data(), buffer_size, object);
        if (!whole_characters(expanded.data(), buffer_size)) std::abort();
    }
    // "=s" and the "@" tags are looked for on character boundaries only;
    // whatever the text, the tests read nothing past its end.
    (void)inscription_forces_stack(object);
    carried_items[0] = object;
    carried_items[INVEN_WIELD] = object;
    player.command_key = data[1];
    for (int key : {int{'0'}, int{'1'}, int{'9'}, int{'w'}, int{data[2]}}) {
        int slot = -1;
        if (find_tagged_item(&slot, key) && slot != 0 && slot != INVEN_WIELD) std::abort();
    }
    std::memset(carried_items, 0, sizeof carried_items);
    return 0;
}
