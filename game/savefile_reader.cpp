/*
 * Rebuilds a character from the savefile: load_saved_character checks the version,
 * open_and_read_save takes the file into memory, and read_save_bytes points the shared cursor at
 * it and runs read_save_body. The body is one stream without markers, decoded byte by byte, so the
 * blocks must be read in the order and widths they were written in, and even unwanted fields must
 * be consumed. The options come early because they decide which later fields exist. Readers return
 * 0 or -1 and leave the reason as a note; running off the end only sets a flag, which they test
 * after a group of reads. Values go into the game's globals as they arrive, but a level is read
 * and checked whole before it replaces the current one.
 */
#include "game/savefile_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "game/sex_table.h"
#include "game/style_names.h"
#include "level/dungeon_zones.h"
#include "level/dynamic_grids.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/artifact_generator.h"
#include "objects/item_record.h"
#include "objects/monster_remains.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "screens/option_table.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// Nonzero makes fiddle_note show a progress line after a block has been read; refusals are shown
// either way.
std::uint8_t fiddle_flag = 0;

namespace {

// Nothing this program writes comes near this; a bigger file is not a
// savefile and is refused before it is read into memory.
constexpr long SAVEFILE_SIZE_MAX = 64L * 1024 * 1024;

// Limits the count in the file, not the current artifact table: a file with more entries than the
// table is still read through, and read_save_body applies only those that fit.
constexpr int ARTIFACT_ENTRY_MAX = 256;
// A longer message is cut to fit, and its remaining bytes are still consumed.
constexpr int MESSAGE_KEPT_SIZE = 128;
constexpr int INSCRIPTION_SIZE = 128;
constexpr int GHOST_NAME_SIZE = 64;

// The bytes being read and the chain's running state.
struct save_cursor {
    // Borrowed: the caller of read_save_bytes keeps the bytes alive until that call returns.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    // Stays set once a read has gone past the end; from then on reads give 0 and the chain stands
    // still. A reader may therefore finish a group of fields and test this once, before it relies
    // on them.
    bool past_end = false;
    savefile_chain chain{};
    // A plain copy of the first four bytes, outside the chain. load_saved_character fills it
    // before any parsing, so that save_is_older_than already works there.
    std::uint8_t version[4]{};
};

// All readers share this one cursor, so only one load can be in progress at a time.
save_cursor cursor;
int note_row = 2;
char note_text[160];

// One artifact entry as read, applied once the player block tells whether
// the character is alive.
struct artifact_entry {
    bool created;
    std::uint32_t has[item_flag_words];
    std::uint32_t lacks[item_flag_words];
    std::int16_t uses;
};

// Set by read_save_player; read_save_random_artifacts tests it for files that hold no artifact
// block.
std::uint32_t stored_artifact_version = 0;

// Looks at the live option table. From read_options on it holds the file's own settings, and those
// decide which optional fields are present in the blocks that follow.
bool option(int k)
{
    return player_options.options[k] != 0;
}

// Undoes one link of the chain: plain = stored XOR the stored byte before it. With the chain at
// 0x5A, a stored 0x58 gives plain 0x02, and a second 0x58 then gives 0x00. Past the end it returns
// 0 and leaves the sums alone.
std::uint8_t read_byte()
{
    if (cursor.position >= cursor.size) {
        cursor.past_end = true;
        return 0;
    }
    std::uint8_t stored = cursor.data[cursor.position++];
    std::uint8_t plain = static_cast<std::uint8_t>(stored ^ cursor.chain.last_stored);
    // The chain carries the stored byte, not the plain one, and may move on only after the line
    // above has used the old value.
    cursor.chain.last_stored = stored;
    cursor.chain.plain_sum += plain;
    cursor.chain.stored_sum += stored;
    return plain;
}

// Low byte first: 0x34 then 0x12 gives 0x1234. The two reads are separate statements because the
// order of two calls inside one expression is not fixed, and each read changes the chain.
std::uint16_t read_u16()
{
    std::uint16_t low = read_byte();
    std::uint16_t high = read_byte();
    return static_cast<std::uint16_t>(low | (high << 8));
}

std::int16_t read_s16()
{
    return static_cast<std::int16_t>(read_u16());
}

// Low byte first. The cast comes before the shift because a byte of 0x80 or more moved up by 24
// bits would not fit an int.
std::uint32_t read_u32()
{
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(read_byte()) << shift;
    return value;
}

std::int32_t read_s32()
{
    return static_cast<std::int32_t>(read_u32());
}

// Unused bytes still go through read_byte: moving the position alone would decode the next byte
// against the wrong predecessor and leave both closing sums short.
void skip_bytes(int count)
{
    for (int i = 0; i < count && !cursor.past_end; ++i) read_byte();
}

// A refusal: the note, and the error code that ends the load.
int refuse(const char* text)
{
    show_load_note(text);
    return -1;
}

// The values reach snprintf as they are, so their types must match the format; that is why callers
// cast small or unsigned-sized values to int or unsigned. A text longer than the buffer is cut.
template <typename... Values>
int refuse_format(const char* format, Values... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return refuse(text);
}

int truncated()
{
    return refuse("Savefile is truncated");
}

void fiddle_note(const char* text)
{
    if (fiddle_flag) show_load_note(text);
}

// This and the counts below fall to 0 while the limits are not loaded, so a range check against
// them refuses rather than letting an index into a table.
int race_count()
{
    return limits_record ? limits_record->race_count : 0;
}
int kind_count()
{
    return limits_record ? limits_record->kind_count : 0;
}
int artifact_count()
{
    return limits_record ? limits_record->artifact_count : 0;
}
int ego_count()
{
    return limits_record ? limits_record->ego_count : 0;
}
int dungeon_count()
{
    return limits_record ? limits_record->dungeon_count : 0;
}
int terrain_count()
{
    return limits_record ? limits_record->terrain_count : 0;
}

// The table is read whole into a local first, so a truncated file never reaches the running
// generator. The index is judged by restore_additive_random: anything but 0 ends the load.
int read_random_state()
{
    read_u16();
    std::uint16_t index = read_u16();
    std::uint32_t table[random_table_size];
    for (std::uint32_t& word : table) word = read_u32();
    if (cursor.past_end) return truncated();
    if (restore_additive_random(index, table) != 0)
        return refuse_format("Invalid random state index (%u)", static_cast<unsigned>(index));
    fiddle_note("Loaded Randomizer Info");
    return 0;
}

// Reads the whole block before storing any of it, so a file that ends here leaves the current
// options as they were.
int read_options()
{
    skip_bytes(16);
    std::uint8_t delay = read_byte();
    std::uint8_t warning = read_byte();
    read_u16();
    std::uint32_t values[8], masks[8], windows[WINDOW_COUNT], window_masks[WINDOW_COUNT];
    for (std::uint32_t& word : values) word = read_u32();
    for (std::uint32_t& word : masks) word = read_u32();
    for (std::uint32_t& word : windows) word = read_u32();
    for (std::uint32_t& word : window_masks) word = read_u32();
    if (cursor.past_end) return truncated();

    player_options.base_delay = delay;
    player_options.low_hp_warning = warning;
    // The mask tells which options the file speaks for; one whose mask bit is clear, or which has
    // no name, keeps its current value. Option 35 is bit 3 of word 1 (35 / 32 = 1, 35 % 32 = 3).
    for (int k = 0; k < OPTION_COUNT; ++k) {
        if (!option_names[k]) continue;
        std::uint32_t bit = 1u << (k % 32);
        if (masks[k / 32] & bit) player_options.options[k] = (values[k / 32] & bit) ? 1 : 0;
    }
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        for (int j = 0; j < WINDOW_FLAG_COUNT; ++j) {
            if (!window_flag_names[j]) continue;
            std::uint32_t bit = 1u << j;
            // Window flags are only added: unlike the options above, a bit that is clear in the
            // file does not clear the current flag.
            if (windows[i] & window_masks[i] & bit) player_options.window_flags[i] |= bit;
        }
    }
    fiddle_note("Loaded Option Flags");
    return 0;
}

