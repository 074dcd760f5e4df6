// Whole games from the first key, as the program plays them: a million
// random keys in shards, each drawn from its own fixed seed, through
// character creation, every command and menu, the shops, stairs, deaths and
// the new characters that follow them.  While the game waits for a key the
// lists, the grids and the pack are checked.  Every savefile the game writes
// (Ctrl-S, the end of a session, a death) is loaded back into a fresh start
// and must write again to the same bytes; the next session goes on from the
// savefile, as the program started again would.  A failure names the shard's
// seed and the keys typed so far.  A game that stops asking for keys, or that
// will not end once its keys are spent, fails instead of hanging.
//
// A failing shard replays alone: --gtest_filter='*WholeGameSoak*/shardN';
// with SOAK_EVERY=1 in the environment it checks at every key, so the fault
// is reported right after the key that made it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/lib_paths.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/play_invariants.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "game/savefile_lock.h"
#include "game/savefile_reader.h"
#include "game/startup.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/list_invariants.h"
#include "objects/store_record.h"
#include "screens/option_table.h"
#include "support/japanese.h"
#include "support/key_input.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr int SHARDS = 20;
constexpr long SHARD_KEYS = 50000;  // 20 x 50000 = a million keys
constexpr std::uint32_t FIRST_SEED = 0x50A10000;
// Keys the game may still ask for, once its keys are spent, before it must
// have ended.
constexpr long ENDING_KEYS = 3000;
// Seconds the game may go without asking for a key.
constexpr int WATCHDOG_SECONDS = 90;
constexpr int CHECK_EVERY_WAITS = 16;

constexpr char CTRL_S = 0x13;
constexpr char CTRL_X = 0x18;
constexpr char ESC = 0x1b;

// Thrown by the quit hook (and on a fault) to leave run_game, which never
// returns; the next session starts as a new program would.
struct session_over {};

// Wakes up now and then; when the game has not asked for a key for too long
// it names the shard and its seed and ends the process.
class watchdog {
public:
    explicit watchdog(std::string what) : what_(std::move(what)), thread_([this] { watch(); }) {}
    ~watchdog()
    {
        done_.store(true);
        thread_.join();
    }
    void tick() { progress_.fetch_add(1, std::memory_order_relaxed); }
    void set_keys(long keys) { keys_.store(keys, std::memory_order_relaxed); }

private:
    std::string what_;
    std::atomic<long> progress_{0};
    std::atomic<long> keys_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;

    void watch()
    {
        constexpr int TENTHS = 10 * WATCHDOG_SECONDS;
        long seen = -1;
        int still = 0;
        while (!done_.load()) {
            usleep(100000);
            const long now = progress_.load(std::memory_order_relaxed);
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still >= TENTHS) {
                std::fprintf(stderr, "%s: no key asked for in %d s after %ld keys: a hang\n",
                             what_.c_str(), WATCHDOG_SECONDS, keys_.load());
                std::fflush(stderr);
                std::abort();
            }
        }
    }
};

std::vector<std::uint8_t> read_whole_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> write_savefile_to_memory()
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) return {};
    const bool written = write_savefile_body(stream);
    std::fclose(stream);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    if (!written) bytes.clear();
    return bytes;
}

// Where the message block starts: the version, the header, the random
// state and the options come first, each of a fixed size.
constexpr std::size_t MESSAGES_AT =
    4 + 20 + 4 + 4 * random_table_size + 20 + 2 * 4 * (OPTION_COUNT / 32) + 2 * 4 * WINDOW_COUNT;
constexpr std::size_t MESSAGE_KEPT = 127;

