// Every test starts with a character ready, as the game is once it plays:
// the message log takes messages only then.  A test of what happens before
// the character is ready (creation, start-up reports) clears the flag itself.

#include <gtest/gtest.h>

#include "game/game_state.h"

namespace {

class ready_character_listener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { character_ready = 1; }
    void OnTestEnd(const testing::TestInfo&) override { character_ready = 0; }
};

// Registered before main, so the listener is in place for the first test.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ready_character_listener);
    return true;
}();

}  // namespace
