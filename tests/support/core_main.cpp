// Entry of the core test binary: every run gets a private profile before any test starts.
#include <gtest/gtest.h>

#include "TempProfile.h"

int main(int argc, char** argv) {
    penwick::test::TempProfile profile;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
