#pragma once
// Textures and sprites as data. Pixels live on the CPU side; the drawing backend uploads a
// texture when its update count changes. Textures made from image files keep their path and
// leave the pixels to the backend, so headless their unwritten pixels read as clear (0, 0, 0, 0).
// Assets are shared: hold them by std::shared_ptr.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    // Unique for the run; the drawing backend keys its textures on it.
    std::uint64_t id() const { return id_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    Texture(int width, int height);
    int width_ = 1;
    int height_ = 1;

private:
    std::uint64_t id_;
};

class Texture2D : public Texture {
public:
    // A size below 1 logs an error and becomes 1.
    Texture2D(int width, int height);
    // A texture whose pixels come from an image file (loaded by the drawing backend).
    static std::shared_ptr<Texture2D> FromFile(std::string path, int width, int height);
    const std::string& sourcePath() const { return sourcePath_; }

    // Coordinates from the bottom-left pixel; reads outside the texture clamp to its edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Row by row from the bottom-left; a block outside the texture logs an error and gives
    // nothing (GetPixels) or changes nothing (SetPixels), as does a colour count that does not
    // match the block.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    // Every pixel, rows from the bottom; empty until one is written.
    const std::vector<Color>& pixelData() const { return pixels_; }
    // Marks the pixels as changed for the backend.
    void Apply() { ++updateCount_; }
    int updateCount() const { return updateCount_; }

private:
    bool InBounds(int x, int y, int w, int h, const char* what) const;
    void EnsurePixels();
    std::vector<Color> pixels_;  // empty until first written
    std::string sourcePath_;
    int updateCount_ = 0;
};

// A texture a camera draws into.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24);
    int depth() const { return depth_; }
    bool Create() { created_ = true; return true; }
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }

private:
    int depth_;
    bool created_ = false;
};

// A rectangle of a texture (atlas) with a pivot, drawn at pixelsPerUnit pixels per world unit.
class Sprite {
public:
    // rect in texture pixels; pivot normalised within the rect ((0.5, 0.5) = centre). A missing
    // texture or a rect outside the texture logs an error and gives null.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    std::string name;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // In pixels from the rect's bottom-left corner.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Local bounds in world units around the pivot (flat: zero depth).
    Bounds bounds() const;

private:
    Sprite() = default;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
