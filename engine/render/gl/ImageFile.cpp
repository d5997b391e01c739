/*
 * Reads a whole file into memory and decodes it to four-byte pixels through stb_image. PNG data,
 * recognised by its signature and not by the file name, has its chunk lengths walked first; other
 * data goes straight to the decoder. Each failure sets the error text and returns nullopt.
 */
#include "engine/render/internal/ImageFile.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine::render_internal {

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Every chunk up to IEND (or the end of the file) lies inside the file.
bool PngChunksFit(const std::vector<unsigned char>& bytes) {
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const std::uint64_t length = BigEndian32(bytes.data() + at);
        // The 12 bytes are length, type and checksum, so a 13-byte chunk at 8 puts the next at 33.
        // The 64-bit length keeps the sum from wrapping.
        if (length > 0x7fffffffu || length + 12 > bytes.size() - at) return false;
        const bool end = std::string(reinterpret_cast<const char*>(bytes.data() + at + 4), 4) == "IEND";
        at += static_cast<std::size_t>(length) + 12;
        if (end) return true;
    }
    // Without IEND the walk must land exactly on the end; one to seven leftover bytes fail.
    return at == bytes.size();
}

}  // namespace

std::optional<DecodedImage> DecodeImageFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool png = bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
    if (png && !PngChunksFit(bytes)) {
        error = "a chunk runs past the end of the file";
        return std::nullopt;
    }
    if (bytes.size() > 0x7fffffffu) {
        error = "too large";
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    // Asking for four channels, whatever the file holds, makes the w * h * 4 copy below valid.
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return std::nullopt;
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    return image;
}

}  // namespace engine::render_internal
