/*
 * Checks how text and sprite assets are found under a root directory by extensionless path, and
 * how assets registered in code are served by the same calls. The root and the registrations are
 * static state shared by the whole process, so the fixture points the root at a temporary
 * directory and undoes both afterwards. Failed loads return nullopt and log a warning, which the
 * tests count exactly.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "tests/engine/platform/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(dir.path()); }
    void TearDown() override {
        Resources::SetRoot("");
        Resources::ClearRegistered();
    }
    void Write(const std::string& rel, const std::string& bytes) {
        fs::path p = fs::path(dir.path()) / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test loads it.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The PNG signature and an IHDR chunk header: enough for the size.
    static std::string Png(unsigned w, unsigned h) {
        // Numbers are big-endian: 640 is 0x280 and becomes 00 00 02 80. Pieces containing zero
        // bytes are built with an explicit length, since a bare literal would be cut at the first
        // one.
        std::string s = "\x89PNG\r\n\x1a\n";
        s += std::string("\0\0\0\x0dIHDR", 8);
        for (unsigned v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
        s += std::string("\x08\x06\0\0\0", 5);
        return s;
    }
    platform_test::TempDir dir;
    LogCapture log;
};

TEST_F(ResourcesTest, TextAssetsLoadByPathWithoutExtension) {
    Write("My/lang.txt", "key;English");
    Write("My/lang.json", "shadowed by .txt");
    Write("Config/MobileLayouts/DefaultLayout.json", "{\"a\":1}");
    Write("Data/quests.bytes", "[]");
    Write("Data/plain", "bare");
    Write("Data/Case.txt", "upper");

    struct Case {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"My/lang", "key;English"},
        {"Config/MobileLayouts/DefaultLayout", "{\"a\":1}"},
        {"Data/quests", "[]"},
        {"Data/plain", "bare"},
        {"Data/case", std::nullopt},  // case-sensitive
        {"My/missing", std::nullopt},
        {"../outside", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources: no text asset \"My/missing\""));
    // One warning for each of the four nullopt rows. The exact count also shows that the
    // successful loads, including the one with two candidate extensions, log nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);

    // Registered after the loop on purpose: it takes precedence over the lang.txt on disk, so
    // earlier it would have hidden the file lookup.
    Resources::RegisterText("My/lang", "made in code");
    EXPECT_EQ(Resources::LoadText("My/lang"), "made in code");
}

TEST_F(ResourcesTest, SpritesCarryTheirImageSize) {
    Write("My/Textrues/3.png", Png(640, 360));
    Write("My/Textrues/bad.png", "GIF89a not a png at all....");
    Write("My/Textrues/empty.png", Png(0, 360));
    // 0x80000000 is one more than 2147483647, the largest width PNG allows and the largest 32-bit
    // signed int.
    Write("My/Textrues/huge.png", Png(0x80000000u, 4));

    auto sprite = Resources::LoadSprite("My/Textrues/3");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 640);
    EXPECT_EQ(sprite->height, 360);
    EXPECT_EQ(fs::path(sprite->path), fs::path(dir.path()) / "My/Textrues/3.png");

    // A damaged image and a missing one are both warnings.
    for (const char* bad : {"bad", "empty", "huge"}) {
        const std::string path = std::string("My/Textrues/") + bad;
        EXPECT_EQ(Resources::LoadSprite(path), std::nullopt) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources: \"" + (fs::path(dir.path()) / (path + ".png")).string() +
                                                        "\" is not a PNG image"))
            << bad;
    }
    EXPECT_EQ(Resources::LoadSprite("My/Textrues/9"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources: no sprite \"My/Textrues/9\""));
    // Three unusable images plus one missing sprite; the valid 640 by 360 image adds none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);

    // No 9.png was ever written, so the loads below can succeed through the registration alone.
    Resources::RegisterSprite("My/Textrues/9", {"in-code", 16, 8});
    ASSERT_TRUE(Resources::LoadSprite("My/Textrues/9"));
    EXPECT_EQ(Resources::LoadSprite("My/Textrues/9")->width, 16);
}

// Needs no fixture, as it looks at the real default root. The folder has to exist where the test
// runs, or the last check fails.
TEST(ResourcesRoot, DefaultsToTheContentDataFolderOfTheBuild) {
    Resources::SetRoot("");
    fs::path root = Resources::Root();
    EXPECT_EQ(root.filename(), "data");
    EXPECT_EQ(root.parent_path().filename(), "content");
    EXPECT_TRUE(fs::is_directory(root)) << root;
}

}  // namespace
