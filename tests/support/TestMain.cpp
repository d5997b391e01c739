#include <gtest/gtest.h>

#include "tests/support/Fixtures.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new skyline_test::EngineEnvironment());
    return RUN_ALL_TESTS();
}
