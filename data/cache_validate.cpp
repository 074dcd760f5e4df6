// Which record fields of each data file are pool offsets, and the check
// that a cache's records point only inside its pools: a damaged cache must
// be parsed again rather than let a name or text run off its pool.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/cache_file.h"
#include "data/character_parsers.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"

namespace {

enum class pool_kind : std::uint8_t { names, texts };

// count consecutive 32-bit offsets from offset on.
struct pool_field {
    std::uint16_t offset;
    pool_kind pool;
    std::uint8_t count;
};

inline constexpr int most_pool_fields = 4;

struct record_layout {
    data_line_parser line_parser;
    std::uint16_t record_size;
    pool_field fields[most_pool_fields];  // count 0 ends the list
};

constexpr pool_field name_at(std::size_t offset)
{
    return {static_cast<std::uint16_t>(offset), pool_kind::names, 1};
}

constexpr pool_field text_at(std::size_t offset, std::uint8_t count = 1)
{
    return {static_cast<std::uint16_t>(offset), pool_kind::texts, count};
}

// Names, display names and the room's second name are in the name pool;
// descriptions, maps, titles and history lines in the text pool.
const record_layout record_layouts[] = {
    {parse_limits_line, sizeof(limits_def), {}},
    {parse_vault_line, sizeof(vault_def),
     {name_at(offsetof(vault_def, name)), text_at(offsetof(vault_def, text))}},
    {parse_room_line, sizeof(room_def),
     {name_at(offsetof(room_def, name)), name_at(offsetof(room_def, name2)),
      text_at(offsetof(room_def, text)), text_at(offsetof(room_def, text2))}},
    {parse_terrain_line, sizeof(terrain_def),
     {name_at(offsetof(terrain_def, name)), name_at(offsetof(terrain_def, display_name)),
      text_at(offsetof(terrain_def, text))}},
    {parse_dungeon_line, sizeof(dungeon_def),
     {name_at(offsetof(dungeon_def, name)), name_at(offsetof(dungeon_def, display_name)),
      text_at(offsetof(dungeon_def, text))}},
    {parse_object_line, sizeof(object_def),
     {name_at(offsetof(object_def, name)), name_at(offsetof(object_def, display_name)),
      text_at(offsetof(object_def, text))}},
    {parse_artifact_line, sizeof(artifact_def),
     {name_at(offsetof(artifact_def, name)), name_at(offsetof(artifact_def, display_name)),
      text_at(offsetof(artifact_def, text))}},
    {parse_ego_item_line, sizeof(ego_item_def),
     {name_at(offsetof(ego_item_def, name)), name_at(offsetof(ego_item_def, display_name)),
      text_at(offsetof(ego_item_def, text))}},
    {parse_flavor_line, sizeof(flavor_def),
     {name_at(offsetof(flavor_def, name)), name_at(offsetof(flavor_def, display_name)),
      text_at(offsetof(flavor_def, text))}},
    {parse_monster_line, sizeof(monster_def),
     {name_at(offsetof(monster_def, name)), name_at(offsetof(monster_def, display_name)),
      text_at(offsetof(monster_def, text))}},
    {parse_p_race_line, sizeof(p_race_def),
     {name_at(offsetof(p_race_def, name)), name_at(offsetof(p_race_def, display_name)),
      text_at(offsetof(p_race_def, text))}},
    {parse_p_class_line, sizeof(p_class_def),
     {name_at(offsetof(p_class_def, name)), name_at(offsetof(p_class_def, display_name)),
      text_at(offsetof(p_class_def, titles), class_title_count)}},
    {parse_p_hist_line, sizeof(p_hist_def),
     {name_at(offsetof(p_hist_def, unused_name)), text_at(offsetof(p_hist_def, text))}},
    {parse_style_line, sizeof(style_def), {}},
    {parse_spell_line, sizeof(spell_def),
     {name_at(offsetof(spell_def, name)), name_at(offsetof(spell_def, display_name)),
      text_at(offsetof(spell_def, text))}},
    {parse_rune_line, sizeof(rune_def),
     {name_at(offsetof(rune_def, name)), name_at(offsetof(rune_def, display_name)),
      text_at(offsetof(rune_def, text))}},
    {parse_store_line, sizeof(store_def),
     {name_at(offsetof(store_def, name)), name_at(offsetof(store_def, display_name))}},
    {parse_shop_own_line, sizeof(shop_own_def),
     {name_at(offsetof(shop_own_def, name)), name_at(offsetof(shop_own_def, display_name)),
      text_at(offsetof(shop_own_def, text))}},
    {parse_cost_adj_line, 1, {}},
};

const record_layout* find_layout(data_line_parser line_parser)
{
    for (const record_layout& layout : record_layouts) {
        if (layout.line_parser == line_parser) return &layout;
    }
    return nullptr;
}

// A pool's strings all end inside it when its last byte is the final zero.
bool pool_is_closed(const char* pool, std::uint32_t bytes)
{
    return bytes == 0 || (pool != nullptr && pool[bytes - 1] == '\0');
}

}  // namespace

bool cache_records_are_sound(const data_file_header* header)
{
    if (!pool_is_closed(header->name_pool, header->name_bytes) ||
        !pool_is_closed(header->text_pool, header->text_bytes))
        return false;

    const record_layout* layout = find_layout(header->line_parser);
    if (layout == nullptr || layout->fields[0].count == 0) return true;
    // Field offsets are only meaningful for the record size they were taken from.
    if (layout->record_size != header->record_size) return false;
    if (std::uint64_t{header->record_count} * header->record_size > header->records_size ||
        (header->records_size != 0 && header->records == nullptr))
        return false;

    const auto* records = static_cast<const unsigned char*>(header->records);
    for (std::uint32_t index = 0; index < header->record_count; index++) {
        const unsigned char* record = records + std::size_t{index} * header->record_size;
        for (const pool_field& field : layout->fields) {
            std::uint32_t bytes =
                field.pool == pool_kind::names ? header->name_bytes : header->text_bytes;
            for (int i = 0; i < field.count; i++) {
                std::uint32_t offset;
                std::memcpy(&offset, record + field.offset + 4 * i, sizeof offset);
                if (offset != 0 && offset >= bytes) return false;
            }
        }
    }
    return true;
}