// Messages are logged again in file order. The count is signed, so a negative one reads none.
int read_messages()
{
    int count = read_s16();
    for (int i = 0; i < count && !cursor.past_end; ++i) {
        char text[MESSAGE_KEPT_SIZE];
        read_save_text(text, sizeof text);
        // Files before 2.9.1 hold no type after the text; reading one there would swallow the
        // start of the next message.
        int type = save_is_older_than(2, 9, 1) ? 0 : read_u16();
        if (type >= MESSAGE_TYPE_COUNT) type = MESSAGE_TYPE_GENERIC;
        // A text broken off by the end of the file is not logged.
        if (!cursor.past_end) log_message(text, type);
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Messages");
    return 0;
}

// Reads one race's record into its lore entry and its definition. The caller has checked the race
// number against race_count, which the indexing below relies on.
int read_race_lore(int race)
{
    // A race without a lore entry still has a record in the file; it is read into this scratch
    // entry and forgotten.
    race_lore scratch{};
    race_lore* lore = lore_of(race);
    if (!lore) lore = &scratch;
    lore->sightings = read_u16();
    lore->deaths = read_u16();
    lore->kills_this_life = read_u16();
    lore->kills_all_lives = read_u16();
    lore->wake_count = read_byte();
    lore->ignore_count = read_byte();
    lore->reserved[0] = read_byte();
    lore->reserved[1] = read_byte();
    lore->drop_gold = read_byte();
    lore->drop_item = read_byte();
    lore->cast_innate = read_byte();
    lore->cast_spell = read_byte();
    for (std::uint8_t& count : lore->blow_counts) count = read_byte();
    // The words lie in the file in the order of the LORE_ constants, from LORE_FLAGS1 through
    // LORE_SPELLS3.
    for (int w = LORE_FLAGS1; w <= LORE_SPELLS3; ++w) lore->known_flags[w] = read_u32();
    if (option(OPT_variant_drop_body) && !save_is_older_than(2, 9, 6))
        lore->known_flags[LORE_BODY] = read_u32();
    // This value belongs to the race definition, not to the lore, and replaces the one from the
    // data files.
    std::uint8_t max_alive = read_byte();
    skip_bytes(3);

    if (monster_defs) {
        monster_def& def = monster_defs[race];
        def.max_alive = max_alive;
        // Nothing the race lacks can be known.
        lore->known_flags[LORE_FLAGS1] &= def.flags1;
        lore->known_flags[LORE_FLAGS2] &= def.flags2;
        lore->known_flags[LORE_FLAGS3] &= def.flags3;
        lore->known_flags[LORE_SPELLS1] &= def.spells1;
        lore->known_flags[LORE_SPELLS2] &= def.spells2;
        lore->known_flags[LORE_SPELLS3] &= def.spells3;
    }
    return 0;
}

// A file with fewer races than the current data is accepted, and the races beyond its count keep
// their lore. More would index past the race table, so that is refused.
int read_all_lore()
{
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    if (count > static_cast<unsigned>(race_count())) return refuse_format("Too many (%u) monster races!", count);
    for (unsigned race = 0; race < count && !cursor.past_end; ++race) read_race_lore(static_cast<int>(race));
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Monster Memory");
    return 0;
}

int read_kind_memory()
{
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    if (count > static_cast<unsigned>(kind_count())) return refuse_format("Too many (%u) object kinds!", count);
    bool uses = option(OPT_variant_usage_id) && !save_is_older_than(2, 9, 6);
    for (unsigned k = 0; k < count && !cursor.past_end; ++k) {
        // One byte holds the whole state: 0 is untouched, 1 is aware, 2 is tried, and above 2 is
        // tried with a guess of b - 2. A 5 therefore means tried with guess 3; without the guess
        // option it means only tried.
        std::uint8_t b = read_byte();
        object_def& kind = object_defs[k];
        kind.aware = b == 1;
        kind.tried = b > 1;
        if (option(OPT_variant_guess_id) && b > 2) kind.guess = static_cast<std::uint8_t>(b - 2);
        if (uses) kind.uses = read_u16();
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Object Memory");
    return 0;
}

// The count is bounded by the table, so the loop needs no test for the end; missing bytes read as
// 0, and the test after it refuses the file.
int read_quests()
{
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    if (count > static_cast<unsigned>(QUEST_COUNT)) return refuse_format("Too many (%u) quests!", count);
    for (unsigned q = 0; q < count; ++q) {
        quest_table[q].depth = read_byte();
        skip_bytes(3);
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Quests");
    return 0;
}

// Fills the entries without touching the artifact table. Each one starts zeroed, so fields that
// the options leave out of the file read as 0.
int read_artifact_memory(std::vector<artifact_entry>& entries)
{
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    if (count > static_cast<unsigned>(ARTIFACT_ENTRY_MAX)) return refuse_format("Too many (%u) artifacts!", count);
    entries.assign(count, artifact_entry{});
    for (artifact_entry& entry : entries) {
        entry.created = read_byte() != 0;
        skip_bytes(3);
        if (option(OPT_variant_learn_id)) {
            for (std::uint32_t& word : entry.has) word = read_u32();
            for (std::uint32_t& word : entry.lacks) word = read_u32();
        }
        if (option(OPT_variant_usage_id)) entry.uses = read_s16();
        // These two bytes follow the use count, which is why the same option is tested twice: the
        // order of the reads has to match the file.
        if (option(OPT_variant_learn_id)) skip_bytes(2);
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Artifacts");
    return 0;
}

// With neither option set the file holds no ego block, not even its count. Reading a count then
// would take the first two bytes of the player block.
int read_ego_memory()
{
    if (!option(OPT_variant_learn_id) && !option(OPT_variant_usage_id)) return 0;
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    // Two tables are indexed by the same number, ego_item_defs and ego_knowledge, and each has its
    // own size, so the count must fit both.
    if (count > static_cast<unsigned>(ego_count()) || count > static_cast<unsigned>(KNOWLEDGE_RECORD_COUNT))
        return refuse_format("Too many (%u) ego items!", count);
    for (unsigned e = 0; e < count; ++e) {
        if (option(OPT_variant_learn_id)) {
            knowledge_record& known = ego_knowledge[e];
            for (std::uint32_t& word : known.has) word = read_u32();
            for (std::uint32_t& word : known.random_power) word = read_u32();
            for (std::uint32_t& word : known.lacks) word = read_u32();
        }
        if (option(OPT_variant_usage_id)) {
            ego_item_defs[e].seen = read_byte();
            read_byte();
        }
        if (option(OPT_variant_learn_id)) skip_bytes(2);
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Ego Items");
    return 0;
}

}  // namespace

// Reads the player block straight into `player`, holding back values that need a check first. It
// also sets the seeds, the turn counters and the dead flag, on which the later blocks depend.
int read_save_player()
{
    read_save_text(player_options.full_name, PLAYER_NAME_SIZE);
    read_save_text(player.death_cause, DEATH_CAUSE_SIZE);
    // Before 3.0.1 the history was four separate texts. Each is appended with a space after it,
    // even an empty one, so "ab" and "cd" start the history as "ab cd "; whatever exceeds
    // HISTORY_SIZE is cut.
    if (save_is_older_than(3, 0, 1)) {
        player.history[0] = '\0';
        for (int line = 0; line < 4; ++line) {
            char text[60];
            read_save_text(text, sizeof text);
            std::size_t used = std::strlen(player.history);
            std::snprintf(player.history + used, HISTORY_SIZE - used, "%s ", text);
        }
    } else {
        read_save_text(player.history, HISTORY_SIZE);
    }

    int race = read_byte();
    int class_ = read_byte();
    int sex = read_byte();
    int style = read_byte();
    player.hit_die = read_byte();
    player.experience_factor = read_byte();
    if (cursor.past_end) return truncated();
    // The four numbers are stored only once all have passed. The limits pointer is tested first
    // because the class check and the spell count further down use it as well.
    if (!limits_record || race >= limits_record->player_race_count)
        return refuse_format("Invalid player race (%d).", race);
    if (class_ >= limits_record->class_count) return refuse_format("Invalid player class (%d).", class_);
    if (sex >= SEX_COUNT) return refuse_format("Invalid player sex (%d).", sex);
    if (style >= STYLE_NAME_COUNT) return refuse_format("Invalid player style (%d).", style);
    player.race = static_cast<std::uint8_t>(race);
    player.class_ = static_cast<std::uint8_t>(class_);
    player.sex = static_cast<std::uint8_t>(sex);
    player.style = static_cast<std::uint8_t>(style);

    player.age = read_s16();
    player.height = read_s16();
    player.weight = read_s16();
    for (std::int16_t& stat : player.stat_max) stat = read_s16();
    for (std::int16_t& stat : player.stat_current) stat = read_s16();
    skip_bytes(24);

    player.gold = read_s32();
    player.max_experience = read_s32();
    player.experience = read_s32();
    player.experience_fraction = read_u16();
    player.level = read_s16();
    if (cursor.past_end) return truncated();
    // Checked as soon as it is read; max_level below is raised to this value, so it is at least 1
    // too.
    if (player.level < 1 || player.level > PLAYER_LEVEL_MAX)
        return refuse_format("Invalid player level (%d).", static_cast<int>(player.level));

    player.max_hit_points = read_s16();
    player.hit_points = read_s16();
    player.hit_point_fraction = read_u16();
    player.max_mana = read_s16();
    player.mana = read_s16();
    player.mana_fraction = read_u16();

    player.max_level = read_s16();
    // An inconsistent maximum is corrected rather than refused; likewise a negative max_depth
    // becomes 1.
    if (player.max_level < player.level) player.max_level = player.level;
    player.max_depth = read_s16();
    if (player.max_depth < 0) player.max_depth = 1;
    player.school_book = read_byte();
    player.current_song = read_byte();
    skip_bytes(6);
    player.social_class = read_s16();
    skip_bytes(4);
    // When the file has neither a style nor a book, the class fills one in: class 2 gets style 6,
    // class 4 gets style 11, and any other gets book 1. The pair is thus never left at zero.
    if (player.style == 0 && player.school_book == 0) {
        if (player.class_ == 2)
            player.style = 6;
        else if (player.class_ == 4)
            player.style = 11;
        else
            player.school_book = 1;
    }

    player.blind_timer = read_s16();
    player.paralysis_timer = read_s16();
    player.confusion_timer = read_s16();
    player.satiation = read_s16();
    // The field is in the file whatever the options say, so it is always read; without fast moves
    // the value is replaced by 500.
    std::int16_t stamina = read_s16();
    player.stamina = option(OPT_variant_fast_moves) ? stamina : 500;
    read_s16();
    player.energy = read_s16();
    player.haste_timer = read_s16();
    player.slow_timer = read_s16();
    player.fear_timer = read_s16();
    player.cut_level = read_s16();
    player.stun_level = read_s16();
    player.poison_timer = read_s16();
    player.hallucination_timer = read_s16();
    player.protect_evil_timer = read_s16();
    player.invulnerable_timer = read_s16();
    player.hero_timer = read_s16();
    player.berserk_timer = read_s16();
    player.shield_timer = read_s16();
    player.bless_timer = read_s16();
    player.see_invisible_timer = read_s16();
    player.recall_timer = read_s16();
    player.infravision = read_s16();
    player.infravision_timer = read_s16();
    player.resist_fire_timer = read_s16();
    player.resist_cold_timer = read_s16();
    player.resist_acid_timer = read_s16();
    player.resist_elec_timer = read_s16();
    player.resist_poison_timer = read_s16();

    skip_bytes(4);
    player.searching_mode = read_byte();
    skip_bytes(3 + 40);

    stored_artifact_version = read_u32();
    // Read before the artifact block because read_save_random_artifacts remakes the artifacts from
    // this seed.
    artifact_seed = read_u32();
    skip_bytes(12);
    flavor_seed = read_u32();
    town_seed = read_u32();

    player.panic_save = read_u16();
    player.total_winner = read_u16();
    player.noscore = read_u16();
    // This decides what follows: a dead character's file ends its blocks with the stores and has
    // no level.
    player.is_dead = read_byte();
    level_feeling = read_byte();
    level_start_turn = read_s32();
    game_turn = read_s32();

    unsigned entries = read_u16();
    if (cursor.past_end) return truncated();
    // The bound protects hit_point_table. A shorter list is accepted and leaves the later entries
    // as they were.
    if (entries > static_cast<unsigned>(PLAYER_LEVEL_MAX))
        return refuse_format("Too many (%u) hitpoint entries!", entries);
    for (unsigned i = 0; i < entries; ++i) player.hit_point_table[i] = read_s16();

    // Each set is stored whole before the next one starts: learned, worked, forgotten. With two
    // words the upper two of each set keep their present contents.
    int words = option(OPT_variant_more_spells) ? 4 : 2;
    for (std::uint32_t* set : {player.spells_learned, player.spells_worked, player.spells_forgotten}) {
        for (int w = 0; w < words; ++w) set[w] = read_u32();
    }
    // The number of entries and the width of an entry hang on different options, so the order can
    // take 64, 128 or 256 bytes; 128 arises both from 128 single bytes and from 64 pairs.
    int order_size = option(OPT_variant_study_more) ? 128 : 64;
    int spells = limits_record->spell_count;
    for (int i = 0; i < order_size; ++i) {
        int entry = option(OPT_variant_more_spells) ? read_s16() : read_byte();
        // Tested inside the loop because a read past the end gives 0, which would pass the check
        // below as a valid spell number.
        if (cursor.past_end) return truncated();
        // 99 marks a forgotten place in the order.
        if (entry < 0 || (entry >= spells && entry != 99))
            return refuse_format("Invalid spell order entry (%d).", entry);
        player.spell_order[i] = static_cast<std::int16_t>(entry);
    }
    if (cursor.past_end) return truncated();
    return 0;
}

// Called with the seed to remake the artifacts before the stored records are laid over them. Null
// means no remaking; the stored records are still applied.
artifact_regenerator_function artifact_regenerator = run_artifact_randomizer;

// Reads the artifact block that follows the player block. For a dead character outside wizard mode
// the records are consumed but not applied, so the current table stays as it is.
int read_save_random_artifacts()
{
    bool keep = !player.is_dead || wizard_start_flag;
    // A dead character's next one makes its own at the new game.
    bool rebuild = keep && artifact_regenerator != nullptr;
    if (save_is_older_than(2, 9, 3)) {
        // Files before 2.9.3 hold no records, so the seed alone must bring the artifacts back; any
        // generator version but 62 is refused.
        if (stored_artifact_version != 62) return refuse("Incompatible random artifacts version!");
        if (rebuild) artifact_regenerator(artifact_seed);
        return 0;
    }
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    // The rebuild comes first and the file's records overwrite it, so the stored values win, and
    // fields the records lack keep what the rebuild gave them.
    if (rebuild) artifact_regenerator(artifact_seed);
    // The count matters only if records are kept: otherwise nothing is written to the table and
    // any number can be read through.
    if (keep && count > static_cast<unsigned>(artifact_count()))
        return refuse_format("Too many (%u) random artifacts!", count);
    // This program always writes the activation as u16; older files only
    // with a table of 256 artifacts.
    bool wide_activation = !save_is_older_than(3, 0, 1) || artifact_count() == 256;
    for (unsigned a = 0; a < count && !cursor.past_end; ++a) {
        artifact_def stored{};
        stored.tval = read_byte();
        stored.sval = read_byte();
        stored.pval = read_s16();
        stored.to_h = read_s16();
        stored.to_d = read_s16();
        stored.to_a = read_s16();
        stored.ac = read_s16();
        stored.dice_count = read_byte();
        stored.dice_sides = read_byte();
        stored.weight = read_s16();
        stored.cost = read_s32();
        stored.flags1 = read_u32();
        stored.flags2 = read_u32();
        stored.flags3 = read_u32();
        stored.level = read_byte();
        stored.rarity = read_byte();
        stored.activation = wide_activation ? read_u16() : read_byte();
        stored.recharge_time = read_u16();
        stored.recharge_random = read_u16();
        if (!keep || cursor.past_end) continue;
        // Copied field by field because the record is partial: assigning `stored` whole would zero
        // the fields not read here, such as `name`, `created` and `uses`.
        artifact_def& def = artifact_defs[a];
        def.tval = stored.tval;
        def.sval = stored.sval;
        def.pval = stored.pval;
        def.to_h = stored.to_h;
        def.to_d = stored.to_d;
        def.to_a = stored.to_a;
        def.ac = stored.ac;
        def.dice_count = stored.dice_count;
        def.dice_sides = stored.dice_sides;
        def.weight = stored.weight;
        def.cost = stored.cost;
        def.flags1 = stored.flags1;
        def.flags2 = stored.flags2;
        def.flags3 = stored.flags3;
        def.level = stored.level;
        def.rarity = stored.rarity;
        def.activation = stored.activation;
        def.recharge_time = stored.recharge_time;
        def.recharge_random = stored.recharge_random;
    }
    if (cursor.past_end) return truncated();
    fiddle_note("Loaded Random Artifacts");
    return 0;
}

namespace {

// Decides in rebuild_item whether an item keeps its own bonuses and its artifact or ego number;
// the others take everything from their kind. The ranges include both ends.
bool is_wearable_tval(int tval)
{
    return (tval >= 16 && tval <= 24) || (tval >= 30 && tval <= 40) || tval == 45 || tval == 55;
}

// Fixed values come from the current data files, so a changed kind,
// artifact or ego shows in the items of an old savefile.
int rebuild_item(item& object, int stored_dice, int stored_sides)
{
    if (object.kind < 0 || object.kind >= kind_count())
        return refuse_format("Invalid object kind (%d).", static_cast<int>(object.kind));
    // An empty item is a success here, and each caller settles what it means: the carried items
    // refuse it, a store drops it, and a level leaves its slot free.
    if (object.kind == 0) return 0;
    const object_def& kind = object_defs[object.kind];
    // Tested on the stored tval and sval, before the kind's own replace them further down. For
    // these items the pval comes from the kind rather than the file.
    if (object.tval == 66 || object.tval == 38 ||
        (object.tval == 45 && (object.sval == 17 || object.sval == 18 || object.sval == 19 || object.sval == 38)))
        object.pval = kind.pval;
    // An item stored with this tval is emptied and not refused, so that reading can go on behind
    // it.
    if (object.tval == 7) {
        object.kind = 0;
        return 0;
    }
    object.tval = kind.tval;
    object.sval = kind.sval;
    if (kind.cost <= 0) object.ident |= IDENT_BROKEN;

    if (!is_wearable_tval(object.tval)) {
        object.to_h = kind.to_h;
        object.to_d = kind.to_d;
        object.to_a = kind.to_a;
        object.ac = kind.ac;
        object.damage_dice = kind.dice_count;
        object.damage_sides = kind.dice_sides;
        // A body weighs what its race made it weigh, which the kind does not
        // know.
        if (!is_body_tval(object.tval)) object.wgt = kind.weight;
        object.name1 = 0;
        object.name2 = 0;
        return 0;
    }
    // Both numbers are checked before they index a table. An entry whose name is 0 counts as gone
    // from the data, and the item goes on as a plain one.
    if (object.name1 >= artifact_count())
        return refuse_format("Invalid artifact (%d).", static_cast<int>(object.name1));
    if (object.name1 && artifact_defs[object.name1].name == 0) object.name1 = 0;
    if (object.name2 >= ego_count()) return refuse_format("Invalid ego item (%d).", static_cast<int>(object.name2));
    if (object.name2 && ego_item_defs[object.name2].name == 0) object.name2 = 0;

    object.ac = kind.ac;
    object.damage_dice = kind.dice_count;
    object.damage_sides = kind.dice_sides;
    object.wgt = kind.weight;
    // Judges the pval from the file, so it has to come before an artifact's own pval replaces it
    // below.
    if (object.pval < 0) object.ident |= IDENT_BROKEN;
    // Great weapons grow their dice when made, up to nine; the kind's would
    // undo that.
    auto grown = [](int stored, int kind_value) {
        return stored >= kind_value && stored <= std::max(kind_value, 9);
    };
    // Both numbers must qualify, or the kind's dice stay. For a kind of 3d4 a stored 5d4 is kept,
    // while a stored 3d10 falls back to 3d4, since 10 is above max(4, 9).
    if (object.damage_dice * object.damage_sides != 0 && grown(stored_dice, object.damage_dice) &&
        grown(stored_sides, object.damage_sides)) {
        object.damage_dice = static_cast<std::uint8_t>(stored_dice);
        object.damage_sides = static_cast<std::uint8_t>(stored_sides);
    }
    // An artifact's values come after the dice check because they override the kind's and the
    // grown dice alike.
    if (object.name1) {
        const artifact_def& artifact = artifact_defs[object.name1];
        object.pval = artifact.pval;
        object.ac = artifact.ac;
        object.damage_dice = artifact.dice_count;
        object.damage_sides = artifact.dice_sides;
        object.wgt = artifact.weight;
        if (artifact.cost == 0) object.ident |= IDENT_BROKEN;
    }
    if (object.name2) {
        const ego_item_def& ego = ego_item_defs[object.name2];
        // This second chance has no limit of nine: for a kind of 3d4 a stored 11d4 fails the check
        // above but is restored here, as the sides agree.
        if (stored_dice > object.damage_dice && stored_sides == object.damage_sides)
            object.damage_dice = static_cast<std::uint8_t>(stored_dice);
        if (ego.cost == 0) object.ident |= IDENT_BROKEN;
        // If any of the low sixteen bits of flags1 is set, the item cannot be left with a pval of
        // 0 and gets 1.
        if ((ego.flags1 & 0xFFFFu) && object.pval == 0) object.pval = 1;
        if (object.name2 == 126 || object.name2 == 127) {
            object.ac = 0;
            object.damage_dice = 0;
            object.damage_sides = 0;
        }
    }
    return 0;
}

}  // namespace

// Reads one item record, as found in the pack, the stores and the level, and passes it to
// rebuild_item. After success the kind may still be 0, so callers have to test it.
int read_saved_item(item& object)
{
    // Fields that the options leave out of the record keep the zeros set here; the race check
    // below relies on that when no race is stored.
    zero_item(object);
    object.kind = read_s16();
    object.y = read_byte();
    object.x = read_byte();
    object.tval = read_byte();
    object.sval = read_byte();
    object.pval = read_s16();
    if (option(OPT_variant_pval_stacks) || option(OPT_variant_time_stacks)) object.spread = read_byte();
    object.discount_code = read_byte();
    object.number = read_byte();
    object.wgt = read_s16();
    object.name1 = read_byte();
    object.name2 = read_byte();
    object.timeout = read_s16();
    object.to_h = read_s16();
    object.to_d = read_s16();
    object.to_a = read_s16();
    object.ac = read_s16();
    // Held apart from the object because rebuild_item first overwrites its dice with the kind's
    // and then compares these stored ones.
    int dice = read_byte();
    int sides = read_byte();
    object.ident = read_byte();
    object.noticed = read_byte();
    skip_bytes(12);
    object.holder = read_s16();
    object.power_kind = read_byte();
    object.power_value = read_byte();
    if (option(OPT_variant_learn_id)) {
        for (std::uint32_t& word : object.has_flags) word = read_u32();
        for (std::uint32_t& word : object.maybe_flags) word = read_u32();
        for (std::uint32_t& word : object.lacks_flags) word = read_u32();
    }
    if (option(OPT_variant_usage_id)) object.uses = read_s16();
    if (option(OPT_variant_guess_id)) {
        object.guessed_artifact = read_byte();
        object.guessed_ego = read_byte();
    }
    if (option(OPT_variant_drop_body)) object.race = read_s16();
    char inscription[INSCRIPTION_SIZE];
    read_save_text(inscription, sizeof inscription);
    if (cursor.past_end) return truncated();
    if (object.race < 0 || object.race >= race_count())
        return refuse_format("Invalid object race (%d).", static_cast<int>(object.race));
    object.damage_dice = static_cast<std::uint8_t>(dice);
    object.damage_sides = static_cast<std::uint8_t>(sides);
    if (rebuild_item(object, dice, sides) != 0) return -1;
    // Done last, so a refused item adds no text to the string table; the item keeps only the
    // number of its text.
    if (inscription[0]) object.inscription = static_cast<std::int16_t>(intern_string(inscription));
    return 0;
}

namespace {

// Reads pairs of slot number and item until the slot 0xFFFF. Weight and counts are not in the
// file; they start at zero and are added up again item by item.
int read_carried_items()
{
    std::memset(carried_items, 0, sizeof carried_items);
    player.total_weight = 0;
    player.pack_count = 0;
    player.equipment_count = 0;
    // The first slot number that is refused; the belt slot counts as legal only while its option
    // is set.
    int slot_limit = option(OPT_variant_belt_slot) ? INVEN_BELT + 1 : INVEN_BELT;
    int next_pack_slot = 0;
    while (true) {
        std::uint16_t slot = read_u16();
        if (cursor.past_end) return truncated();
        if (slot == 0xFFFF) return 0;
        item object;
        if (read_saved_item(object) != 0) return refuse("Error reading item");
        if (object.kind == 0 || slot >= slot_limit) return -1;
        int target = slot;
        if (slot < OVERFLOW_SLOT) {
            // Pack items are closed up in reading order and their stored slot numbers dropped: 0,
            // 2 and 5 end up in 0, 1 and 2. Equipment keeps its number.
            if (next_pack_slot >= PACK_SLOT_COUNT) return refuse("Too many items in the inventory!");
            target = next_pack_slot++;
        }
        // A death in mid-turn can leave an item in the overflow slot; it
        // keeps that slot.
        if (carried_items[target].kind != 0) return refuse("Error reading item");
        // The check above makes sure no item is overwritten, for instance by two entries with the
        // same equipment slot.
        carried_items[target] = object;
        player.total_weight = static_cast<std::int16_t>(player.total_weight + object.number * object.wgt);
        if (target < INVEN_WIELD)
            player.pack_count++;
        else
            player.equipment_count++;
    }
}

}  // namespace

// Reads one store: the header is checked before any of it is stored, then the stock is refilled
// from empty. Capacity is this program's constant, not a value from the file.
int read_save_shop(store_record& store)
{
    std::int32_t reopening = read_s32();
    std::int16_t insults = read_s16();
    int owner = read_byte();
    int count = read_byte();
    std::int16_t good = read_s16();
    std::int16_t bad = read_s16();
    if (cursor.past_end) return truncated();
    if (!limits_record || owner >= limits_record->owners_per_store) return refuse("Illegal store owner!");
    store.reopening_turn = reopening;
    store.insults = insults;
    store.owner = static_cast<std::uint8_t>(owner);
    store.good_buys = good;
    store.bad_buys = bad;
    store.stock_capacity = STORE_STOCK_SIZE;
    store.stock_count = 0;
    for (int i = 0; i < count; ++i) {
        item object;
        if (read_saved_item(object) != 0) return refuse("Error reading item");
        // Skipped only after the item has been read, so the next one starts at the right byte.
        // Unknown items and those beyond the capacity are dropped without failing the load.
        if (object.kind == 0 || store.stock_count >= STORE_STOCK_SIZE) continue;
        store.stock[store.stock_count++] = object;
    }
    return 0;
}

namespace {

// A file with fewer stores is accepted, and the stores beyond its count are left alone.
int read_stores()
{
    unsigned count = read_u16();
    if (cursor.past_end) return truncated();
    if (count > static_cast<unsigned>(STORE_COUNT)) return refuse_format("Too many (%u) stores!", count);
    for (unsigned s = 0; s < count; ++s) {
        if (read_save_shop(stores[s]) != 0) return -1;
    }
    return 0;
}

// Fills `grids` grid values from (count, value) runs; a run that reaches past
// the last grid ends there.  Without `values` the runs are only read through
// (a level of an illegal size, whose grids are never kept).
template <typename Value, typename Read>
bool read_runs(std::vector<Value>* values, std::size_t grids, Read read_value)
{
    if (values) values->assign(grids, 0);
    std::size_t filled = 0;
    while (filled < grids) {
        std::size_t count = read_byte();
        Value value = read_value();
        // Needed to end the loop as well as to report the end: past it each run reads as a count
        // of 0, so `filled` would never grow.
        if (cursor.past_end) return false;
        // With 10 grids and 8 of them filled, a run of 5 fills the last 2.
        count = std::min(count, grids - filled);
        if (values) std::fill_n(values->begin() + static_cast<std::ptrdiff_t>(filled), count, value);
        filled += count;
    }
    return true;
}

// Reads one monster into a cleared record, so fields absent from the file are 0. It only reads;
// read_save_level checks the race and the place later.
int read_monster_record(monster& creature)
{
    creature = monster{};
    creature.race = read_s16();
    creature.y = read_byte();
    creature.x = read_byte();
    creature.hp = read_s16();
    creature.max_hp = read_s16();
    creature.sleep = read_s16();
    creature.speed = read_byte();
    creature.energy = read_byte();
    creature.stun = read_byte();
    creature.confusion = read_byte();
    creature.fear = read_byte();
    if (option(OPT_variant_unsummon)) {
        // Both layouts take three bytes, a wide timer with a narrow mark or the reverse. Choosing
        // the wrong one would keep the stream in step and both sums right, yet give wrong values.
        if (save_is_older_than(3, 0, 1)) {
            creature.summon_timer = static_cast<std::uint8_t>(read_s16() & 0xFF);
            creature.marks = read_byte();
        } else {
            creature.summon_timer = read_byte();
            creature.marks = read_u16();
        }
        if (!save_is_older_than(2, 9, 6)) {
            creature.keep_distance = read_byte();
            creature.preferred_distance = read_byte();
            creature.goal_y = read_byte();
            creature.goal_x = read_byte();
        }
    }
    // Such older files have a marks byte of their own here; with both options set it replaces the
    // one read above.
    if (option(OPT_variant_drop_body) && save_is_older_than(2, 9, 6)) creature.marks = read_byte();
    read_byte();
    if (cursor.past_end) return truncated();
    return 0;
}

}  // namespace

// Works in three stages: read everything into locals, check it, then replace the current level. An
// unusable level returns 0 with level_ready false; a refusal returns -1.
int read_save_level()
{
    int depth = read_s16();
    int dungeon = read_u16();
    int row = read_u16();
    int column = read_u16();
    int height = read_u16();
    int width = read_u16();
    int town = read_u16();
    read_u16();
    if (cursor.past_end) return truncated();
    // Set again only at the very end, so any way out before that leaves the level marked as not
    // ready.
    level_ready = false;

    // A level that cannot be used is still read through, so the sums that
    // follow it check; a new level is then built.
    bool ignore = false;
    // The town is a number in the same dungeon table and has the same limit. The note names the
    // dungeon if that is out of range, otherwise the town.
    if (dungeon >= dungeon_count() || town >= dungeon_count()) {
        char text[80];
        std::snprintf(text, sizeof text, "Ignoring illegal dungeon (%d)", dungeon >= dungeon_count() ? dungeon : town);
        show_load_note(text);
        ignore = true;
    } else if (depth < 0 || depth > get_dungeon_bottom_depth(dungeon)) {
        char text[80];
        std::snprintf(text, sizeof text, "Ignoring illegal dungeon depth (%d)", depth);
        show_load_note(text);
        ignore = true;
    } else if (height != LEVEL_HEIGHT || width != LEVEL_WIDTH) {
        char text[80];
        std::snprintf(text, sizeof text, "Ignoring illegal dungeon size (%d,%d).", height, width);
        show_load_note(text);
        ignore = true;
    } else if (row >= LEVEL_HEIGHT || column >= LEVEL_WIDTH) {
        // Unlike the cases above, a bad player location ends the load.
        return refuse_format("Ignoring illegal player location (%d,%d).", row, column);
    }

    // Uses the size from the file, even an illegal one: the runs were written for that many grids,
    // and reading for another number would lose the place in the stream.
    std::size_t grids = static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
    std::vector<std::uint8_t> flags;
    std::vector<std::int16_t> terrain;
    bool keep_grids = height == LEVEL_HEIGHT && width == LEVEL_WIDTH;
    if (!read_runs(keep_grids ? &flags : nullptr, grids, [] { return read_byte(); })) return truncated();
    // Terrain numbers are two bytes with this option and one without; the setting in force here is
    // the one read from the file.
    bool wide = option(OPT_variant_save_feats);
    if (!read_runs(keep_grids ? &terrain : nullptr, grids,
                   [wide] { return static_cast<std::int16_t>(wide ? read_s16() : read_byte()); }))
        return truncated();

    std::uint8_t map[ROOM_MAP_ROWS][ROOM_MAP_COLUMNS]{};
    level_room rooms[LEVEL_ROOM_COUNT]{};
    bool with_rooms = option(OPT_variant_room_info);
    if (with_rooms) {
        for (auto& line : map) {
            for (std::uint8_t& room : line) room = read_byte();
        }
        // Room 0 has no record in the file. In the others only kind 0 is followed by a list of
        // parts; the unused slots keep -1.
        for (int r = 1; r < LEVEL_ROOM_COUNT && !cursor.past_end; ++r) {
            level_room& room = rooms[r];
            room.kind = read_byte();
            room.flags = read_byte();
            for (std::int16_t& part : room.parts) part = -1;
            if (room.kind != 0) continue;
            for (int p = 0; p < ROOM_PART_SLOTS && !cursor.past_end; ++p) {
                room.parts[p] = read_s16();
                // The list ends at -1, or without one when all ROOM_PART_SLOTS are filled.
                if (room.parts[p] == -1) break;
            }
        }
        if (cursor.past_end) return truncated();
    }

    int item_top = read_u16();
    if (cursor.past_end) return truncated();
    if (item_top > item_list_capacity) return refuse_format("Too many (%d) object entries!", item_top);
    // The stored number is one past the last index, and slot 0 is not in the file: a top of 5
    // means four objects, for slots 1 to 4, and 0 or 1 means none. The monsters below follow the
    // same rule.
    std::vector<item> objects(item_top > 1 ? item_top - 1 : 0);
    for (item& object : objects) {
        if (read_saved_item(object) != 0) return refuse("Error reading item");
    }
    int monster_top = read_u16();
    if (cursor.past_end) return truncated();
    if (monster_top > monster_list_capacity) return refuse_format("Too many (%d) monster entries!", monster_top);
    std::vector<monster> creatures(monster_top > 1 ? monster_top - 1 : 0);
    for (monster& creature : creatures) {
        if (read_monster_record(creature) != 0) return -1;
    }
    // Nothing of the current level has been touched, and the stream now stands behind the level
    // block, where the caller reads on.
    if (ignore) return 0;

    // Every value that indexes a table or names a grid is checked before
    // anything of the level is changed.
    for (std::int16_t value : terrain) {
        if (value < 0 || value >= terrain_count()) return refuse_format("Invalid terrain (%d).", static_cast<int>(value));
    }
    if (with_rooms) {
        for (auto& line : map) {
            for (std::uint8_t room : line) {
                if (room >= LEVEL_ROOM_COUNT) return refuse_format("Invalid room number (%d).", static_cast<int>(room));
            }
        }
        int room_defs_count = limits_record ? limits_record->room_count : 0;
        for (const level_room& room : rooms) {
            for (std::int16_t part : room.parts) {
                if (part < -1 || part >= room_defs_count)
                    return refuse_format("Invalid room description (%d).", static_cast<int>(part));
            }
        }
    }
    for (std::size_t i = 0; i < creatures.size(); ++i) {
        const monster& creature = creatures[i];
        if (creature.race <= 0 || creature.race >= race_count())
            return refuse_format("Invalid monster race (%d).", static_cast<int>(creature.race));
        // The grid the player will stand on is taken, so a monster there is refused like one
        // outside the level.
        if (!is_level_grid(creature.y, creature.x) || (creature.y == row && creature.x == column))
            return refuse_format("Cannot place monster %d", static_cast<int>(i + 1));
    }
    for (const item& object : objects) {
        if (object.kind == 0) continue;
        // A holder of 0 means the object lies on the floor, and only then is its location checked.
        // Other values are monster slots and must lie below monster_top.
        if (object.holder < 0 || object.holder >= monster_top) return refuse("Invalid monster index");
        if (object.holder == 0 && !is_level_grid(object.y, object.x))
            return refuse_format("Invalid object location (%d,%d).", static_cast<int>(object.y), static_cast<int>(object.x));
    }

    // All checks on the stored values are done; from here on the current level is being replaced.
    clear_item_list();
    clear_monster_list();
    reset_dynamic_grids();
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * LEVEL_WIDTH + x;
            int kind = terrain[i];
            std::uint8_t info = flags[i] & GRID_SAVED_BITS;
            // Whether a grid blocks sight is worked out from the terrain; from the file only the
            // GRID_SAVED_BITS are taken.
            if (!terrain_has(kind, TF_LOS)) info |= GRID_BLOCKS_SIGHT;
            grid_info[y][x] = info;
            grid_terrain[y][x] = static_cast<std::int16_t>(kind);
            grid_item[y][x] = 0;
            grid_monster[y][x] = 0;
            // The list of dynamic grids is not in the file; it was emptied above and is built
            // again from the terrain flags.
            if (terrain_has(kind, TF_INSTANT) || terrain_has(kind, TF_EXPLODE) || terrain_has(kind, TF_TIMED) ||
                terrain_has(kind, TF_ERUPT) || terrain_has(kind, TF_STRIKE) || terrain_has(kind, TF_SPREAD))
                note_dynamic_grid_added(y, x);
        }
    }

    // A stored depth of 0 stands for the top of the dungeon.
    if (depth == 0) depth = get_dungeon_top_depth(dungeon);
    player.depth = static_cast<std::int16_t>(depth);
    player.dungeon = static_cast<std::uint16_t>(dungeon);
    player.stocked_town = static_cast<std::uint16_t>(town);
    if (!set_player_position(row, column)) return refuse_format("Cannot place player (%d,%d)!", row, column);

    if (with_rooms) {
        std::memcpy(room_map, map, sizeof room_map);
        for (int r = 1; r < LEVEL_ROOM_COUNT; ++r) level_rooms[r] = rooms[r];
    } else {
        // Without room data every grid points to room 0, whose kind is set to 0, so nothing of the
        // previous level's map remains.
        std::memset(room_map, 0, sizeof room_map);
        level_rooms[0].kind = 0;
    }

    // Unknown items still claim their slot and are freed only after the loop. Passing over one
    // would give the next object a lower slot than i + 1, and the check below would refuse it.
    std::vector<int> dropped;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        int index = claim_item_slot();
        if (index != static_cast<int>(i + 1)) return refuse_format("Cannot place object %d!", static_cast<int>(i + 1));
        item& placed = item_list[index];
        placed = objects[i];
        placed.next_in_pile = 0;
        if (placed.kind == 0) {
            // An item the current data no longer knows: its slot stays free.
            dropped.push_back(index);
            continue;
        }
        if (placed.holder == 0) {
            // Piles are built by putting each object in front, so with objects 3 and 5 on one grid
            // the chain runs 5, 3, 0.
            placed.next_in_pile = grid_item[placed.y][placed.x];
            grid_item[placed.y][placed.x] = static_cast<std::int16_t>(index);
        }
    }
    for (int index : dropped) {
        // The freed slots stay below item_list_top, so the loop further down has to pass over kind
        // 0.
        zero_item(item_list[index]);
        item_count--;
    }

    for (std::size_t i = 0; i < creatures.size(); ++i) {
        const monster& creature = creatures[i];
        // A monster the load places in sight was seen before the save: the
        // lore read above already counts that sighting.
        race_lore* lore = lore_of(creature.race);
        const std::uint16_t sightings = lore ? lore->sightings : 0;
        // The slot must equal the monster's place in the file because objects name their holder by
        // that number.
        if (install_monster_record(creature.y, creature.x, creature) != static_cast<int>(i + 1))
            return refuse_format("Cannot place monster %d", static_cast<int>(i + 1));
        if (lore) lore->sightings = sightings;
    }

    // Runs after the monsters are installed, since it hangs the objects on their records in
    // monster_list. As with the floor piles, the object with the highest index comes first.
    for (int index = 1; index < item_list_top; ++index) {
        item& object = item_list[index];
        if (object.kind == 0 || object.holder == 0) continue;
        monster& holder = monster_list[object.holder];
        object.next_in_pile = holder.first_carried;
        holder.first_carried = static_cast<std::int16_t>(index);
    }

    level_ready = true;
    // Files before 2.9.4 never bring back a level at depth 0; this has to follow the line that
    // sets the flag.
    if (save_is_older_than(2, 9, 4) && player.depth == 0) level_ready = false;
    return 0;
}

// Reads the blocks in their fixed order and checks both sums at the end. A failure returns -1 and
// may leave the globals partly loaded.
int read_save_body()
{
    char text[80];
    std::snprintf(text, sizeof text, "Loading a %d.%d.%d savefile...", cursor.version[0], cursor.version[1],
                  cursor.version[2]);
    show_load_note(text);

    cursor.position = 0;
    cursor.past_end = false;
    // Only steps past the version bytes. The chain is set up after that, so they enter neither
    // sum, and the fourth of them becomes the start value.
    for (int i = 0; i < 4; ++i) read_byte();
    cursor.chain.last_stored = cursor.version[3];
    cursor.chain.plain_sum = 0;
    cursor.chain.stored_sum = 0;

    read_u32();
    save_time = read_u32();
    dead_character_reloads = read_u16();
    save_count = read_u16();
    read_u32();
    read_u32();
    if (cursor.past_end) return truncated();

    if (read_random_state() != 0) return -1;
    if (read_options() != 0) return -1;
    if (read_messages() != 0) return -1;
    if (read_all_lore() != 0) return -1;
    if (read_kind_memory() != 0) return -1;
    if (read_quests() != 0) return -1;
    std::vector<artifact_entry> artifacts;
    if (read_artifact_memory(artifacts) != 0) return -1;
    if (read_ego_memory() != 0) return -1;
    if (read_save_player() != 0) return -1;
    fiddle_note("Loaded extra information");

    // This program's own files always hold the block.
    if (!save_is_older_than(3, 0, 1) || option(OPT_adult_rand_artifacts) || artifacts.size() == 256) {
        if (read_save_random_artifacts() != 0) return -1;
    }

    std::size_t table = static_cast<std::size_t>(artifact_count());
    // With a table of 200, a file of 220 entries applies 200. A file of 150 applies all of them
    // for a living character and none for a dead one.
    std::size_t applied = artifacts.size() <= table ? (player.is_dead ? 0 : artifacts.size()) : table;
    // The entries go into artifact_knowledge too, which has its own size.
    applied = std::min<std::size_t>(applied, KNOWLEDGE_RECORD_COUNT);
    for (std::size_t a = 0; a < applied; ++a) {
        const artifact_entry& entry = artifacts[a];
        // Applied after any rebuild of the artifacts, so the file's values are the ones written
        // last.
        artifact_defs[a].created = entry.created ? 1 : 0;
        if (option(OPT_variant_learn_id)) {
            std::memcpy(artifact_knowledge[a].has, entry.has, sizeof entry.has);
            std::memcpy(artifact_knowledge[a].lacks, entry.lacks, sizeof entry.lacks);
        }
        if (option(OPT_variant_usage_id)) artifact_defs[a].uses = entry.uses;
    }

    if (read_carried_items() != 0) return refuse("Unable to read inventory");
    if (read_stores() != 0) return -1;

    if (!player.is_dead) {
        show_load_note("Restoring Dungeon...");
        if (read_save_level() != 0) return refuse("Error reading dungeon data");
        char ghost[GHOST_NAME_SIZE];
        // The name and the bytes behind it are not kept, but both sums cover them.
        read_save_text(ghost, sizeof ghost);
        skip_bytes(60);
        if (cursor.past_end) return truncated();
    }

    // Copied before the stored sum is read, because read_u32 adds its own four bytes to the
    // running sums. For the same reason the encoded sum is taken only afterwards: it includes the
    // four bytes of the plain one.
    std::uint32_t plain = cursor.chain.plain_sum;
    std::uint32_t stored_plain = read_u32();
    if (cursor.past_end) return truncated();
    if (stored_plain != plain) return refuse("Invalid checksum");
    std::uint32_t encoded = cursor.chain.stored_sum;
    std::uint32_t stored_encoded = read_u32();
    if (cursor.past_end) return truncated();
    if (stored_encoded != encoded) return refuse("Invalid encoded checksum");

    // read_race_lore has put the file's number here; the last race ends up with 0 whatever that
    // was.
    if (monster_defs && race_count() > 0) monster_defs[race_count() - 1].max_alive = 0;
    // Must wait until the level has been read: set earlier, it would make read_save_level take
    // one-byte terrain numbers as two bytes.
    player_options.options[OPT_variant_save_feats] = 1;
    return 0;
}

// Parses a savefile already in memory and returns 0 or -1. The cursor starts fresh on each call,
// so nothing of an earlier attempt carries over.
int read_save_bytes(const std::uint8_t* data, std::size_t size)
{
    cursor = save_cursor{};
    note_row = 2;
    cursor.data = data;
    cursor.size = size;
    if (size < 4) return refuse("Cannot read savefile");
    std::memcpy(cursor.version, data, 4);
    // The readers index these tables without testing them again, so a missing one is refused
    // before anything is parsed.
    if (!limits_record || !object_defs || !monster_defs || !artifact_defs || !ego_item_defs || !grid_info ||
        !item_list || !monster_list)
        return refuse("Data files are not loaded");
    return read_save_body();
}

// Compares part by part and lets the first difference decide: 2.9.6 is older than 3.0.1 because 2
// < 3, while 3.0.1 is not older than itself. It needs cursor.version to be filled in already.
bool save_is_older_than(int x, int y, int z)
{
    if (cursor.version[0] != x) return cursor.version[0] < x;
    if (cursor.version[1] != y) return cursor.version[1] < y;
    return cursor.version[2] < z;
}

// Reads up to the zero byte even when the buffer is full, so the next field starts at the right
// place. With a size of 4, "abcdef" leaves "abc" and all seven bytes are consumed. The size must
// be at least 1.
void read_save_text(char* buffer, int size)
{
    int kept = 0;
    bool cut = false;
    while (true) {
        std::uint8_t c = read_byte();
        if (cursor.past_end || c == 0) break;
        if (kept < size)
            buffer[kept++] = static_cast<char>(c);
        else
            cut = true;
    }
    if (kept < size) buffer[kept] = '\0';
    // A text that exactly fills the buffer also loses its last byte to the terminator, so it
    // counts as cut.
    if (kept == size) cut = true;
    buffer[size - 1] = '\0';
    if (!cut) return;
    // A text cut short never ends in half a double-byte character.
    const int length = static_cast<int>(std::strlen(buffer));
    // Walks from the front because the second byte of a Shift-JIS pair can have the value of a
    // lead byte; the last byte alone does not tell which it is.
    for (int i = 0; i < length; i++) {
        if (!is_sjis_lead_byte(static_cast<unsigned char>(buffer[i]))) continue;
        if (i + 1 == length) buffer[i] = '\0';
        i++;
    }
}

// Keeps the text for last_load_note and shows it on the next row, returning from row 23 to row 2.
// A later note replaces the kept one, so the outermost refusal is the one that remains.
void show_load_note(const char* text)
{
    std::snprintf(note_text, sizeof note_text, "%s", text);
    put_line_at(text, note_row, 0);
    refresh_terminal();
    note_row++;
    if (note_row >= 24) note_row = 2;
}

// Points to the shared buffer, so the text changes with the next note.
const char* last_load_note()
{
    return note_text;
}

// Returns 0 or -1; when opening or reading the file fails, no note is shown.
int open_and_read_save()
{
    std::FILE* stream = std::fopen(savefile_path, "rb");
    if (!stream) return -1;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    bool failed = false;
    while (true) {
        std::size_t got = std::fread(block, 1, sizeof block, stream);
        bytes.insert(bytes.end(), block, block + got);
        // Tested after each block, so at most one block beyond the limit is ever held.
        if (static_cast<long>(bytes.size()) > SAVEFILE_SIZE_MAX) {
            failed = true;
            break;
        }
        // A short block means the end or an error; ferror below tells them apart, so a partly read
        // file is not parsed.
        if (got < sizeof block) break;
    }
    if (std::ferror(stream)) failed = true;
    std::fclose(stream);
    if (failed) return -1;
    return read_save_bytes(bytes.data(), bytes.size());
}

// True means the game can go on, with has_saved_character set when a character was loaded, and
// false means the file was refused. No path or no file also gives true, as a new character can
// then be made.
bool load_saved_character()
{
    // Zero doubles as a mark: if it is still 0 after a read that succeeded, the savefile counts as
    // broken.
    game_turn = 0;
    player.is_dead = 0;
    note_row = 2;
    note_text[0] = '\0';
    if (savefile_path[0] == '\0') return true;

    std::FILE* stream = std::fopen(savefile_path, "rb");
    if (!stream) {
        show_message("Savefile does not exist.");
        flush_message_line();
        return true;
    }
    std::uint8_t version[4];
    bool read = std::fread(version, 1, 4, stream) == 4;
    std::fclose(stream);
    clear_terminal();

    const char* reason = nullptr;
    if (!read) {
        reason = "Cannot read savefile";
        std::memset(version, 0, sizeof version);
    } else {
        // The version is judged before anything is parsed: 2.9.0 up to and including 3.0.1 is
        // accepted. The file is read only if both tests pass, so an unsuitable version changes
        // none of the game's data.
        std::memcpy(cursor.version, version, 4);
        if (save_is_older_than(2, 9, 0))
            reason = "Savefile is too old";
        else if (!save_is_older_than(3, 0, 2))
            reason = "Savefile is from the future";
        else if (open_and_read_save() != 0)
            reason = "Cannot parse savefile";
        else if (game_turn == 0)
            reason = "Broken savefile";
    }
    if (reason) {
        show_message_format("Error (%s) reading %d.%d.%d savefile.", reason, version[0], version[1], version[2]);
        flush_message_line();
        return false;
    }

    if (version[0] != SAVE_VERSION_MAJOR || version[1] != SAVE_VERSION_MINOR || version[2] != SAVE_VERSION_PATCH) {
        show_message_format("Converted a %d.%d.%d savefile.", version[0], version[1], version[2]);
        flush_message_line();
    }

    // The flag is cleared in both cases. In wizard mode the dead character goes on; otherwise
    // has_saved_character is not set and the turn counters return to 0 for a new one.
    if (player.is_dead) {
        player.is_dead = 0;
        if (wizard_start_flag) {
            has_saved_character = 1;
        } else {
            // A new character follows, keeping the options and what was
            // learned.
            dead_character_reloads++;
            level_start_turn = 0;
            game_turn = 0;
        }
        return true;
    }
    has_saved_character = 1;
    // With negative hit points the text from the file stays.
    if (player.hit_points >= 0) std::snprintf(player.death_cause, DEATH_CAUSE_SIZE, "%s", "(元気に生きている)");
    return true;
}