// The log keeps any message; the reader keeps 127 bytes of each, never half
// a character.
std::vector<std::uint8_t> cut_messages_as_read(const std::vector<std::uint8_t>& plain)
{
    if (plain.size() < MESSAGES_AT + 2) return plain;
    std::vector<std::uint8_t> cut(plain.begin(), plain.begin() + MESSAGES_AT + 2);
    const int count = plain[MESSAGES_AT] | plain[MESSAGES_AT + 1] << 8;
    std::size_t at = MESSAGES_AT + 2;
    for (int m = 0; m < count && at < plain.size(); m++) {
        std::size_t end = at;
        while (end < plain.size() && plain[end] != 0) end++;
        std::size_t length = end - at;
        if (length > MESSAGE_KEPT) {
            length = MESSAGE_KEPT;
            for (std::size_t i = 0; i < length; i++) {
                if (!is_sjis_lead_byte(plain[at + i])) continue;
                if (i + 1 == length) length = i;
                i++;
            }
        }
        cut.insert(cut.end(), plain.begin() + static_cast<long>(at),
                   plain.begin() + static_cast<long>(at + length));
        at = end;  // the terminator and the type follow
        const std::size_t next = std::min(plain.size(), at + 3);
        cut.insert(cut.end(), plain.begin() + static_cast<long>(at),
                   plain.begin() + static_cast<long>(next));
        at = next;
    }
    cut.insert(cut.end(), plain.begin() + static_cast<long>(at), plain.end());
    return cut;
}

// The bytes before the chain: the version as stored, the rest undone; the
// save time and the two closing sums are blanked, as they change with each
// writing.
std::vector<std::uint8_t> plain_bytes(const std::vector<std::uint8_t>& stored, bool as_read)
{
    std::vector<std::uint8_t> plain(stored);
    for (std::size_t i = stored.size(); i-- > 4;) plain[i] = stored[i] ^ stored[i - 1];
    if (as_read) plain = cut_messages_as_read(plain);
    for (std::size_t i = 8; i < 12 && i < plain.size(); i++) plain[i] = 0;
    for (std::size_t i = plain.size() >= 8 ? plain.size() - 8 : 0; i < plain.size(); i++)
        plain[i] = 0;
    return plain;
}

enum class goal_kind { none, down, up, shop };

class whole_game_soak {
public:
    whole_game_soak(int shard, std::uint32_t seed)
        : seed_(seed),
          draw_(seed),
          name_("shard " + std::to_string(shard) + ", seed " + std::to_string(seed)),
          dog_(name_)
    {
        fs::copy(fs::path(TEST_BINARY_DIR) / "lib", lib_root_, fs::copy_options::recursive);
        // Graphics and sounds are the front end's.
        fs::remove_all(lib_root_ / "xtra");
        fs::create_directories(lib_root_ / "xtra");
        save_path_ = (lib_root_ / "save" / "soak").string();
        // A file name typed as "~..." is taken as given: it lands here.
        if (chdir(temp_.path.c_str()) != 0) fault("cannot work in " + temp_.path.string());
        current = this;
        runtime_hooks.quit_function = on_quit;
        runtime_hooks.abort_function = on_abort;
    }
    ~whole_game_soak()
    {
        runtime_hooks.quit_function = nullptr;
        runtime_hooks.abort_function = nullptr;
        current = nullptr;
        unlock_savefile();
        release_game_data();
    }

    // Sessions until the shard's keys are spent or a fault is found.
    void run()
    {
        for (int session = 0; keys_ < SHARD_KEYS && faults_.empty(); session++) {
            play_session(session);
            if (!faults_.empty()) return;
            check_written_savefiles();
        }
    }

    std::string report() const
    {
        std::string text = name_ + ", after " + std::to_string(keys_) + " keys (" +
                           std::to_string(sessions_) + " sessions, " +
                           std::to_string(characters_) + " characters, " +
                           std::to_string(levels_) + " levels, " + std::to_string(saves_checked_) +
                           " savefiles, " + std::to_string(creation_keys_) +
                           " creation keys, deepest " + std::to_string(deepest_) + ", " +
                           std::to_string(std::count(std::begin(commands_seen_),
                                                     std::end(commands_seen_), true)) +
                           " commands):";
        for (const std::string& fault : faults_) text += "\n  " + fault;
        return text;
    }
    bool sound() const { return faults_.empty(); }
    int characters() const { return characters_; }
    int levels() const { return levels_; }
    int saves_checked() const { return saves_checked_; }

private:
    std::uint32_t seed_;
    std::mt19937 draw_;
    std::string name_;
    temp_directory temp_{"whole_game_soak"};
    fs::path lib_root_ = temp_.path / "lib";
    std::string save_path_;
    watchdog dog_;

