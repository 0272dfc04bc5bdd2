#include <gtest/gtest.h>

#include <cstdlib>

// Every test program starts here. Temporary files go under this build, so two checkouts testing
// at once never share them; a TEST_TMPDIR the caller set wins.
int main(int argc, char** argv) {
    setenv("TEST_TMPDIR", GEMHOP_TEST_TMP "/", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
