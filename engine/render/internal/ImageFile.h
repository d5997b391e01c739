#pragma once
// Image files as the drawing backend decodes them (stb_image), rows from the bottom as textures
// hold them. A PNG whose chunks claim more bytes than the file holds is refused before the
// decoder sees it: the decoder would take room for what a chunk claims up front (2 GB for a
// 100-byte file).

#include <optional>
#include <string>
#include <vector>

namespace engine::render_internal {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width x height x 4, bottom row first
};

// Null, with the reason in error, when the file cannot be read as an image.
std::optional<DecodedImage> DecodeImageFile(const std::string& file, std::string& error);

}  // namespace engine::render_internal
