// Images as the game loads them: the sprite loader reads the size from the PNG header, then the
// drawing backend's decoder (DecodeImageFile, as the GL assets call it) makes RGBA rows.
//
// Holds: no crash and no room taken beyond the fuzzer's limit; a sprite the loader takes has a
// size of 1 .. 2^31 - 1 each way, and an image that decodes has the size its header gave.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Resources.h"
#include "engine/render/internal/ImageFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const std::string root = [] {
        std::string dir = "/tmp/skyline-fuzz-sprite-" + std::to_string(getpid());
        std::filesystem::create_directories(dir + "/Fuzz");
        engine::Resources::SetRoot(dir);
        return dir;
    }();
    const std::string file = root + "/Fuzz/Image.png";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::optional<engine::SpriteAsset> sprite = engine::Resources::LoadSprite("Fuzz/Image");
    if (!sprite) return 0;
    fuzz::Require(sprite->width > 0 && sprite->height > 0, "a sprite without a size");
    std::string error;
    if (auto image = engine::render_internal::DecodeImageFile(file, error)) {
        fuzz::Require(image->width == sprite->width && image->height == sprite->height, "the decoded size differs from the header's");
        fuzz::Require(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4, "the pixels do not fill the image");
    }
    return 0;
}
