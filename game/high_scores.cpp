/*
 * Keeps a ranked table of finished characters in a file of fixed-size text records and shows it in
 * pages on the terminal. An entry is built from the player globals, its place is found by
 * comparing the points text with the stored entries, and the entries below it are moved down one
 * record each. All file access goes through `score_file`, and a negative value makes the functions
 * return early. `record_score` leaves its result in `new_score_rank`, so it has to run before
 * `show_scores_after_death`, which picks the pages and the highlight from it. A prediction takes
 * the same path but splices its entry into the display without writing it.
 */
#include "game/high_scores.h"

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/game_ending.h"
#include "game/player_record.h"
#include "game/save_and_quit.h"
#include "game/game_state.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/strings.h"
#include "support/terminal.h"
#include "support/text_file.h"

int score_file = -1;
int new_score_rank = -1;

namespace {

constexpr int WHITE = 1;
constexpr int YELLOW = 11;
constexpr int VIOLET = 13;
// An entry takes four screen rows from row 2 on, so five of them end at row 20 and leave row 23
// free for the prompt.
constexpr int PAGE_ENTRIES = 5;

// `show_entry` recognises both texts by exact comparison with the stored cause. Changing one would
// make entries already in the file show as killed by that text.
const char* const NOBODY_YET = "nobody (yet!)";
const char* const RIPE_OLD_AGE = "Ripe Old Age";

const char* pool_text(const char* pool, std::uint32_t offset)
{
    // Offset 0 stands for "no text" and a pool may be absent; both give an empty string, so
    // callers can print the result directly.
    return pool != nullptr && offset != 0 ? pool + offset : "";
}

// Names of the race and class numbers a stored entry holds; a number no
// record has (an old or damaged file) shows no name.
const char* race_display_name(int race)
{
    if (p_race_defs == nullptr || limits_record == nullptr || race < 0 ||
        race >= limits_record->player_race_count)
        return "";
    const p_race_def& def = p_race_defs[race];
    return pool_text(p_race_names, def.display_name ? def.display_name : def.name);
}

const char* class_display_name(int class_)
{
    if (p_class_defs == nullptr || limits_record == nullptr || class_ < 0 ||
        class_ >= limits_record->class_count)
        return "";
    const p_class_def& def = p_class_defs[class_];
    return pool_text(p_class_names, def.display_name ? def.display_name : def.name);
}

// A number in a fixed field: a value too wide for it keeps its first digits,
// as the text record has no room for more.
void put_field(char* field, std::size_t size, const char* format, unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    copy_text_bounded(field, text, size);
}

void put_field(char* field, std::size_t size, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    copy_text_bounded(field, text, size);
}

const char* without_leading_spaces(const char* text)
{
    while (*text == ' ') text++;
    return text;
}

// Every field of a stored entry ends inside it, whatever the file held.
void terminate_fields(score_entry* entry)
{
    // The two arrays run in parallel: the same index must mean the same field in both. A field
    // added to `score_entry` needs a line in each.
    char* fields[] = {entry->version,   entry->points,    entry->gold,  entry->turns,
                      entry->date,      entry->name,      entry->user,  entry->sex,
                      entry->race,      entry->class_,    entry->level, entry->depth,
                      entry->max_level, entry->max_depth, entry->cause};
    const std::size_t sizes[] = {
        sizeof entry->version,   sizeof entry->points,    sizeof entry->gold,  sizeof entry->turns,
        sizeof entry->date,      sizeof entry->name,      sizeof entry->user,  sizeof entry->sex,
        sizeof entry->race,      sizeof entry->class_,    sizeof entry->level, sizeof entry->depth,
        sizeof entry->max_level, sizeof entry->max_depth, sizeof entry->cause};
    for (std::size_t i = 0; i < std::size(fields); i++) fields[i][sizes[i] - 1] = '\0';
}

// Draws one entry on three rows, starting at `row`: the character, the ending with its place, and
// the details.
void show_entry(const score_entry& entry, int number, int row, int colour)
{
    char line[256];
    // The numbers are stored as padded text; atoi skips the leading spaces and gives 0 for a field
    // without digits.
    int level = std::atoi(entry.level);
    int max_level = std::atoi(entry.max_level);
    int depth = std::atoi(entry.depth);
    int max_depth = std::atoi(entry.max_depth);

    int length = std::snprintf(line, sizeof line, "%3d.%9s  %sという名の%sの%s (レベル %d)", number,
                               entry.points, entry.name, race_display_name(std::atoi(entry.race)),
                               class_display_name(std::atoi(entry.class_)), level);
    // snprintf returns the length it wanted, which can exceed the buffer. Without the size test
    // the append would start past the end of `line`.
    if (level < max_level && length > 0 && static_cast<std::size_t>(length) < sizeof line)
        std::snprintf(line + length, sizeof line - length, " (最高%dレベル)", max_level);
    put_coloured_text_at(colour, line, row, 0);

    const char* ending = nullptr;
    if (std::strcmp(entry.cause, NOBODY_YET) == 0) {
        ending = "               まだ生きている";
    } else if (std::strcmp(entry.cause, RIPE_OLD_AGE) == 0) {
        ending = "               勝利の後に引退";
    }
    char place[32];
    if (depth == 0) {
        std::snprintf(place, sizeof place, "(町)");
    } else {
        std::snprintf(place, sizeof place, "(%d%s)", depth, "階");
    }
    if (ending != nullptr) {
        length = std::snprintf(line, sizeof line, "%s %s", ending, place);
    } else {
        length =
            std::snprintf(line, sizeof line, "               %sに殺された %s", entry.cause, place);
    }
    if (depth < max_depth && length > 0 && static_cast<std::size_t>(length) < sizeof line)
        std::snprintf(line + length, sizeof line - length, " (最高%d階)", max_depth);
    put_coloured_text_at(colour, line, row + 1, 0);

    char date[16];
    const char* shown_date = entry.date;
    // A stored date is '@' and eight digits, so "@20240131" is shown as "2024-01-31". Other text,
    // such as that of a provisional entry, is shown as it is.
    if (entry.date[0] == '@' && std::strlen(entry.date) == 9) {
        std::snprintf(date, sizeof date, "%.4s-%.2s-%.2s", entry.date + 1, entry.date + 5,
                      entry.date + 7);
        shown_date = date;
    }
    std::snprintf(line, sizeof line, "        (ユーザー:%s, 日付:%s, 所持金:%s, ターン:%s)",
                  without_leading_spaces(entry.user), without_leading_spaces(shown_date),
                  without_leading_spaces(entry.gold), without_leading_spaces(entry.turns));
    put_coloured_text_at(colour, line, row + 2, 0);
}

int count_score_entries()
{
    // Each read moves the file on by one record, so one seek is enough. The first failed read ends
    // the count.
    int count = 0;
    score_entry entry;
    if (seek_score_entry(0) != 0) return 0;
    while (count < SCORE_ENTRY_LIMIT && read_score_entry(&entry) == 0) count++;
    return count;
}

bool read_entry_at(int index, score_entry* entry)
{
    return seek_score_entry(index) == 0 && read_score_entry(entry) == 0;
}

}  // namespace

