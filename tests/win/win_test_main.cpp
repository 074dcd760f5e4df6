#include <gtest/gtest.h>

// Death tests start the test binary again instead of forking: a forked
// child would share the parent's connection to the display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
