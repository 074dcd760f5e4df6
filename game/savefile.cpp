/*
 * Turns the whole game state into one block of bytes in memory and then puts that block on disk in
 * place of the previous savefile. The section writers append to a shared encoder, which chains
 * each byte to the one stored before it and keeps two running sums that close the file. No section
 * carries a tag, so a value is found only by its position, and several record layouts change with
 * the game options. On disk, a new file is completed and synced under a temporary name before a
 * rename gives it the real one.
 */
#include "game/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "screens/option_table.h"
#include "support/interned_strings.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/random.h"

char savefile_path[SAVEFILE_PATH_SIZE] = "";
// Refreshed just before each encoding, because the header stores it.
std::uint32_t save_time = 0;
std::uint16_t dead_character_reloads = 0;
// Raised once per call of write_savefile_body, even if the write then fails; after 65535 it wraps
// to 0.
std::uint16_t save_count = 0;

namespace {

constexpr int COMPRESSED_MESSAGE_COUNT = 40;
constexpr std::uint32_t RANDOM_ARTIFACT_VERSION = 62;
// Stands where a slot number would, so it must stay above every carried slot index.
constexpr std::uint16_t CARRIED_END = 0xFFFF;
constexpr int SPELL_ORDER_SHORT = 64;
constexpr int HIT_POINT_ENTRIES = 50;
// The count of a run is stored in one byte, so a longer run is split.
constexpr int RUN_LENGTH_MAX = 255;
// Without full terrain numbers a terrain above 255 cannot be stored; 471 has
// a stand-in of its own, every other one becomes terrain 1.
constexpr int TERRAIN_WITH_STAND_IN = 471;
constexpr int TERRAIN_STAND_IN = 7;
constexpr int TERRAIN_FALLBACK = 1;
constexpr const char* GHOST_PLACEHOLDER = "Broken Ghost";
constexpr int GHOST_PADDING = 60;

bool option_set(int option)
{
    return player_options.options[option] != 0;
}

// Gives 0 while the limits or the table are not loaded; the section then writes a zero count and
// no records instead of reading through a null pointer.
int loaded_count(std::uint16_t limits_def::*field, const void* table)
{
    if (!limits_record || !table) return 0;
    return limits_record->*field;
}

// The body is gathered in memory and written in one piece: the level alone
// is thousands of small values.
struct save_encoder {
    std::vector<std::uint8_t> bytes;
    // Holds the last stored byte and both sums. encode_savefile sets it after the raw leading
    // bytes, and from then on byte() alone updates it.
    savefile_chain chain{};

    // Goes round the chain and the sums, so it fits only the leading bytes that come before the
    // chain starts.
    void raw(std::uint8_t value) { bytes.push_back(value); }