int seek_score_entry(int index)
{
    if (score_file < 0 || index < 0) return -1;
    // Turns a record number into a byte offset: index 3 is byte 384.
    return seek_file(score_file, static_cast<long>(index) * SCORE_ENTRY_SIZE) == 0 ? 0 : -1;
}

int read_score_entry(score_entry* entry)
{
    if (score_file < 0) return -1;
    if (read_file_block(score_file, entry, SCORE_ENTRY_SIZE) != 0) return -1;
    // The text functions used on entries rely on this step, so read entries through here and not
    // straight from the file.
    terminate_fields(entry);
    return 0;
}

int write_score_entry(const score_entry* entry)
{
    if (score_file < 0) return -1;
    return write_file_block(score_file, entry, SCORE_ENTRY_SIZE) == 0 ? 0 : -1;
}

void build_score_entry(score_entry* entry, bool provisional)
{
    // Clears the whole record first, so no stray memory reaches the file behind the short texts.
    std::memset(entry, 0, sizeof *entry);
    std::snprintf(entry->version, sizeof entry->version, "0.5.5");
    // The fixed width matters for ranking: points are compared as text, and a space sorts before a
    // digit, so a padded 95 ranks below a padded 120. Without padding "95" would sort above "120".
    put_field(entry->points, sizeof entry->points, "%9lu",
              static_cast<unsigned long>(score_points()));
    put_field(entry->gold, sizeof entry->gold, "%9lu",
              static_cast<unsigned long>(static_cast<std::uint32_t>(player.gold)));
    put_field(entry->turns, sizeof entry->turns, "%9lu",
              static_cast<unsigned long>(static_cast<std::uint32_t>(game_turn)));
    if (provisional) {
        std::snprintf(entry->date, sizeof entry->date, "今日");
    } else {
        std::tm local{};
        // Uses `death_time`, which must be set before a final entry is built; a provisional one
        // does not touch it.
        localtime_r(&death_time, &local);
        std::strftime(entry->date, sizeof entry->date, "@%Y%m%d", &local);
    }
    std::snprintf(entry->name, sizeof entry->name, "%-.15s", player_options.full_name);
    std::snprintf(entry->user, sizeof entry->user, "%7u", 0u);
    std::snprintf(entry->sex, sizeof entry->sex, "%s", player.sex != 0 ? "m" : "f");
    put_field(entry->race, sizeof entry->race, "%2d", player.race);
    put_field(entry->class_, sizeof entry->class_, "%2d", player.class_);
    put_field(entry->level, sizeof entry->level, "%3d", player.level);
    put_field(entry->depth, sizeof entry->depth, "%3d", player.depth);
    put_field(entry->max_level, sizeof entry->max_level, "%3d", player.max_level);
    put_field(entry->max_depth, sizeof entry->max_depth, "%3d", player.max_depth);
    copy_whole_characters(entry->cause, provisional ? NOBODY_YET : player.death_cause,
                          sizeof entry->cause);
}

