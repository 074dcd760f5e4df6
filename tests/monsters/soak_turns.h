#pragma once

// What the long monster runs share: a plain test character, the game turn
// played the way the loop plays it with the list checked after every pass,
// and a key feeder that keeps the player busy.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/recording_terminal.h"

// A level-5 character of middling stats on the depth, options off but
// auto_more and avoid_abort.
void build_soak_player(int depth);

struct slot_snapshot {
    std::int16_t race;
    std::int16_t max_hp;
    std::uint16_t marks;
    std::uint8_t energy;
};
std::vector<slot_snapshot> snapshot_slots();

// Everything that must hold between passes, one line per fault: the item
// lists and piles, and every grid naming a monster that stands there.
void check_lists(std::vector<std::string>& faults);

// What one pass may have done to each slot that held the same monster
// before it; a free slot stays wholly empty (never hurt nor marked).
void check_pass(const std::vector<slot_snapshot>& before, std::uint8_t minimum,
                std::vector<std::string>& faults);

// One game turn as the loop plays it, checked after each pass; false once
// a fault is found.
bool play_checked_game_turn(std::vector<std::string>& faults);

// Whenever the scripted keys run out, asks `next` for the next ones.
class key_feeder {
public:
    key_feeder(recording_terminal& screen, std::function<std::string()> next);
    ~key_feeder();
    key_feeder(const key_feeder&) = delete;
    key_feeder& operator=(const key_feeder&) = delete;

private:
    recording_terminal& screen_;
    std::function<std::string()> next_;
    handle_request_slot forward_ = nullptr;
    static inline key_feeder* current = nullptr;
    static int on_request(int code, int value);
};