    // Stores the plain value XORed with the previous stored byte: after 0x10, a plain 0x05 is
    // stored as 0x15, and a second 0x05 as 0x10. Every wider write has to pass through here, or
    // the chain and the sums no longer match the bytes.
    void byte(std::uint8_t plain)
    {
        std::uint8_t stored = chain.last_stored ^ plain;
        chain.last_stored = stored;
        chain.plain_sum += plain;
        chain.stored_sum += stored;
        bytes.push_back(stored);
    }
    // Low byte first, whatever the host's byte order: 0x1234 goes out as 0x34, then 0x12.
    void u16(std::uint16_t value)
    {
        byte(static_cast<std::uint8_t>(value & 0xFF));
        byte(static_cast<std::uint8_t>(value >> 8));
    }
    void s16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
    void s32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void zeros(int count)
    {
        for (int i = 0; i < count; ++i) byte(0);
    }
    // No length is stored; the zero byte marks the end. The argument must be non-null and
    // terminated, and an empty text takes one byte.
    void text(const char* value)
    {
        for (const char* p = value; *p; ++p) byte(static_cast<std::uint8_t>(*p));
        byte(0);
    }
};

void write_header(save_encoder& out)
{
    out.u32(0);
    out.u32(save_time);
    out.u16(dead_character_reloads);
    out.u16(save_count);
    out.u32(0);
    out.u32(0);
}

void write_random_state(save_encoder& out)
{
    out.u16(0);
    out.u16(random_state.additive_index);
    for (std::uint32_t word : random_state.additive_table) out.u32(word);
}

void write_options(save_encoder& out)
{
    out.zeros(16);
    out.byte(player_options.base_delay);
    out.byte(player_options.low_hp_warning);
    out.u16(0);
    // Option k lives in word k / 32, bit k % 32, so 37 is bit 5 of word 1. The array size rounds
    // down, so OPTION_COUNT has to be a multiple of 32.
    std::uint32_t values[OPTION_COUNT / 32] = {};
    std::uint32_t masks[OPTION_COUNT / 32] = {};
    for (int k = 0; k < OPTION_COUNT; ++k) {
        // A nameless option sets neither bit. A mask bit without its value bit therefore means a
        // named option that is off.
        if (!option_names[k]) continue;
        std::uint32_t bit = 1u << (k % 32);
        masks[k / 32] |= bit;
        if (player_options.options[k]) values[k / 32] |= bit;
    }
    for (std::uint32_t word : values) out.u32(word);
    for (std::uint32_t word : masks) out.u32(word);
    std::uint32_t window_mask = 0;
    for (int j = 0; j < WINDOW_FLAG_COUNT; ++j)
        if (window_flag_names[j]) window_mask |= 1u << j;
    for (std::uint32_t flags : player_options.window_flags) out.u32(flags);
    // One mask describes the named flags for all windows, yet it is repeated once per window to
    // match the flag words before it.
    for (int i = 0; i < WINDOW_COUNT; ++i) out.u32(window_mask);
}

void write_messages(save_encoder& out)
{
    int count = count_logged_messages();
    if (option_set(OPT_compress_savefile)) count = std::min(count, COMPRESSED_MESSAGE_COUNT);
    out.u16(static_cast<std::uint16_t>(count));
    // Runs from the highest age down to 0. With 100 logged messages and compression on, count is
    // 40 and ages 39 to 0 are written.
    for (int age = count - 1; age >= 0; --age) {
        out.text(get_logged_message_text(age));
        out.u16(static_cast<std::uint16_t>(get_logged_message_type(age)));
    }
}

void write_monster_lore(save_encoder& out)
{
    int races = loaded_count(&limits_def::race_count, monster_defs);
    out.u16(static_cast<std::uint16_t>(races));
    for (int r = 0; r < races; ++r) {
        race_lore none{};
        const race_lore* lore = lore_of(r);
        // A race without lore still gets a full record of zeros, since leaving it out would shift
        // every later race.
        if (!lore) lore = &none;
        out.u16(lore->sightings);
        out.u16(lore->deaths);
        out.u16(lore->kills_this_life);
        out.u16(lore->kills_all_lives);
        out.byte(lore->wake_count);
        out.byte(lore->ignore_count);
        out.byte(lore->reserved[0]);
        out.byte(lore->reserved[1]);
        out.byte(lore->drop_gold);
        out.byte(lore->drop_item);
        out.byte(lore->cast_innate);
        out.byte(lore->cast_spell);
        for (std::uint8_t count : lore->blow_counts) out.byte(count);
        for (int word = LORE_FLAGS1; word <= LORE_SPELLS3; ++word) out.u32(lore->known_flags[word]);
        if (option_set(OPT_variant_drop_body)) out.u32(lore->known_flags[LORE_BODY]);
        // The limit comes from the race definition rather than the lore, as it changes during play
        // and would otherwise be lost.
        out.byte(monster_defs[r].max_alive);
        out.zeros(3);
    }
}

void write_object_kinds(save_encoder& out)
{
    int kinds = loaded_count(&limits_def::kind_count, object_defs);
    out.u16(static_cast<std::uint16_t>(kinds));
    for (int k = 0; k < kinds; ++k) {
        const object_def& kind = object_defs[k];
        // One byte holds the strongest knowledge: 1 for aware, 2 for tried, and guess + 2 for a
        // guess, so a guess of 3 becomes 5. As the guess must be nonzero, positive guesses start
        // at 3 and cannot be mistaken for the other two. A kind both guessed and tried keeps only
        // the guess.
        std::uint8_t knowledge = 0;
        if (kind.aware) {
            knowledge = 1;
        } else if (option_set(OPT_variant_guess_id) && kind.guess) {
            knowledge = static_cast<std::uint8_t>(kind.guess + 2);
        } else if (kind.tried) {
            knowledge = 2;
        }
        out.byte(knowledge);
        if (option_set(OPT_variant_usage_id)) out.u16(kind.uses);
    }
}

void write_quests(save_encoder& out)
{
    out.u16(QUEST_COUNT);
    for (const quest_record& quest : quest_table) {
        out.byte(quest.depth);
        out.zeros(3);
    }
}

// Lets the callers loop over all loaded definitions even when there are more of them than
// knowledge records. The fallback is static because a reference to it is returned. A negative
// index is not caught; both callers count up from 0.
const knowledge_record& knowledge_or_none(const knowledge_record* table, int index)
{
    static const knowledge_record none{};
    return index < KNOWLEDGE_RECORD_COUNT ? table[index] : none;
}

// The count is always written, but the size of a record follows the options: with learning and
// usage both off it is 4 bytes, the created flag and three zeros.
void write_artifacts(save_encoder& out)
{
    bool learn = option_set(OPT_variant_learn_id);
    bool usage = option_set(OPT_variant_usage_id);
    int artifacts = loaded_count(&limits_def::artifact_count, artifact_defs);
    out.u16(static_cast<std::uint16_t>(artifacts));
    for (int a = 0; a < artifacts; ++a) {
        out.byte(artifact_defs[a].created);
        out.zeros(3);
        const knowledge_record& known = knowledge_or_none(artifact_knowledge, a);
        if (learn) {
            for (std::uint32_t word : known.has) out.u32(word);
            for (std::uint32_t word : known.lacks) out.u32(word);
        }
        if (usage) out.s16(artifact_defs[a].uses);
        if (learn) out.zeros(2);
    }
}

void write_ego_items(save_encoder& out)
{
    bool learn = option_set(OPT_variant_learn_id);
    bool usage = option_set(OPT_variant_usage_id);
    // Unlike the artifact section, this one vanishes completely, count included, when neither
    // option is set.
    if (!learn && !usage) return;
    int egos = loaded_count(&limits_def::ego_count, ego_item_defs);
    out.u16(static_cast<std::uint16_t>(egos));
    for (int e = 0; e < egos; ++e) {
        const knowledge_record& known = knowledge_or_none(ego_knowledge, e);
        if (learn) {
            for (std::uint32_t word : known.has) out.u32(word);
            for (std::uint32_t word : known.random_power) out.u32(word);
            for (std::uint32_t word : known.lacks) out.u32(word);
        }
        if (usage) {
            out.byte(ego_item_defs[e].seen);
            out.byte(0);
        }
        if (learn) out.zeros(2);
    }
}

// Without OPT_variant_more_spells only the first two words, 64 of the 128 bits, go into the file.
// All three spell sets use this function, so their widths stay equal.
void write_spell_words(save_encoder& out, const std::uint32_t* words)
{
    out.u32(words[0]);
    out.u32(words[1]);
    if (option_set(OPT_variant_more_spells)) {
        out.u32(words[2]);
        out.u32(words[3]);
    }
}

void write_player(save_encoder& out)
{
    const player_record& p = player;
    // text() reads up to a zero byte, so each array is copied and its last byte forced to zero
    // first. A completely filled name is cut to 31 characters in the file, while the live record
    // stays untouched.
    char name[PLAYER_NAME_SIZE];
    std::memcpy(name, player_options.full_name, sizeof name);
    name[sizeof name - 1] = '\0';
    out.text(name);
    char cause[DEATH_CAUSE_SIZE];
    std::memcpy(cause, p.death_cause, sizeof cause);
    cause[sizeof cause - 1] = '\0';
    out.text(cause);
    char history[HISTORY_SIZE];
    std::memcpy(history, p.history, sizeof history);
    history[sizeof history - 1] = '\0';
    out.text(history);

    out.byte(p.race);
    out.byte(p.class_);
    out.byte(p.sex);
    out.byte(p.style);
    out.byte(p.hit_die);
    out.byte(p.experience_factor);

    out.s16(p.age);
    out.s16(p.height);
    out.s16(p.weight);
    for (std::int16_t stat : p.stat_max) out.s16(stat);
    for (std::int16_t stat : p.stat_current) out.s16(stat);
    out.zeros(12 * 2);

    out.s32(p.gold);
    out.s32(p.max_experience);
    out.s32(p.experience);
    out.u16(p.experience_fraction);
    out.s16(p.level);

    out.s16(p.max_hit_points);
    out.s16(p.hit_points);
    out.u16(p.hit_point_fraction);
    out.s16(p.max_mana);
    out.s16(p.mana);
    out.u16(p.mana_fraction);

    out.s16(p.max_level);
    out.s16(p.max_depth);
    out.byte(p.school_book);
    out.byte(p.current_song);
    out.zeros(3 * 2);
    out.s16(p.social_class);
    out.zeros(2 * 2);

    // This is the order of the file, not that of player_record, and position alone identifies a
    // value. Moving, adding or dropping an entry would shift everything after it; the literal 0
    // holds a place for the same reason.
    const std::int16_t timers[] = {
        p.blind_timer,
        p.paralysis_timer,
        p.confusion_timer,
        p.satiation,
        p.stamina,
        0,
        p.energy,
        p.haste_timer,
        p.slow_timer,
        p.fear_timer,
        p.cut_level,
        p.stun_level,
        p.poison_timer,
        p.hallucination_timer,
        p.protect_evil_timer,
        p.invulnerable_timer,
        p.hero_timer,
        p.berserk_timer,
        p.shield_timer,
        p.bless_timer,
        p.see_invisible_timer,
        p.recall_timer,
        p.infravision,
        p.infravision_timer,
        p.resist_fire_timer,
        p.resist_cold_timer,
        p.resist_acid_timer,
        p.resist_elec_timer,
        p.resist_poison_timer,
    };
    for (std::int16_t value : timers) out.s16(value);

    out.zeros(4);
    out.byte(p.searching_mode);
    out.zeros(3);
    out.zeros(10 * 4);

    out.u32(RANDOM_ARTIFACT_VERSION);
    out.u32(artifact_seed);
    out.zeros(3 * 4);
    out.u32(flavor_seed);
    out.u32(town_seed);

    out.u16(p.panic_save);
    out.u16(p.total_winner);
    out.u16(p.noscore);
    out.byte(p.is_dead);
    out.byte(static_cast<std::uint8_t>(level_feeling));
    out.s32(level_start_turn);
    out.s32(game_turn);

    // The loop writes the whole table, whose size is PLAYER_LEVEL_MAX, so this separate constant
    // has to stay equal to it.
    out.u16(HIT_POINT_ENTRIES);
    for (std::int16_t entry : p.hit_point_table) out.s16(entry);

    write_spell_words(out, p.spells_learned);
    write_spell_words(out, p.spells_worked);
    write_spell_words(out, p.spells_forgotten);

    // One option sets the number of entries and another their width, so the block takes 64 bytes
    // with both off, 128 with either one on, and 256 with both on.
    int order_entries = option_set(OPT_variant_study_more) ? SPELL_ORDER_SIZE : SPELL_ORDER_SHORT;
    bool wide = option_set(OPT_variant_more_spells);
    for (int i = 0; i < order_entries; ++i) {
        std::int16_t entry = p.spell_order[i];
        if (wide) {
            out.s16(entry);
        } else {
            // An entry that does not fit a byte is stored as 0, the empty entry: 200 stays 200,
            // but 300 becomes 0.
            out.byte(entry >= 0 && entry < 256 ? static_cast<std::uint8_t>(entry) : 0);
        }
    }
}

// Written whatever the options say, and holds the full definition of each artifact rather than
// what the player knows. A record is 40 bytes, so ten artifacts take 402 with the count.
void write_random_artifacts(save_encoder& out)
{
    int artifacts = loaded_count(&limits_def::artifact_count, artifact_defs);
    out.u16(static_cast<std::uint16_t>(artifacts));
    for (int a = 0; a < artifacts; ++a) {
        const artifact_def& art = artifact_defs[a];
        out.byte(art.tval);
        out.byte(art.sval);
        out.s16(art.pval);
        out.s16(art.to_h);
        out.s16(art.to_d);
        out.s16(art.to_a);
        out.s16(art.ac);
        out.byte(art.dice_count);
        out.byte(art.dice_sides);
        out.s16(art.weight);
        out.s32(art.cost);
        out.u32(art.flags1);
        out.u32(art.flags2);
        out.u32(art.flags3);
        out.byte(art.level);
        out.byte(art.rarity);
        out.u16(art.activation);
        out.u16(art.recharge_time);
        out.u16(art.recharge_random);
    }
}

// Carried items, store stock and items on the level all share this layout. Its length depends on
// the options, which write_options has already put earlier in the stream; they must not change
// while a save is being encoded.
void write_item(save_encoder& out, const item& object)
{
    out.s16(object.kind);
    out.byte(object.y);
    out.byte(object.x);
    out.byte(object.tval);
    out.byte(object.sval);
    out.s16(object.pval);
    if (option_set(OPT_variant_pval_stacks) || option_set(OPT_variant_time_stacks))
        out.byte(object.spread);
    out.byte(object.discount_code);
    out.byte(object.number);
    out.s16(object.wgt);
    out.byte(object.name1);
    out.byte(object.name2);
    out.s16(object.timeout);
    out.s16(object.to_h);
    out.s16(object.to_d);
    out.s16(object.to_a);
    out.s16(object.ac);
    out.byte(object.damage_dice);
    out.byte(object.damage_sides);
    out.byte(object.ident);
    out.byte(object.noticed);
    out.zeros(3 * 4);
    out.s16(object.holder);
    out.byte(object.power_kind);
    out.byte(object.power_value);
    if (option_set(OPT_variant_learn_id)) {
        for (std::uint32_t word : object.has_flags) out.u32(word);
        for (std::uint32_t word : object.maybe_flags) out.u32(word);
        for (std::uint32_t word : object.lacks_flags) out.u32(word);
    }
    if (option_set(OPT_variant_usage_id)) out.s16(object.uses);
    if (option_set(OPT_variant_guess_id)) {
        out.byte(object.guessed_artifact);
        out.byte(object.guessed_ego);
    }
    if (option_set(OPT_variant_drop_body)) out.s16(object.race);
    // Inscription 0 means none. Otherwise the text itself is saved, not the number, which is only
    // a handle into the string table of the running game.
    out.text(object.inscription ? get_interned_string(object.inscription) : "");
}

void write_carried_items(save_encoder& out)
{
    // The belt slot is the last one written and takes part only when its option is on.
    int end = option_set(OPT_variant_belt_slot) ? INVEN_BELT + 1 : INVEN_BELT;
    for (int slot = 0; slot < end; ++slot) {
        // Empty slots are skipped, which is why each item is preceded by its slot number. Items in
        // slots 0 and 3 give 0, item, 3, item, end mark.
        if (carried_items[slot].kind == 0) continue;
        out.u16(static_cast<std::uint16_t>(slot));
        write_item(out, carried_items[slot]);
    }
    out.u16(CARRIED_END);
}

void write_stores(save_encoder& out)
{
    out.u16(STORE_COUNT);
    for (const store_record& store : stores) {
        // The limit keeps the loop inside the stock array, and the stored count is the limited one
        // so that it agrees with the items that follow.
        int count = std::min<int>(store.stock_count, STORE_STOCK_SIZE);
        out.s32(store.reopening_turn);
        out.s16(store.insults);
        out.byte(store.owner);
        out.byte(static_cast<std::uint8_t>(count));
        out.s16(store.good_buys);
        out.s16(store.bad_buys);
        for (int i = 0; i < count; ++i) write_item(out, store.stock[i]);
    }
}

// One run-length pass over the level in row order.  The first pair may
// carry the count 0 (a level whose first value is not 0).
template <typename Value, typename Put>
void write_runs(save_encoder& out, Value (*value_at)(int y, int x), Put put_value)
{
    // The values 0 0 5 5 5 become the pairs (2, 0) and (3, 5). The count is not reset at the end
    // of a row, so a run may span several rows.
    int count = 0;
    Value current = 0;
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            Value value = value_at(y, x);
            // A full count closes the run even if the value stays the same: 300 equal cells become
            // 255 and 45.
            if (value != current || count == RUN_LENGTH_MAX) {
                out.byte(static_cast<std::uint8_t>(count));
                put_value(out, current);
                current = value;
                count = 1;
            } else {
                count++;
            }
        }
    }
    // The loop writes a run only when the next one starts, so the last run is still waiting here.
    if (count > 0) {
        out.byte(static_cast<std::uint8_t>(count));
        put_value(out, current);
    }
}

