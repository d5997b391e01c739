// The drawing backend's image decoder: a sound PNG decodes bottom row first; a damaged one is
// refused with its reason before the decoder takes room for what its chunks claim.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/internal/ImageFile.h"

namespace {

using engine::render_internal::DecodeImageFile;

const std::string Kept = std::string(SKYLINE_SOURCE_DATA_DIR) + "/../../tests/data/fuzz/sprite/";

TEST(ImageFile, ASoundPngDecodesToItsSizeWithTheBottomRowFirst) {
    std::string error;
    auto image = DecodeImageFile(Kept + "seed-made-4x3", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    ASSERT_EQ(image->rgba.size(), 4u * 3u * 4u);
    // The file's rows hold (x * 40 + y * 7) per byte; its last row (y = 2) comes first.
    EXPECT_EQ(image->rgba[0], 14);
    EXPECT_EQ(image->rgba[4 * 4 * 2], 0);
}

TEST(ImageFile, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* file;
        const char* error;
    };
    // A 2 x 2 PNG whose later chunk claims 1.3 GB: found by fuzzing, it once made the decoder
    // take 2 GB.
    const Case cases[] = {
        {"chunk-past-the-end", "a chunk runs past the end of the file"},
        {"no-such-file", "cannot open the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(DecodeImageFile(Kept + c.file, error));
        EXPECT_EQ(error, c.error);
    }
    const std::string cut = testing::TempDir() + "cut.png";
    {
        std::ifstream in(Kept + "seed-made-4x3", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    }
    std::string error;
    EXPECT_FALSE(DecodeImageFile(cut, error));
    EXPECT_EQ(error, "a chunk runs past the end of the file");
}

}  // namespace
