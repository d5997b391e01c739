/*
 * Exercises a SQLite-backed store of typed key/value preferences and the choice of its default
 * path. Most tests write through one PreferenceStore, let it go out of scope, and open a second on
 * the same path, so what the second returns must have come from disk. Setters and deletes change
 * the in-memory view at once; Flush is the step that makes them durable. Other tests fork a child
 * that dies early, plant damaged files, or hold a lock from a second connection, then check the
 * data, the log and the exceptions.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using platform_test::TempDir;

namespace {

// GoogleTest builds a new fixture object for each test, so each starts with its own directory and
// no prefs.db in it, and no test can see another's keys.
class PreferenceStoreTest : public testing::Test {
protected:
    std::string path() const { return dir.File("prefs.db"); }

    // Files the store moved aside, by name.
    std::vector<std::string> Aside() const {
        // Directory iteration has no defined order, so the names are sorted before they are
        // returned. The rfind call with position 0 is a starts-with check: prefs.db itself does
        // not match, while prefs.db.corrupt- plus any suffix does.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveAFlushAndReopen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The explicit length 3 is needed: built from the bare literal, the string would stop at the
    // NUL and hold just "a", and the test would no longer cover embedded zeros.
    const std::string withNul("a\0b", 3);
    const std::string big(100000, 'x');
    {
        PreferenceStore s(path());
        ASSERT_TRUE(s.IsOnDisk());
        s.SetInt("zero", 0);
        s.SetInt("min", std::numeric_limits<int>::min());
        s.SetInt("max", std::numeric_limits<int>::max());
        s.SetFloat("f", 0.7f);
        s.SetFloat("inf", -inf);
        s.SetFloat("nan", nan);
        s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s.SetString("empty", "");
        s.SetString("text", "v1_3_{\"$content\":5,\"$type\":\"System.Int32\"}");
        s.SetString("unicode", "著作权人：X");
        s.SetString("nul", withNul);
        s.SetString("big", big);
        s.SetString("", "empty key");
        // Stores one key under two types before a single flush. The later type must win, and the
        // key must remain one entry, which the count of keys at the end confirms.
        s.SetInt("retyped", 1);
        s.SetString("retyped", "now a string");
        s.Flush();
    }
    PreferenceStore s(path());
    EXPECT_EQ(s.GetInt("zero", 9), 0);
    EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.GetFloat("f"), 0.7f);
    EXPECT_EQ(s.GetFloat("inf"), -inf);
    // NaN compares unequal to itself, so EXPECT_EQ would fail here even after a perfect round
    // trip.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("text"), "v1_3_{\"$content\":5,\"$type\":\"System.Int32\"}");
    EXPECT_EQ(s.GetString("unicode"), "著作权人：X");
    EXPECT_EQ(s.GetString("nul"), withNul);
    EXPECT_EQ(s.GetString("big"), big);
    EXPECT_EQ(s.GetString(""), "empty key");
    EXPECT_EQ(s.GetString("retyped"), "now a string");
    // Fifteen setter calls are made above, but "retyped" is set twice, which leaves 14 distinct
    // keys. A leftover integer row for it would make 15.
    EXPECT_EQ(s.Keys().size(), 14u);
}

// No conversion takes place between types: the string "7" read as an int gives the default -1, not
// 7, and the int 5 read as a float gives -1 too. HasKey ignores the type.
TEST_F(PreferenceStoreTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    PreferenceStore s(path());
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "7");
    EXPECT_EQ(s.GetFloat("i", -1), -1);
    EXPECT_EQ(s.GetString("i", "d"), "d");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetInt("missing", 42), 42);
    EXPECT_EQ(s.GetString("missing", "d"), "d");
    EXPECT_TRUE(s.HasKey("f"));
    EXPECT_FALSE(s.HasKey("missing"));
}

TEST_F(PreferenceStoreTest, ChangesAreSeenAtOnceButKeptOnlyWhenFlushed) {
    {
        PreferenceStore s(path());
        s.SetInt("kept", 1);
        s.SetInt("deleted later", 2);
        s.Flush();
        EXPECT_FALSE(s.HasUnflushedChanges());

        // From here memory and disk differ: "kept" is 10 in memory and 1 on disk, "lost" exists in
        // memory alone, and "deleted later" is gone from memory but still on disk. The next block
        // must find the disk side of all three.
        s.SetInt("kept", 10);
        s.SetInt("lost", 3);
        s.DeleteKey("deleted later");
        EXPECT_EQ(s.GetInt("kept"), 10);
        EXPECT_EQ(s.GetInt("lost"), 3);
        EXPECT_FALSE(s.HasKey("deleted later"));
        EXPECT_TRUE(s.HasUnflushedChanges());
    }  // closed without a flush
    {
        PreferenceStore s(path());
        EXPECT_EQ(s.GetInt("kept"), 1);
        EXPECT_FALSE(s.HasKey("lost"));
        EXPECT_TRUE(s.HasKey("deleted later")) << "a delete is not flushed by itself";
        s.DeleteKey("deleted later");
        s.Flush();
    }
    {
        PreferenceStore s(path());
        EXPECT_FALSE(s.HasKey("deleted later"));
        // The wipe and the new key go out in one flush, so their order matters: if the wipe were
        // applied after the set, the final reopen would find no keys at all.
        s.DeleteAll();
        s.SetString("after wipe", "x");
        EXPECT_EQ(s.Keys(), std::vector<std::string>{"after wipe"});
        s.Flush();
    }
    PreferenceStore s(path());
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"after wipe"});
}

TEST_F(PreferenceStoreTest, AnotherProcessSeesOnlyWhatWasFlushed) {
    // The fork comes before any store is opened, because a SQLite connection must not be carried
    // across a fork. Parent and child each open their own.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PreferenceStore s(path());
        s.SetInt("a", 1);
        s.SetString("b", "two");
        s.Flush();
        s.SetInt("c", 3);
        s.SetString("b", "changed");
        s.DeleteKey("a");
        _exit(0);  // no destructors, no flush: like a crash
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The parent opens the file after the child is known to have ended with status 0, so the
    // checks below cannot race with its writes.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    PreferenceStore s(path());
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetString("b"), "two");
    EXPECT_FALSE(s.HasKey("c"));
}

// The child flushes two keys per round and then reports the round's number through a pipe. The
// parent kills it at an arbitrary moment and holds the store to every number it received.
TEST_F(PreferenceStoreTest, AKillDuringAWriteLoopKeepsEveryFlushedKey) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PreferenceStore s(path());
        for (int i = 0; i < 10'000'000; ++i) {
            s.SetInt("k" + std::to_string(i), i);
            s.SetString("s" + std::to_string(i), std::string(300, 'a' + i % 26));
            s.Flush();
            // The report follows the flush, so a number that arrives proves that round's flush had
            // returned. An int is far below PIPE_BUF, so the kill cannot leave half a number in
            // the pipe.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    // The parent must drop its copy of the write end. Otherwise the draining loop below would
    // never see end of file after the child's death and would block forever.
    close(fds[1]);
    int first = -1;
    // Blocks until round 0 is reported, so at least one flush is done before the kill, however
    // slowly the child starts.
    ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "the writer never flushed";
    usleep(50'000);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    int last = first;
    // Reports written before the kill stay in the pipe, so reading to end of file gives the
    // highest confirmed round.
    for (int i; read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);) last = i;
    close(fds[0]);

    LogCapture log;
    PreferenceStore s(path());
    // An interrupted write has to be recovered as part of a normal open. Treating it as damage
    // would move the file aside and lose all the flushed keys.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(Aside().empty());
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i) << "flushed key " << i << " of " << last;
        ASSERT_EQ(s.GetString("s" + std::to_string(i)), std::string(300, 'a' + i % 26));
    }
    // At most the one flush that finished after the last report, never a half one.
    std::size_t n = s.Keys().size();
    // Rounds 0 to last hold two keys each: with last = 4 that is 10 keys, or 12 if round 5 was
    // flushed but killed before its report. An odd count would mean a flush was split.
    EXPECT_TRUE(n == 2u * (last + 1) || n == 2u * (last + 2)) << n << " keys after " << last;
}

// A database file made by the given statements.
static void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the store opens the path, so this connection's locks cannot influence the
    // outcome.
    sqlite3_close(db);
}

TEST_F(PreferenceStoreTest, ABadFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    auto writeFile = [](const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    const Case cases[] = {
        {"not a database",
         [&](const std::string& p) {
             std::string junk;
             for (int i = 0; i < 200; ++i) junk += "this is not a store ";
             writeFile(p, junk);
         }},
        {"not a database, with a stale journal",
         [&](const std::string& p) {
             writeFile(p, std::string(8192, '\x5a'));
             writeFile(p + "-wal", std::string(4096, '\x11'));  // must not leak into the fresh store
         }},
        {"a folder in its place",
         [&](const std::string& p) {
             fs::create_directories(p);
             writeFile(p + "/inside", "x");
         }},
        {"a database of another shape",
         [](const std::string& p) { MakeDatabase(p, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x');"); }},
        // These open and read, then refuse every write: each save would fail from then on.
        {"the table's definition damaged (a comma for a space: a column more that must not be empty)",
         [](const std::string& p) {
             MakeDatabase(p,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind,INTEGER NOT NULL, value) WITHOUT ROWID;"
                          " INSERT INTO prefs VALUES('Money', 0, 0, 5);");
         }},
        {"a trigger beside the table",
         [](const std::string& p) {
             MakeDatabase(p,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                          " INSERT INTO prefs VALUES('Money', 0, 5);"
                          " CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory per case keeps the count of moved files separate. They land here and not in
        // the fixture's directory, which is why Aside() is not used.
        TempDir local;
        const std::string p = local.File("prefs.db");
        c.make(p);
        {
            // The capture has to exist before the store, since opening is what logs the error.
            LogCapture log;
            PreferenceStore s(p);
            EXPECT_TRUE(s.IsOnDisk());
            EXPECT_TRUE(s.Keys().empty());
            std::vector<std::string> aside;
            for (const auto& e : fs::directory_iterator(local.path())) {
                std::string name = e.path().filename().string();
                if (name.rfind("prefs.db.corrupt-", 0) == 0) aside.push_back(e.path().string());
            }
            ASSERT_EQ(aside.size(), 1u);
            auto errors = log.Texts(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(p + " could not be opened"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("moved it to " + aside[0]), std::string::npos) << errors[0];
            s.SetInt("fresh", 1);
            s.Flush();
        }
        // The replacement must itself be a valid store: a second open logs no error and finds the
        // key flushed into it.
        LogCapture log;
        PreferenceStore again(p);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(again.GetInt("fresh"), 1);
    }
}

TEST_F(PreferenceStoreTest, AValueThatCannotBeStoredRaisesAndChangesNothing) {
    PreferenceStore s(path());
    s.SetString("k", "old");
    try {
        // The value alone is MaxEntryBytes long, so together with its one-byte key the pair
        // exceeds that number.
        s.SetString("k", std::string(PreferenceStore::MaxEntryBytes, 'x'));
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not store preference value");
    }
    EXPECT_EQ(s.GetString("k"), "old");
}

TEST_F(PreferenceStoreTest, AFailedFlushRaisesAndKeepsTheChangesPending) {
    PreferenceStore s(path());
    s.SetInt("k", 1);
    s.Flush();
    s.SetInt("k", 2);

    // Another writer holds the store's write lock until the flush gives up.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    // Succeeds only if the store's earlier Flush left no transaction open on its own connection.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        try {
            s.Flush();
            FAIL() << "no exception";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Could not store preference value");
        }
        EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "Preference store " + path() + ": flush failed"));
    }
    // The failed flush must not drop its batch: 2 stays readable and pending, so the plain retry
    // after the rollback can write it.
    EXPECT_TRUE(s.HasUnflushedChanges());
    EXPECT_EQ(s.GetInt("k"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s.Flush();
    PreferenceStore again(path());
    EXPECT_EQ(again.GetInt("k"), 2);
}

TEST_F(PreferenceStoreTest, TheDefaultStoreAndItsShorthands) {
    PreferenceStore::SetDefault(std::make_unique<PreferenceStore>(path()));
    engine::Prefs::SetInt("music", 1);
    engine::Prefs::SetString("lang", "English");
    engine::Prefs::SetFloat("vol", 0.5f);
    engine::Prefs::Save();
    engine::Prefs::DeleteKey("vol");
    EXPECT_FALSE(engine::Prefs::HasKey("vol"));
    EXPECT_EQ(engine::Prefs::GetString("lang"), "English");
    // The default store is owned by the unique_ptr passed in earlier, so replacing it destroys it.
    // The deletion of "vol" came after Save and is lost with it, hence 0.5 below.
    PreferenceStore::SetDefault(nullptr);  // closes without a flush

    PreferenceStore s(path());
    EXPECT_EQ(s.GetInt("music"), 1);
    EXPECT_EQ(s.GetFloat("vol"), 0.5f);
}

TEST(PersistentDataPath, ComesFromTheEnvironmentUnlessSet) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    } vars[] = {{"SKYLINE_DATA_DIR", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    // Values are copied into strings because later setenv calls may invalidate getenv's pointers.
    // The optional keeps "was unset" apart from "was empty" for the restore at the end.
    for (Env& v : vars)
        if (const char* s = std::getenv(v.name)) v.saved = s;

    struct Case {
        const char* data;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/d", "/x", "/h", "/d"},
        {nullptr, "/x", "/h", "/x/skyline"},
        {nullptr, nullptr, "/h", "/h/.local/share/skyline"},
        {"", "", "/h", "/h/.local/share/skyline"},
    };
    auto put = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Case& c : cases) {
        put("SKYLINE_DATA_DIR", c.data);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // EXPECT rather than ASSERT, so a mismatch does not return early and skip restoring the
        // environment.
        EXPECT_EQ(engine::AppInfo::PersistentDataPath(), c.expected);
        EXPECT_EQ(PreferenceStore::DefaultPath(), c.expected + "/prefs.db");
    }
    // A path set in code outranks the environment, where HOME is still /h from the last case.
    engine::AppInfo::SetPersistentDataPath("/set/by/test");
    EXPECT_EQ(PreferenceStore::DefaultPath(), "/set/by/test/prefs.db");
    engine::AppInfo::SetPersistentDataPath("");

    for (Env& v : vars) put(v.name, v.saved ? v.saved->c_str() : nullptr);
}

}  // namespace