// A missing grid reads as 0 everywhere, so the runs still cover every cell of the level. Bits
// outside GRID_SAVED_BITS are dropped.
std::uint8_t saved_grid_flags(int y, int x)
{
    return grid_info ? static_cast<std::uint8_t>(grid_info[y][x] & GRID_SAVED_BITS) : 0;
}

std::int16_t terrain_of(int y, int x)
{
    return grid_terrain ? grid_terrain[y][x] : 0;
}

std::uint8_t narrow_terrain(int y, int x)
{
    int terrain = terrain_of(y, x);
    // Has to come before the range test, which would otherwise turn 471 into the fallback. So 471
    // gives 7, 300 gives 1 and 200 stays as it is.
    if (terrain == TERRAIN_WITH_STAND_IN) return TERRAIN_STAND_IN;
    if (terrain > 255 || terrain < 0) return TERRAIN_FALLBACK;
    return static_cast<std::uint8_t>(terrain);
}

void write_rooms(save_encoder& out)
{
    for (const auto& row : room_map)
        for (std::uint8_t entry : row) out.byte(entry);
    // Starts at 1, so entry 0 is never written. Only a room of kind 0 is followed by its parts.
    for (int r = 1; r < LEVEL_ROOM_COUNT; ++r) {
        const level_room& room = level_rooms[r];
        out.byte(room.kind);
        out.byte(room.flags);
        if (room.kind != 0) continue;
        for (std::int16_t part : room.parts) {
            out.s16(part);
            // The -1 is written before the loop stops, so it also ends the list in the file: 4, 9,
            // -1 takes three values. A full array without -1 is written whole.
            if (part == -1) break;
        }
    }
}

