// The debugger break: a stop in the debugger when one traces the process, a log line otherwise.

#include <csignal>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

// The handler writes this while the test body reads it, and volatile sig_atomic_t is the type a
// signal handler may portably assign.
volatile std::sig_atomic_t traps = 0;
void CountTrap(int) { traps = traps + 1; }

class DebugBreakTest : public testing::Test {
protected:
    void TearDown() override {
        // The probe and the break flag are reached through static calls and outlive a test, so
        // both are reset here, or the next test would start with a fake probe or a pending break.
        engine::Debug::SetDebuggerProbe({});
        engine::Debug::ClearBreak();
    }
};

TEST_F(DebugBreakTest, WithoutADebuggerTheBreakIsALogLine) {
    engine::Debug::SetDebuggerProbe([] { return false; });
    engine::LogCapture log;
    engine::Debug::Break();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Debug break requested"));
    EXPECT_TRUE(engine::Debug::BreakRequested());
    engine::Debug::ClearBreak();
    EXPECT_FALSE(engine::Debug::BreakRequested());
}

TEST_F(DebugBreakTest, WithADebuggerTheProcessStopsThereInsteadOfLogging) {
    engine::Debug::SetDebuggerProbe([] { return true; });
    // SIGTRAP ends the process by default, so the counting handler must be in place before Break()
    // runs.
    auto previous = std::signal(SIGTRAP, CountTrap);
    traps = 0;
    engine::LogCapture log;
    engine::Debug::Break();
    std::signal(SIGTRAP, previous);
    EXPECT_EQ(traps, 1);
    EXPECT_FALSE(log.Contains("Debug break requested"));
    EXPECT_TRUE(engine::Debug::BreakRequested());
}

}  // namespace