int find_score_slot(const score_entry* entry)
{
    // Scans from the best entry down. With stored points 500, 300, 300, 100, a new 300 gets slot
    // 3: only a strictly lower entry gives way, so ties go behind the older ones.
    if (seek_score_entry(0) != 0) return -1;
    score_entry stored;
    for (int i = 0; i < SCORE_ENTRY_LIMIT; i++) {
        // A failed read is taken as the end of the table, so the entry goes behind the last one;
        // an empty file gives 0.
        if (read_score_entry(&stored) != 0) return i;
        if (std::strcmp(stored.points, entry->points) < 0) return i;
    }
    // A full table with no lower entry gives 99, which keeps the result a valid index.
    return SCORE_ENTRY_LIMIT - 1;
}

int insert_score_entry(const score_entry* entry)
{
    int slot = find_score_slot(entry);
    if (slot < 0) return -1;
    // `carried` is the record to be written next. Putting X at slot 1 of A B C writes X over B, B
    // over C and C into slot 3, giving A X B C. In a full table the record carried out of slot 99
    // is dropped.
    score_entry carried = *entry;
    for (int i = slot; i < SCORE_ENTRY_LIMIT; i++) {
        score_entry old;
        // The old record must be read before it is overwritten. The read also moves the file
        // position, hence the second seek to the same slot.
        bool had_entry = read_entry_at(i, &old);
        if (seek_score_entry(i) != 0 || write_score_entry(&carried) != 0) return -1;
        // Nothing was stored here, so the table has grown by one and nothing is left to carry.
        if (!had_entry) break;
        carried = old;
    }
    return slot;
}