// Takes 16 bytes, or 23 with OPT_variant_unsummon.
void write_monster(save_encoder& out, const monster& m)
{
    out.s16(m.race);
    out.byte(m.y);
    out.byte(m.x);
    out.s16(m.hp);
    out.s16(m.max_hp);
    out.s16(m.sleep);
    out.byte(m.speed);
    out.byte(m.energy);
    out.byte(m.stun);
    out.byte(m.confusion);
    out.byte(m.fear);
    if (option_set(OPT_variant_unsummon)) {
        out.byte(m.summon_timer);
        out.u16(m.marks);
        out.byte(m.keep_distance);
        out.byte(m.preferred_distance);
        out.byte(m.goal_y);
        out.byte(m.goal_x);
    }
    out.byte(0);
}

void write_level(save_encoder& out)
{
    bool campaign = option_set(OPT_adult_campaign);
    out.u16(static_cast<std::uint16_t>(player.depth));
    // Outside a campaign the dungeon and the town below are stored as 0, which keeps the header
    // the same length.
    out.u16(campaign ? player.dungeon : 0);
    out.u16(static_cast<std::uint16_t>(player.grid_y));
    out.u16(static_cast<std::uint16_t>(player.grid_x));
    out.u16(LEVEL_HEIGHT);
    out.u16(LEVEL_WIDTH);
    out.u16(campaign ? player.stocked_town : 0);
    out.u16(0);

    write_runs<std::uint8_t>(out, saved_grid_flags,
                             [](save_encoder& o, std::uint8_t value) { o.byte(value); });
    if (option_set(OPT_variant_save_feats)) {
        write_runs<std::int16_t>(out, terrain_of,
                                 [](save_encoder& o, std::int16_t value) { o.s16(value); });
    } else {
        write_runs<std::uint8_t>(out, narrow_terrain,
                                 [](save_encoder& o, std::uint8_t value) { o.byte(value); });
    }
    if (option_set(OPT_variant_room_info)) write_rooms(out);

    // Both calls come before the tops are read, so the counts and loops below match the lists as
    // the calls leave them.
    if (item_list) squeeze_item_list(0);
    if (monster_list) squeeze_monster_list(0);
    // The top is one past the last used index, and index 0 is never written. A stored 1 therefore
    // means an empty list, and a stored 4 is followed by three records.
    std::int16_t items = item_list ? item_list_top : 1;
    out.u16(static_cast<std::uint16_t>(items));
    for (int i = 1; i < items; ++i) write_item(out, item_list[i]);
    std::int16_t monsters = monster_list ? monster_list_top : 1;
    out.u16(static_cast<std::uint16_t>(monsters));
    for (int i = 1; i < monsters; ++i) write_monster(out, monster_list[i]);

    out.text(GHOST_PLACEHOLDER);
    out.zeros(GHOST_PADDING);
}