    recording_terminal* screen_ = nullptr;
    handle_request_slot forward_ = nullptr;
    long keys_ = 0;
    long ending_keys_ = 0;
    long waits_ = 0;
    std::vector<std::string> faults_;
    std::string recent_;  // the keys typed last, for the report
    std::uint32_t start_window_flags_[WINDOW_COUNT] = {};
    std::vector<std::vector<std::uint8_t>> written_;
    std::uint16_t seen_save_count_ = 0;

    goal_kind goal_ = goal_kind::none;
    int goal_steps_ = 0;
    int goal_stalls_ = 0;
    int goal_y_ = -1;
    int goal_x_ = -1;
    int shop_keys_ = 0;
    bool was_ready_ = false;
    std::int16_t last_depth_ = -1;
    std::int32_t last_turn_ = -1;

    int sessions_ = 0;
    int characters_ = 0;
    int levels_ = 0;
    int saves_checked_ = 0;
    long creation_keys_ = 0;
    bool commands_seen_[256] = {};
    int deepest_ = 0;

    static inline whole_game_soak* current = nullptr;

    std::uniform_int_distribution<int> percent_{0, 99};
    int roll(int below) { return static_cast<int>(draw_() % static_cast<unsigned>(below)); }
    char pick(const char* from) { return from[roll(static_cast<int>(std::strlen(from)))]; }

