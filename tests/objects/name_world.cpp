/*
 * Adds texts to the small item world by keeping them all in one string and giving each record the
 * offset of its name. Every global name table points at that same string, so an offset is valid in
 * any of them. Since appending can move the buffer, the pointers are published again after each
 * new text.
 */
#include "objects/name_world.h"

#include <cstring>

#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "support/interned_strings.h"

void name_world::set_up()
{
    objects.set_up();
    objects.limits.race_count = race_slots;
    std::memset(races, 0, sizeof races);
    next_race = 1;
    // The leading zero byte makes offset 0 an empty text. After it, "Sword" would get offset 1 and
    // the next text offset 7.
    pool.assign(1, '\0');
    pool.reserve(1 << 16);
    monster_defs = races;
    init_interned_strings();
    publish();
}

void name_world::tear_down()
{
    free_interned_strings();
    monster_defs = nullptr;
    // These pointers lead into the pool, so they are cleared rather than freed; the string owns
    // the memory.
    object_names = flavor_names = artifact_names = ego_item_names = monster_names = rune_names =
        nullptr;
    objects.tear_down();
}

std::uint32_t name_world::text(const char* value)
{
    // The offset is taken before the text is appended, so it marks the text's first character.
    std::uint32_t offset = static_cast<std::uint32_t>(pool.size());
    pool.append(value);
    pool.push_back('\0');
    publish();
    return offset;
}

void name_world::publish()
{
    char* base = pool.data();
    object_names = flavor_names = artifact_names = ego_item_names = monster_names = rune_names =
        base;
}

int name_world::add_kind(int tval, int sval, const char* name, std::uint32_t f1, std::uint32_t f2,
                         std::uint32_t f3)
{
    int kind = objects.add_kind(tval, sval, f1, f2, f3);
    objects.kinds[kind].name = objects.kinds[kind].display_name = text(name);
    return kind;
}

void name_world::give_flavor(int kind, const char* name)
{
    // The flavor copies the kind's tval and sval, and the kind then refers to it by index.
    int flavor = objects.add_flavor(objects.kinds[kind].tval, objects.kinds[kind].sval);
    objects.flavors[flavor].display_name = text(name);
    objects.kinds[kind].flavor = static_cast<std::uint16_t>(flavor);
}

int name_world::add_artifact(int tval, int sval, const char* name)
{
    int artifact = objects.add_artifact(tval, sval, 0, 0, 0);
    objects.artifacts[artifact].name = objects.artifacts[artifact].display_name = text(name);
    return artifact;
}

int name_world::add_ego(int tval, const char* name)
{
    int ego = objects.add_ego(tval, 0, 255, 0, 0, 0);
    objects.egos[ego].name = objects.egos[ego].display_name = text(name);
    return ego;
}

int name_world::add_race(const char* name, bool unique)
{
    monster_def& race = races[next_race];
    race.name = race.display_name = text(name);
    // Bit 0 of flags1 marks a unique race.
    race.flags1 = unique ? 1u : 0u;
    return next_race++;
}

void name_world::name_rune(int rune, const char* name)
{
    objects.runes[rune].name = objects.runes[rune].display_name = text(name);
}