// The order of the calls is the file format. Options come before the sections whose layout they
// decide, and write_player stores is_dead ahead of the level that depends on it.
void encode_savefile(save_encoder& out)
{
    out.raw(SAVE_VERSION_MAJOR);
    out.raw(SAVE_VERSION_MINOR);
    out.raw(SAVE_VERSION_PATCH);
    out.raw(SAVE_CHAIN_START);
    // The chain starts from the byte just written, so the first chained byte is also XORed with
    // its neighbour in the file. The sums start at 0 and leave out the four raw bytes.
    out.chain = savefile_chain{SAVE_CHAIN_START, 0, 0};

    write_header(out);
    write_random_state(out);
    write_options(out);
    write_messages(out);
    write_monster_lore(out);
    write_object_kinds(out);
    write_quests(out);
    write_artifacts(out);
    write_ego_items(out);
    write_player(out);
    write_random_artifacts(out);
    write_carried_items(out);
    write_stores(out);
    // A dead character has no level section; the sums follow the stores directly.
    if (!player.is_dead) write_level(out);

    // The stored sum takes in the four stored bytes of the plain sum.
    out.u32(out.chain.plain_sum);
    // The sum is passed by value before its own four bytes are added, so it does not cover itself.
    out.u32(out.chain.stored_sum);
}