    void fault(const std::string& text)
    {
        if (!faults_.empty()) return;
        std::string last;
        for (unsigned char key : recent_) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, key >= 0x21 && key < 0x7f ? "%c" : "\\x%02x", key);
            last += escaped;
        }
        faults_.push_back("key " + std::to_string(keys_) + ", depth " +
                          std::to_string(player.depth) + ", game turn " +
                          std::to_string(game_turn) + ": " + text + "\n  the last keys: " + last +
                          (screen_ ? " (" + std::to_string(screen_->scripted_keys_left()) +
                                         " of them not typed yet)\n  the screen:\n" +
                                         screen_->grid_screen_text()
                                   : std::string()));
    }

    // What a program started afresh holds: the library read again, nothing
    // of the last session left.
    void fresh_start()
    {
        release_game_data();
        unlock_savefile();
        character_ready = 0;
        has_saved_character = 0;
        level_ready = false;
        game_turn = 0;
        screen_busy_count = 0;
        message_line_busy = 0;
        set_lib_directories((lib_root_.string() + "/").c_str());
        initialize_game_data();
        reset_player();
        std::snprintf(savefile_path, SAVEFILE_PATH_SIZE, "%s", save_path_.c_str());
    }

    void play_session(int session)
    {
        recording_terminal screen;
        screen.set_polls_type_keys(false);
        screen_ = &screen;
        forward_ = screen.term.handle_request;
        screen.term.handle_request = on_request;
        fresh_start();
        seed_random(seed_ + 7919u * static_cast<std::uint32_t>(session));
        random_state.quick_mode = 0;
        seen_save_count_ = save_count;
        written_.clear();
        ending_keys_ = 0;
        goal_ = goal_kind::none;
        shop_keys_ = 0;
        was_ready_ = false;
        last_depth_ = -1;
        sessions_++;
        try {
            run_game(false);
        } catch (const session_over&) {
        }
        if (faults_.empty()) note_savefile();
        screen.term.handle_request = forward_;
        screen_ = nullptr;
    }

    // A written savefile is kept once, as it stood.
    void note_savefile()
    {
        if (!saved_since_key && save_count == seen_save_count_) return;
        seen_save_count_ = save_count;
        std::vector<std::uint8_t> bytes = read_whole_file(savefile_path);
        if (bytes.empty()) return;
        if (written_.empty() || written_.back() != bytes) written_.push_back(std::move(bytes));
    }

    // Each savefile of the session, read into a fresh start: it loads, its
    // lists and level are sound, and it writes again to the same bytes.
    void check_written_savefiles()
    {
        recording_terminal screen;
        screen.set_out_of_keys_key(ESC);
        for (std::size_t i = 0; i < written_.size() && faults_.empty(); i++) {
            const std::vector<std::uint8_t>& bytes = written_[i];
            fresh_start();
            std::memcpy(start_window_flags_, player_options.window_flags, sizeof start_window_flags_);
            const std::string which = "savefile " + std::to_string(i + 1) + " of the session";
            if (read_save_bytes(bytes.data(), bytes.size()) != 0) {
                fault(which + " does not load: " + last_load_note());
                return;
            }
            saves_checked_++;
            if (level_ready) check_invariants(which + " loaded", true);
            const std::vector<std::uint8_t> again = rewrite();
            if (player.is_dead) {
                // What a dead character knew of the artifacts is dropped as
                // it loads (the next character makes his own): his file must
                // load, and what it writes again must load to itself.
                save_count--;
                const std::vector<std::uint8_t> stored = write_savefile_to_memory();
                fresh_start();
                if (read_save_bytes(stored.data(), stored.size()) != 0 || !player.is_dead)
                    fault(which + ", a dead character's, written again does not load");
                else if (rewrite() != again)
                    fault(which + ", a dead character's, changes at each loading");
                continue;
            }
            const std::vector<std::uint8_t> first = plain_bytes(bytes, true);
            const std::vector<std::uint8_t> loose = recomputed_bits(again);
            std::size_t at = 0;
            while (at < again.size() && at < first.size() &&
                   ((again[at] ^ first[at]) & ~loose[at]) == 0)
                at++;
            if (at < again.size() || at < first.size()) {
                fault(which + " (" + std::to_string(first.size()) + " bytes) writes again " +
                      std::to_string(again.size()) + " bytes, first differing at byte " +
                      std::to_string(at) + " (plain " +
                      (at < first.size() ? std::to_string(first[at]) : "-") + ", again " +
                      (at < again.size() ? std::to_string(again[at]) : "-") + ")");
            }
        }
    }

    // The loaded game written again, as plain bytes.
    static std::vector<std::uint8_t> rewrite()
    {
        save_count--;  // writing again is not a save
        return plain_bytes(write_savefile_to_memory(), false);
    }

    // The bits of a rewrite that loading computes afresh rather than reads:
    // where a monster is in view, hidden or above the ground comes from the
    // level around it; and a character of neither style nor school book is
    // given one (the reader's repair for older files).  Found by writing
    // again with them changed.
    std::vector<std::uint8_t> recomputed_bits(const std::vector<std::uint8_t>& again) const
    {
        std::vector<std::uint8_t> loose(again.size(), 0);
        auto add = [&](const std::vector<std::uint8_t>& changed) {
            for (std::size_t i = 0; i < loose.size() && i < changed.size(); i++)
                loose[i] |= static_cast<std::uint8_t>(again[i] ^ changed[i]);
        };
        constexpr std::uint16_t FROM_THE_LEVEL = MARK_IN_VIEW | MARK_HIDDEN | MARK_ABOVE_GROUND;
        for (int i = 1; i < monster_list_top; i++) monster_list[i].marks ^= FROM_THE_LEVEL;
        add(rewrite());
        for (int i = 1; i < monster_list_top; i++) monster_list[i].marks ^= FROM_THE_LEVEL;
        // Any item may be marked broken as it loads (a negative pval, a kind,
        // artifact or ego of no value).
        std::vector<std::pair<item*, std::uint8_t>> broken;
        auto note_broken = [&](item& object) {
            if (object.kind && (object.ident & IDENT_BROKEN)) broken.push_back({&object, object.ident});
        };
        for (item& object : carried_items) note_broken(object);
        for (int i = 1; i < item_list_top; i++) note_broken(item_list[i]);
        for (store_record& store : stores)
            for (item& object : store.stock) note_broken(object);
        for (auto& [object, ident] : broken) object->ident = ident & ~IDENT_BROKEN;
        add(rewrite());
        for (auto& [object, ident] : broken) object->ident = ident;
        // The window flags a fresh start holds stay, as a file only adds
        // flags; and a flag without a name ("W:" lines set any) is not read.
        std::uint32_t loaded[WINDOW_COUNT];
        std::memcpy(loaded, player_options.window_flags, sizeof loaded);
        std::uint32_t unnamed = 0;
        for (int j = 0; j < WINDOW_FLAG_COUNT; j++)
            if (!window_flag_names[j]) unnamed |= 1u << j;
        for (int w = 0; w < WINDOW_COUNT; w++)
            player_options.window_flags[w] = (loaded[w] & ~start_window_flags_[w]) ^ unnamed;
        add(rewrite());
        std::memcpy(player_options.window_flags, loaded, sizeof loaded);
        // A monster placed in view disturbs, which ends searching; arriving on
        // the level ends it anyway.
        player.searching_mode ^= 1;
        add(rewrite());
        player.searching_mode ^= 1;
        // The reader's repairs of a character of neither style nor school
        // book, undone one at a time.
        auto undo_repair = [&](std::uint8_t& field, std::uint8_t repaired) {
            field = 0;
            const std::vector<std::uint8_t> changed = rewrite();
            field = repaired;
            for (std::size_t i = 0; i < loose.size() && i < changed.size(); i++)
                if (again[i] != changed[i]) loose[i] = 0xFF;
        };
        if (player.school_book == 0 && player.class_ == 2 && player.style == 6)
            undo_repair(player.style, 6);
        else if (player.school_book == 0 && player.class_ == 4 && player.style == 11)
            undo_repair(player.style, 11);
        else if (player.style == 0 && player.school_book == 1 && player.class_ != 2 &&
                 player.class_ != 4)
            undo_repair(player.school_book, 1);
        return loose;
    }

    void check_invariants(const std::string& when, bool between_commands)
    {
        std::vector<std::string> found = find_list_faults();
        for (const std::string& f : find_play_faults()) found.push_back(f);
        if (between_commands)
            for (const std::string& f : find_between_command_faults()) found.push_back(f);
        if (!found.empty()) fault(when + ": " + found.front());
    }

    bool in_play() const
    {
        return character_ready && level_ready && player.playing && !player.is_dead &&
               !player.leaving;
    }

    static void on_quit(const char* text)
    {
        if (text != nullptr && text[0] != '\0') current->fault(std::string("quit: ") + text);
        throw session_over{};
    }
    static void on_abort(const char* text)
    {
        current->fault(std::string("abort: ") + (text ? text : ""));
        throw session_over{};
    }

    static int on_request(int code, int value)
    {
        whole_game_soak& self = *current;
        if (character_ready) self.commands_seen_[player.command_key & 0xFF] = true;
        if (code == request_process_events && value != 0) self.before_key();
        return self.forward_(code, value);
    }

    void before_key()
    {
        dog_.tick();
        note_savefile();
        count_characters_and_levels();
        // SOAK_EVERY in the environment checks at every key, to find the key
        // that broke something.
        if (++waits_ % (std::getenv("SOAK_EVERY") ? 1 : CHECK_EVERY_WAITS) == 0) {
            if (in_play()) check_invariants("in play", key_reader_modes.command_mode);
            if (!faults_.empty()) throw session_over{};
            // What the terminal recorded is not looked at: keep it short.
            screen_->clear_calls();
            screen_->grid_screens_at_keys.clear();
        }
        if (screen_->scripted_keys_left() != 0) return;
        if (keys_ >= SHARD_KEYS) {
            // Out of keys: leave whatever is open and end the game.  Random
            // keys may have made a macro or keymap of the keys that end it:
            // the player forgets them first.
            if (ending_keys_ == 0) {
                free_macro_tables();
                init_macro_tables();
                free_keymap_tables();
            }
            ending_keys_ += 6;
            if (ending_keys_ > ENDING_KEYS) {
                fault("the game did not end once its keys were spent");
                throw session_over{};
            }
            screen_->script_keys(std::string{ESC, 'y', ESC, 'y', ESC, CTRL_X});
            return;
        }
        const std::string keys = next_keys();
        keys_ += static_cast<long>(keys.size());
        recent_ += keys;
        if (recent_.size() > 60) recent_.erase(0, recent_.size() - 60);
        dog_.set_keys(keys_);
        screen_->script_keys(keys);
    }

    void count_characters_and_levels()
    {
        if (!character_ready) {
            was_ready_ = false;
            return;
        }
        if (!was_ready_ && game_turn <= 1) characters_++;
        was_ready_ = true;
        if (player.depth != last_depth_ || game_turn < last_turn_) levels_++;
        last_depth_ = player.depth;
        last_turn_ = game_turn;
    }

    std::string next_keys()
    {
        if (!character_ready) {
            creation_keys_++;
            return creation_keys();
        }
        if (player.is_dead) return death_keys();
        if (player.depth > deepest_) deepest_ = player.depth;
        if (shop_keys_ > 0) {
            shop_keys_--;
            return store_keys();
        }
        if (goal_ != goal_kind::none) return goal_keys();
        const int r = percent_(draw_);
        if (r < 30) return random_keys(1 + roll(8));
        if (r < 70) return command_keys();
        if (r < 80) return movement_keys();
        if (r < 84) return rest_keys();
        if (r < 92) {
            start_goal();
            return goal_keys();
        }
        if (r < 97) return random_keys(1) + std::string{ESC};
        // Now and then a save, rarely the end of the session (Ctrl-X saves
        // and quits; the next session loads the file).
        return roll(8) == 0 ? std::string{CTRL_X} : std::string{CTRL_S};
    }

    // Any key but the debug commands' Ctrl-A, Ctrl-X (which ends the session
    // and comes on its own) and "/", which first in a file name prompt would
    // name a path outside the library (it comes after an escape).
    std::string random_keys(int count)
    {
        std::string keys;
        while (static_cast<int>(keys.size()) < count) {
            const int key = 2 + roll(254);
            if (key == CTRL_X || key == '/') continue;
            keys += static_cast<char>(key);
        }
        return keys;
    }

    std::string creation_keys()
    {
        const int r = percent_(draw_);
        if (r < 55) return std::string(1, pick("abcdefghij"));
        if (r < 75) return "\r";
        if (r < 80) return " ";
        if (r < 84) return "*";
        if (r < 86) return std::string{ESC};
        if (r < 90) return std::string(1, pick("yn2468+-="));
        return random_keys(1);
    }

    std::string death_keys()
    {
        const int r = percent_(draw_);
        if (r < 40) return std::string(1, pick("imfvxIMFVX"));
        if (r < 70) return std::string{ESC};
        if (r < 85) return std::string(1, pick("yn \r"));
        return random_keys(1);
    }

    std::string store_keys()
    {
        static const char* commands = "pdsxlegtwbiEkIL";
        std::string keys(1, pick(commands));
        const int arguments = roll(4);
        for (int i = 0; i < arguments; i++) keys += pick("abcdefghijkl0123456789\r y-+");
        if (roll(10) == 0) keys += ESC;
        return keys;
    }

    // Every command of the key set, most with what it asks for.
    std::string command_keys()
    {
        static const char* commands =
            "\x05\x06\x0f\x10\x12\x17!\"$:V@%&()]*,-.;<>=?CLMQRSfglsvdeiktw{}FIbGmEqruazAyocTDB+j_"
            "hnKWxZX~'#`^|PHJNOUYp";
        std::string keys(1, pick(commands));
        if (roll(50) == 0) keys = std::string{ESC, '/'};
        const int arguments = roll(5);
        for (int i = 0; i < arguments; i++) {
            const int r = percent_(draw_);
            if (r < 40)
                keys += pick("abcdefghijklmnopqrstuvw");
            else if (r < 65)
                keys += pick("123456789");
            else if (r < 80)
                keys += pick("\r y*'-+");
            else if (r < 90)
                keys += ESC;
            else
                keys += random_keys(1);
        }
        return keys;
    }

    std::string movement_keys()
    {
        std::string keys;
        const int steps = 1 + roll(6);
        for (int i = 0; i < steps; i++) {
            const char direction = pick("12346789");
            const int r = roll(4);
            if (r == 0) keys += '.';
            if (r == 1) keys += ';';
            if (r == 2) keys += '-';
            keys += direction;
        }
        return keys;
    }

    std::string rest_keys()
    {
        switch (roll(4)) {
        case 0: return "R\r";
        case 1: return "R&\r";
        case 2: return "R" + std::to_string(1 + roll(200)) + "\r";
        default: return "s";
        }
    }

    void start_goal()
    {
        const bool surface = player.depth == 0;
        const int r = percent_(draw_);
        goal_ = r < 60 ? goal_kind::down : r < 75 ? goal_kind::up : surface ? goal_kind::shop
                                                                            : goal_kind::down;
        goal_steps_ = 0;
        goal_stalls_ = 0;
        goal_y_ = goal_x_ = -1;
    }

    bool is_goal(int y, int x) const
    {
        const int t = grid_terrain[y][x];
        switch (goal_) {
        case goal_kind::down: return terrain_has(t, TF_MORE);
        case goal_kind::up: return terrain_has(t, TF_LESS);
        case goal_kind::shop: return terrain_has(t, TF_ENTER);
        default: return false;
        }
    }

    // The first step of a shortest walk to the nearest grid of the goal, as
    // a keypad direction; 0 when there is none, -1 when already there.
    int step_towards_goal() const
    {
        const int py = player.grid_y;
        const int px = player.grid_x;
        if (is_goal(py, px)) return -1;
        std::vector<int> first(LEVEL_HEIGHT * LEVEL_WIDTH, 0);
        std::queue<std::pair<int, int>> open;
        open.push({py, px});
        first[py * LEVEL_WIDTH + px] = -1;
        while (!open.empty()) {
            const auto [y, x] = open.front();
            open.pop();
            for (int d = 1; d <= 9; d++) {
                if (d == 5) continue;
                const int ny = y + direction_dy[d];
                const int nx = x + direction_dx[d];
                if (!is_level_grid(ny, nx) || first[ny * LEVEL_WIDTH + nx] != 0) continue;
                const int t = grid_terrain[ny][nx];
                // A shop on the way would take the walk inside.
                const bool walkable = (terrain_has(t, TF_MOVE) || terrain_has(t, TF_DOOR)) &&
                                      !terrain_has(t, TF_ENTER);
                if (!walkable && !is_goal(ny, nx)) continue;
                const int from = first[y * LEVEL_WIDTH + x];
                first[ny * LEVEL_WIDTH + nx] = from == -1 ? d : from;
                if (is_goal(ny, nx)) return first[ny * LEVEL_WIDTH + nx];
                open.push({ny, nx});
            }
        }
        return 0;
    }

    // One step at a time, so whatever the walk meets (a prompt, a monster,
    // a door) is met as it comes.
    std::string goal_keys()
    {
        // A walk that stops getting anywhere (a prompt, a monster that will
        // not move, a locked door) is given up.
        const bool moved = player.grid_y != goal_y_ || player.grid_x != goal_x_;
        goal_y_ = player.grid_y;
        goal_x_ = player.grid_x;
        goal_stalls_ = moved ? 0 : goal_stalls_ + 1;
        const bool hopeless = ++goal_steps_ > 400 || goal_stalls_ > 12;
        if (!hopeless && goal_stalls_ > 0 && goal_stalls_ % 4 == 0) return std::string{ESC};
        const int direction = hopeless ? 0 : step_towards_goal();
        if (direction == 0) {
            goal_ = goal_kind::none;
            return random_keys(1);
        }
        if (direction == -1) {
            const goal_kind reached = goal_;
            goal_ = goal_kind::none;
            if (reached == goal_kind::shop) {
                shop_keys_ = 5 + roll(30);
                return "_";
            }
            return reached == goal_kind::down ? ">" : "<";
        }
        const char key = static_cast<char>('0' + direction);
        const int ny = player.grid_y + direction_dy[direction];
        const int nx = player.grid_x + direction_dx[direction];
        if (terrain_has(grid_terrain[ny][nx], TF_OPEN)) return std::string{'o', key};
        return std::string{';', key};
    }
};

class WholeGameSoak : public testing::TestWithParam<int> {};

TEST_P(WholeGameSoak, RandomKeysKeepTheGameAndItsSavefilesSound)
{
    const int shard = GetParam();
    const std::uint32_t seed = FIRST_SEED + static_cast<std::uint32_t>(shard);
    whole_game_soak soak(shard, seed);
    soak.run();
    EXPECT_TRUE(soak.sound()) << soak.report();
    std::printf("%s\n", soak.report().c_str());
    // The shard went through more than one character and level.
    EXPECT_GT(soak.levels(), 1) << soak.report();
    EXPECT_GT(soak.saves_checked(), 0) << soak.report();
}

std::string shard_name(const testing::TestParamInfo<int>& info)
{
    return "shard" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeGameSoak, testing::Range(0, SHARDS), shard_name);

}  // namespace
