/*
 * Plays game turns through the real monster and world code and compares the monster list before
 * and after each monster pass. build_soak_player sets up the global player first;
 * play_checked_game_turn then takes a snapshot around each pass and gives it to check_pass, which
 * adds a line to the caller's fault list for whatever broke a rule. It all works on the game's
 * global state, so two runs cannot be mixed. key_feeder sits in the terminal's request handler and
 * supplies keys whenever the script runs dry, so the player's turns keep getting input.
 */
#include "monsters/soak_turns.h"

#include <cstring>
#include <utility>

#include "data/world_defs.h"
#include "game/energy_table.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/world_tick.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/monster_record.h"
#include "monsters/monster_turns.h"
#include "objects/list_invariants.h"
#include "screens/option_table.h"

namespace {

// The loop's compaction thresholds.
constexpr int LIST_MARGIN = 32;
constexpr int MONSTER_SQUEEZE = 64;

}  // namespace

void build_soak_player(int depth)
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 5;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 14;
    // Twelve points a level: index 4, for level 5, holds 60, which agrees with the hit points set
    // below.
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = player.max_hit_points = 60;
    player.satiation = 12000;
    player.stamina = STAMINA_AT_BIRTH;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = static_cast<std::int16_t>(depth);
    player.playing = 1;
    game_turn = 1;
    level_start_turn = 1;
}

std::vector<slot_snapshot> snapshot_slots()
{
    // Indexed by slot number, with entry 0 unused. It spans the whole capacity, not just the slots
    // in use, so check_pass can look up any slot a pass may have filled.
    std::vector<slot_snapshot> slots(static_cast<std::size_t>(monster_list_capacity));
    for (int i = 1; i < monster_list_capacity; i++) {
        const monster& m = monster_list[i];
        slots[i] = {m.race, m.max_hp, m.marks, m.energy};
    }
    return slots;
}

void check_lists(std::vector<std::string>& faults)
{
    for (const std::string& fault : find_list_faults()) faults.push_back(fault);
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int occupant = grid_monster[y][x];
            // Values outside 1 to capacity - 1 name no slot and must be skipped before they are
            // used as an index.
            if (occupant <= 0 || occupant >= monster_list_capacity) continue;
            const monster& m = monster_list[occupant];
            if (m.y != y || m.x != x)
                faults.push_back("grid " + std::to_string(y) + "," + std::to_string(x) +
                                 " names monster " + std::to_string(occupant) +
                                 ", which stands at " + std::to_string(m.y) + "," +
                                 std::to_string(m.x));
        }
    }
}

// A slot that had taken its turn in this game turn does nothing more; one
// that had not either took it (energy gained once, at most one turn) or was
// left for lack of energy.
void check_pass(const std::vector<slot_snapshot>& before, std::uint8_t minimum,
                std::vector<std::string>& faults)
{
    static const monster empty{};
    for (int i = 1; i < monster_list_capacity; i++) {
        const monster& m = monster_list[i];
        const std::string slot = "monster " + std::to_string(i);
        if (m.race == 0) {
            if (std::memcmp(&m, &empty, sizeof m) != 0)
                faults.push_back("free slot " + std::to_string(i) + " was touched");
            continue;
        }
        const slot_snapshot& was = before[i];
        // A slot can be emptied and refilled during a pass. A different race, maximum hit points
        // or spawn mark means a newcomer, whose energy cannot be compared with the old one's.
        const bool same = was.race == m.race && was.max_hp == m.max_hp &&
                          (was.marks & MARK_SPAWNED) == (m.marks & MARK_SPAWNED);
        if (!same) continue;
        const bool marked = m.marks & MARK_TURN_DONE;
        if (was.marks & MARK_TURN_DONE) {
            if (!marked) faults.push_back(slot + " lost its turn mark in a pass");
            if (m.energy != was.energy) faults.push_back(slot + " acted twice in one game turn");
            continue;
        }
        if (!marked) {
            if (m.energy != was.energy) faults.push_back(slot + " changed energy without its turn");
            // Once the player is leaving, a slot with enough energy may be left without its turn.
            if (was.energy >= minimum && !player.leaving)
                faults.push_back(slot + " was passed over");
            continue;
        }
        if (was.energy < minimum) faults.push_back(slot + " acted below the pass's minimum energy");
        const int gained = was.energy + energy_for_speed(m.speed);
        // A slot at energy 95 that gains 10 may end at 105, or at 5 if it also spent 100 on a
        // turn.
        if (m.energy != gained && m.energy != gained - 100)
            faults.push_back(slot + " went from energy " + std::to_string(was.energy) + " to " +
                             std::to_string(m.energy));
    }
    check_lists(faults);
}

bool play_checked_game_turn(std::vector<std::string>& faults)
{
    const int size = limits_record->monster_list_size;
    if (monster_count + LIST_MARGIN > size) squeeze_monster_list(MONSTER_SQUEEZE);
    // With 20 monsters and a list top of 60, 20 + 32 is below 60, so the list has enough holes to
    // be squeezed with a count of 0.
    if (monster_count + LIST_MARGIN < monster_list_top) squeeze_monster_list(0);

    player.energy = static_cast<std::int16_t>(player.energy + energy_for_speed(player.speed));
    while (player.energy >= 100 && !player.leaving) {
        // Only monsters with more energy than the player go first: a player at 105 gives a minimum
        // of 106.
        const auto minimum = static_cast<std::uint8_t>(player.energy + 1);
        const auto before = snapshot_slots();
        run_monsters_with_energy(minimum);
        check_pass(before, minimum, faults);
        if (!faults.empty()) return false;
        if (!player.leaving) take_player_turn();
    }
    run_pending_handlers();
    if (player.leaving) return true;

    const auto before = snapshot_slots();
    // A minimum of 0 lets the slots not yet marked have their turn, whatever their energy.
    run_monsters_with_energy(0);
    check_pass(before, 0, faults);
    // Must come after check_pass, which reads the marks to tell who has acted.
    clear_monster_turn_marks();
    for (int i = 1; i < monster_list_capacity; i++) {
        if (monster_list[i].marks & MARK_TURN_DONE)
            faults.push_back("monster " + std::to_string(i) +
                             " keeps its turn mark into the next game turn");
    }
    run_pending_handlers();
    // The handlers may have set leaving, so it is tested again before the world moves on.
    if (!player.leaving) {
        tick_world();
        check_lists(faults);
        run_pending_handlers();
    }
    game_turn++;
    return faults.empty();
}

key_feeder::key_feeder(recording_terminal& screen, std::function<std::string()> next)
    : screen_(screen), next_(std::move(next))
{
    // The handler is a plain function without a context argument, so it finds its feeder through
    // this static pointer. That allows one feeder at a time.
    current = this;
    forward_ = screen.term.handle_request;
    screen.term.handle_request = on_request;
}

key_feeder::~key_feeder()
{
    // Writes through the stored reference, so the terminal must outlive the feeder.
    screen_.term.handle_request = forward_;
    current = nullptr;
}

int key_feeder::on_request(int code, int value)
{
    key_feeder* self = current;
    if (code == request_process_events) {
        if (self->screen_.scripted_keys_left() == 0) self->screen_.script_keys(self->next_());
        // Drops the recorded calls at each event request, so that they don't pile up over a long
        // run.
        self->screen_.clear_calls();
    }
    return self->forward_(code, value);
}
