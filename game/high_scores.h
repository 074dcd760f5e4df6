#pragma once

// The high-score file "scores.raw": the best 100 finished characters, best
// first, as fixed 128-byte text records, read and shifted one at a time.

#include <cstddef>

constexpr int SCORE_ENTRY_SIZE = 128;
constexpr int SCORE_ENTRY_LIMIT = 100;

// Every field is text ending in NUL; unused bytes are 0.
struct score_entry {
    char version[8];
    char points[10];
    char gold[10];
    char turns[10];
    char date[10];
    char name[16];
    char user[8];
    char sex[2];
    char race[3];
    char class_[3];
    char level[4];
    char depth[4];
    char max_level[4];
    char max_depth[4];
    char cause[32];
};
static_assert(sizeof(score_entry) == SCORE_ENTRY_SIZE);

// Open only while the game ends or the front end shows the list; -1 else.
extern int score_file;
// Where record_score put the dead character's entry; -1 when not recorded.
extern int new_score_rank;

int seek_score_entry(int index);
int read_score_entry(score_entry* entry);
int write_score_entry(const score_entry* entry);

// Fills an entry for the character: the real one (date of death, cause) or
// the provisional one of a living character ("今日", "nobody (yet!)").
void build_score_entry(score_entry* entry, bool provisional);

// The place an entry would take, 0..99, or -1 without a readable file.
int find_score_slot(const score_entry* entry);
// Puts the entry in its place, shifting the rest down; its slot or -1.
int insert_score_entry(const score_entry* entry);

// Enters the dead or retired character, unless the game does not count.
void record_score();

// Shows entries first..end-1 by pages of five; the highlighted position, or
// an extra entry spliced in at it (extra may be null).
void show_score_range(int first, int end, int highlight, const score_entry* extra);
void show_scores_after_death();
void show_predicted_rank();
