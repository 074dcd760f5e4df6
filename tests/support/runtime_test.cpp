/*
 * Checks the runtime helpers for memory, text copies, logging and program exit, first with empty
 * runtime_hooks and then with functions installed in them. Calls that end the program run under
 * EXPECT_EXIT in a child process, where the exit status and the error output are matched.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/runtime.h"

namespace {

class RuntimeHooks : public ::testing::Test {
protected:
    // runtime_hooks is global, so clearing it on both sides keeps an installed function from
    // reaching another test.
    void SetUp() override { runtime_hooks = {}; }
    void TearDown() override { runtime_hooks = {}; }
};

TEST_F(RuntimeHooks, AllocationOfZeroIsNullAndFreeingNullIsHarmless)
{
    EXPECT_EQ(allocate_memory(0), nullptr);
    EXPECT_EQ(free_memory(nullptr), nullptr);
    void* p = allocate_memory(16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(free_memory(p), nullptr);
}

TEST_F(RuntimeHooks, DuplicateTextCopiesAndNullStaysNull)
{
    EXPECT_EQ(duplicate_text(nullptr), nullptr);
    char* copy = duplicate_text("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(free_text(copy), 0);
    EXPECT_EQ(free_text(nullptr), 0);
}

TEST_F(RuntimeHooks, QuitStatusComesFromASignedText)
{
    // An exit status keeps only its low eight bits, so -3 arrives as 256 - 3 = 253; "^$" demands
    // that nothing is written to the error output.
    EXPECT_EXIT(quit_program("-3"), ::testing::ExitedWithCode(253), "^$");
    EXPECT_EXIT(quit_program("+7"), ::testing::ExitedWithCode(7), "^$");
    EXPECT_EXIT(quit_program(nullptr), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(RuntimeHooks, QuitWithPlainTextLogsOneLineAndFails)
{
    EXPECT_EXIT(quit_program("broken"), ::testing::ExitedWithCode(1), "^\\?: broken\n$");
}

TEST_F(RuntimeHooks, AbortWritesTextAndFails)
{
    EXPECT_EXIT(abort_program("gone"), ::testing::ExitedWithCode(1), "\\?: gone");
    EXPECT_EXIT(fail_out_of_memory(), ::testing::ExitedWithCode(1), "Out of Memory!");
}

int logged_calls;
const char* logged_text;
int capture_log(const char* text)
{
    ++logged_calls;
    logged_text = text;
    return 42;
}

TEST_F(RuntimeHooks, LogFunctionReceivesTheLineAndItsResultIsReturned)
{
    runtime_hooks.log_function = capture_log;
    logged_calls = 0;
    EXPECT_EQ(write_log_line("hello"), 42);
    EXPECT_EQ(logged_calls, 1);
    EXPECT_STREQ(logged_text, "hello");
}

[[noreturn]] void quit_with_seventeen(const char*)
{
    std::exit(17);
}

TEST_F(RuntimeHooks, InstalledQuitFunctionRunsFirst)
{
    // Without the hook "-3" would exit with 253, so status 17 proves that the installed function
    // ended the program.
    runtime_hooks.quit_function = quit_with_seventeen;
    EXPECT_EXIT(quit_program("-3"), ::testing::ExitedWithCode(17), "");
    runtime_hooks.abort_function = quit_with_seventeen;
    EXPECT_EXIT(abort_program("x"), ::testing::ExitedWithCode(17), "");
}

}  // namespace
