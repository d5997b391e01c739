#include <gtest/gtest.h>

#include "content/Subsystems.h"
#include "tests/support/Fixtures.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The worlds of the tests run the same default areas as the game's.
    content::InstallDefaultSubsystems();
    testing::AddGlobalTestEnvironment(new skyline_test::EngineEnvironment());
    return RUN_ALL_TESTS();
}