void record_score()
{
    // Reset first, so that a refused character leaves no rank to highlight.
    new_score_rank = -1;
    if (score_file < 0) return;
    const char* refusal = nullptr;
    // The low four bits of `noscore` are tested before the next four, so with both groups set the
    // wizard message is shown.
    if (player.noscore & 0x000F) {
        refusal = "ウィザード・モードではスコアが記録されません。";
    } else if (player.noscore & 0x00F0) {
        refusal = "ゾルム・モードではスコアが記録されません。";
    } else {
        for (int option = CHEAT_OPTION_FIRST + SCORE_OPTION_OFFSET; option < OPTION_COUNT; option++)
            if (player_options.options[option])
                refusal = "詐欺をやった人はスコアが記録されません。";
    }
    // The cause must match this text exactly. A winner is exempt and is recorded even with it.
    if (refusal == nullptr && !player.total_winner &&
        std::strcmp(player.death_cause, "途中終了") == 0)
        refusal = "途中終了のためスコアが記録されません。";
    if (refusal != nullptr) {
        show_message(refusal);
        flush_message_line();
        return;
    }
    score_entry entry;
    build_score_entry(&entry, false);
    new_score_rank = insert_score_entry(&entry);
}

void show_score_range(int first, int end, int highlight, const score_entry* extra)
{
    if (score_file < 0) return;
    if (first < 0) first = 0;
    // A negative `end` asks for the first ten places.
    if (end < 0) end = 10;
    if (end > SCORE_ENTRY_LIMIT) end = SCORE_ENTRY_LIMIT;

    int count = count_score_entries();
    // A spliced-in entry is one row more wherever it goes; counting it only
    // at the end dropped the last stored entry off a short table.
    if (extra != nullptr && highlight >= 0 && highlight <= count) count++;
    // Clipped after the extra row is counted, so an entry spliced into a full table pushes the
    // last stored one out of view.
    if (count > end) count = end;

    for (int page = first; page < count; page += PAGE_ENTRIES) {
        clear_terminal();
        put_text_at("                       ダーンハル : 勇者の殿堂", 0, 0);
        if (page > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "( %d 位以下 )", page + 1);
            put_text_at(text, 0, 52);
        }
        for (int j = 0; j < PAGE_ENTRIES && page + j < count; j++) {
            int position = page + j;
            score_entry entry;
            int colour = position == highlight ? YELLOW : WHITE;
            if (extra != nullptr && position == highlight) {
                entry = *extra;
                colour = VIOLET;
            } else {
                // Behind the spliced entry, stored records sit one place lower on screen than in
                // the file. With the extra at position 1, position 2 shows stored record 1.
                int stored = extra != nullptr && highlight >= 0 && position > highlight
                                 ? position - 1
                                 : position;
                if (!read_entry_at(stored, &entry)) return;
            }
            show_entry(entry, position + 1, 4 * j + 2, colour);
        }
        put_text_at("[ ESCで中断, その他のキーで続けます ]", 23, 21);
        int key = read_key();
        put_line_at("", 23, 0);
        // Escape ends this range only; a caller that shows a second range still goes on to it.
        if (key == ESCAPE_KEY) return;
    }
}

void show_scores_after_death()
{
    clear_terminal();
    if (score_file < 0) {
        show_message("スコア・ファイルが使用できません。");
        flush_message_line();
        return;
    }
    int rank = new_score_rank;
    if (rank < 0) {
        show_score_range(0, 10, -1, nullptr);
    } else if (rank > 9) {
        // A rank below the first ten gets two views: the top five, then its neighbourhood. Rank 12
        // shows positions 10 to 18, counted from 0; near the end of the table the range is
        // clipped.
        show_score_range(0, 5, rank, nullptr);
        show_score_range(rank - 2, rank + 7, rank, nullptr);
    } else {
        show_score_range(0, 15, rank, nullptr);
    }
}

void show_predicted_rank()
{
    if (score_file < 0) {
        show_message("スコア・ファイルが使用できません。");
        flush_message_line();
        return;
    }
    score_entry entry;
    build_score_entry(&entry, true);
    // The slot serves as both the highlight and the splice position. In the top-five view below it
    // lies out of range, so those rows are plain stored entries.
    int slot = find_score_slot(&entry);
    if (slot > 9) {
        show_score_range(0, 5, slot, &entry);
        show_score_range(slot - 2, slot + 7, slot, &entry);
    } else {
        show_score_range(0, 15, slot, &entry);
    }
}
