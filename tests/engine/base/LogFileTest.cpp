// The log written to a file: every entry lands in it, and the terminal keeps only the warnings and
// errors (stderr), so a playing game's stdout stays empty.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

// Opens the file afresh, so it sees only what the log has already written out. A file that can't
// be opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("logfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "game.log").string();
        // The console switch belongs to the whole process, so its old value is kept for TearDown,
        // and the test turns it on because it checks the terminal's output.
        console_ = engine::Log::ConsoleEnabled();
        engine::Log::SetConsoleEnabled(true);
    }
    void TearDown() override {
        // The file is closed before its folder is deleted, and so that later tests don't go on
        // logging into it.
        engine::Log::CloseFile();
        engine::Log::SetConsoleEnabled(console_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string path_;
    bool console_ = true;
};

TEST_F(LogFileTest, EveryEntryGoesToTheFileAndOnlyWarningsAndErrorsToTheTerminal) {
    {
        // The old line is there to show that opening starts the file anew. The inner scope closes
        // the stream, so the line is on disk before the log opens the same path.
        std::ofstream old(path_);
        old << "a line of the last run\n";
    }
    ASSERT_TRUE(engine::Log::OpenFile(path_));
    EXPECT_EQ(engine::Log::FilePath(), path_);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine::Debug::Log("plain line");
    engine::Debug::LogWarning("a warning");
    engine::Debug::LogError("an error");
    // Both captures end before the checks, so failure messages from the test itself reach the real
    // terminal.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "[warning] a warning\n[error] an error\n");
    // Written through: readable while the file is still open, the last run's lines gone.
    EXPECT_EQ(Read(path_), "plain line\n[warning] a warning\n[error] an error\n");

    engine::Log::CloseFile();
    EXPECT_EQ(engine::Log::FilePath(), "");
    testing::internal::CaptureStdout();
    engine::Debug::Log("after closing");
    // With no file open, plain lines go to stdout again, and the closed file gets nothing more.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after closing\n");
    EXPECT_EQ(Read(path_).find("after closing"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeMadeChangesNothing) {
    // The parent folder does not exist and OpenFile is expected not to create it, so the call
    // fails and logging must go on as if it had not been made.
    EXPECT_FALSE(engine::Log::OpenFile((dir_ / "no-such-folder" / "game.log").string()));
    EXPECT_EQ(engine::Log::FilePath(), "");
    testing::internal::CaptureStdout();
    engine::Debug::Log("still on the terminal");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still on the terminal\n");
}

}  // namespace