bool path_exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing. Any error counts as absent.
    return lstat(path.c_str(), &info) == 0;
}

// Makes a finished rename last through a crash; a failure here cannot undo
// the save, so it is not reported.
void sync_directory_of(const std::string& path)
{
    std::string directory = path;
    std::size_t slash = directory.find_last_of('/');
    // "saves/hero" gives "saves", "/hero" gives "/" and a bare "hero" gives the current directory.
    directory = slash == std::string::npos ? "." : directory.substr(0, slash == 0 ? 1 : slash);
    int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

bool write_savefile_body(std::FILE* stream)
{
    // Time and count must be set before encoding, because write_header copies them into the block.
    save_time = static_cast<std::uint32_t>(std::time(nullptr));
    save_count++;
    save_encoder out;
    out.bytes.reserve(1 << 16);
    encode_savefile(out);
    if (std::fwrite(out.bytes.data(), 1, out.bytes.size(), stream) != out.bytes.size())
        return false;
    // Bytes may still sit in the stream's buffer after fwrite, so a full disk may show only at the
    // flush.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

bool write_savefile_to(const char* path)
{
    // O_EXCL makes the call fail if the name is already taken, so an existing file is never
    // overwritten; the caller has to clear the path first.
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    std::FILE* stream = fdopen(descriptor, "wb");
    if (!stream) {
        // A failed fdopen does not take over the descriptor, so it is closed by hand; later on
        // fclose closes both.
        close(descriptor);
        unlink(path);
        return false;
    }
    bool written = write_savefile_body(stream);
    // The bytes must be on the disk before the file can replace the savefile.
    if (written && fsync(fileno(stream)) != 0) written = false;
    // Closing happens even after a failed write, to release the stream, and its own error also
    // spoils the save.
    bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        unlink(path);
        return false;
    }
    // Set once the file is complete, even though the rename is still to come;
    // write_savefile_safely takes it back if a later step fails.
    saved_since_key = true;
    return true;
}

bool write_savefile_safely()
{
    std::string path = savefile_path;
    if (path.empty()) return false;
    std::string new_path = path + ".new";
    std::string old_path = path + ".old";

    // A leftover from an interrupted save would make the exclusive create fail.
    unlink(new_path.c_str());
    if (!write_savefile_to(new_path.c_str())) return false;

    // The previous savefile stays reachable as ".old" until the new one has
    // taken its name; the rename replaces it in one step, so there is never
    // a moment without a good savefile.
    unlink(old_path.c_str());
    bool had_savefile = path_exists(path);
    // The link gives the old file a second name without moving it, so the savefile keeps its own
    // name throughout. An existing ".old" would make the link fail, hence the unlink before it.
    if (had_savefile && link(path.c_str(), old_path.c_str()) != 0) {
        // A filesystem without hard links still replaces the file in one
        // step; only the spare copy is missing.
        if (errno != EPERM && errno != EOPNOTSUPP) {
            unlink(new_path.c_str());
            saved_since_key = false;
            return false;
        }
        // From here on it means that a spare copy exists, so the clean-up below leaves ".old"
        // alone.
        had_savefile = false;
    }
    // On failure the previous savefile still has its name, so both extra names can go.
    if (rename(new_path.c_str(), path.c_str()) != 0) {
        unlink(new_path.c_str());
        if (had_savefile) unlink(old_path.c_str());
        saved_since_key = false;
        return false;
    }
    sync_directory_of(path);
    // The spare is dropped only after the rename has succeeded and the directory sync has been
    // tried.
    if (had_savefile) unlink(old_path.c_str());

    has_saved_character = 1;
    return true;
}
