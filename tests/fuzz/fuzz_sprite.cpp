// Images as the game loads them: the sprite loader reads the size from the PNG header, then the
// drawing backend decodes the file (stb_image, as the GL assets do) into RGBA rows.
//
// Holds: no crash; a sprite the loader takes has a size of 1 .. 2^31 - 1 each way, and an image
// that decodes has the size its header gave.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image.h>

#include "engine/platform/Resources.h"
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
    int w = 0, h = 0, n = 0;
    // Decoding what a header says is huge is the decoder's limit to refuse; the fuzzer's memory
    // limit catches one that does not.
    stbi_set_flip_vertically_on_load(1);
    if (unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4)) {
        fuzz::Require(w == sprite->width && h == sprite->height, "the decoded size differs from the header's");
        stbi_image_free(px);
    }
    return 0;
}
