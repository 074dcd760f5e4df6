// Any bytes as a spell record (flag words, action and value, duration, four
// blows, the casting entry), a casting level, the numbers flag, the usage,
// the player's standing with the spell and a name pool, run through the
// long description, the short info, the name list and the spell table.
// The pool's names may end in half a double-byte character.  Nothing may
// read outside a table or a pool, and every piece of text written must end
// on a character boundary.
//
// Input: 48 bytes of fields, then the names (any bytes, split at NUL).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/spell_description.h"
#include "game/player_record.h"
#include "support/japanese.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr std::size_t FIELDS = 48;
constexpr int TERRAINS = 4;
constexpr int RACES = 3;
constexpr int CLASSES = 2;

limits_def limits{};
terrain_def terrains[TERRAINS];
monster_def races[RACES];
p_class_def classes[CLASSES];
spell_def spells[2];
terminal_record screen{};
std::vector<char> pool;

// Every chunk handed to the output must be whole characters.
void check_whole(const char* text)
{
    for (const char* s = text; *s != '\0'; ++s) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(*s))) {
            if (s[1] == '\0') std::abort();
            ++s;
        }
    }
}

void check_output(std::uint8_t, const char* text)
{
    check_whole(text);
}

void prepare_world()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    limits.terrain_count = TERRAINS;
    limits.race_count = RACES;
    limits.class_count = CLASSES;
    limits.spell_count = 2;
    limits_record = &limits;
    terrain_defs = terrains;
    monster_defs = races;
    p_class_defs = classes;
    spell_defs = spells;
    classes[1].spell_first = 1;
    classes[1].magic_primary = 1;
    init_terminal(&screen, 80, 24, 16);
    activate_terminal(&screen);
    text_output_function = check_output;
}

std::uint16_t word16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t word32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(word16(p)) | static_cast<std::uint32_t>(word16(p + 2)) << 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < FIELDS) return 0;
    prepare_world();

    // The pool: a leading NUL (offset 0 is "none"), the fuzz names, a final NUL.
    pool.assign(1, '\0');
    pool.insert(pool.end(), data + FIELDS, data + size);
    pool.push_back('\0');
    const std::uint32_t pool_size = static_cast<std::uint32_t>(pool.size());
    spell_names = monster_names = terrain_names = pool.data();
    auto offset = [&](std::uint8_t byte) { return static_cast<std::uint32_t>(byte % pool_size); };
    for (int r = 1; r < RACES; ++r) races[r].display_name = offset(data[40 + r]);
    for (int t = 0; t < TERRAINS; ++t) {
        terrains[t].display_name = offset(data[43 + t % 2]);
        terrains[t].mimic = static_cast<std::uint16_t>(data[45] >> (2 * t) & 7);
    }

    spell_def& s = spells[1];
    std::memset(&s, 0, sizeof s);
    s.flags1 = word32(data);
    s.flags2 = word32(data + 4);
    s.flags3 = word32(data + 8);
    s.action = static_cast<std::int16_t>(word16(data + 12));
    s.action_value = word16(data + 14);
    s.duration_dice = data[16];
    s.duration_sides = data[17];
    s.duration_bonus = word16(data + 18);
    for (int b = 0; b < spell_blow_slots; ++b) {
        const std::uint8_t* p = data + 20 + 4 * b;
        s.blows[b] = {p[0], p[1], p[2], p[3], static_cast<std::uint16_t>(p[3] * 7 + p[1])};
    }
    s.display_name = offset(data[36]);
    s.casters[data[37] % spell_caster_slots] = {static_cast<std::uint8_t>(data[37] >> 3 & 1),
                                                data[38], data[39], data[40], 0};

    const std::uint8_t standing = data[46];
    std::memset(player.spell_order, 0, sizeof player.spell_order);
    std::memset(player.spells_learned, 0, sizeof player.spells_learned);
    std::memset(player.spells_worked, 0, sizeof player.spells_worked);
    std::memset(player.spells_forgotten, 0, sizeof player.spells_forgotten);
    if (standing & 1) player.spell_order[standing >> 4] = 1;
    player.spells_learned[0] = standing & 2 ? 0xFFFFFFFFu : 0;
    player.spells_worked[0] = standing & 4 ? 0xFFFFFFFFu : 0;
    player.spells_forgotten[0] = standing & 8 ? 0xFFFFFFFFu : 0;
    player.class_ = 1;
    player.level = static_cast<std::int16_t>(data[47] % 60);

    const int level = static_cast<std::int16_t>(word16(data + 34));
    const char* lead_in = pool.data() + offset(data[47]);
    describe_spell_effects(s, lead_in, level, data[33] & 1, data[33] >> 1 & 3);

    char info[80];
    format_spell_info(info, sizeof info, 1, data[33] & 8);
    check_whole(info);
    char small[7];
    format_spell_info(small, sizeof small, 1, false);

    const std::int16_t list[] = {1, 0, 1};
    print_spell_names(list, 3, data[32] % 24, data[32] % 70);
    print_spell_table(list, 3, data[32] % 24, data[32] % 70);
    return 0;
}
