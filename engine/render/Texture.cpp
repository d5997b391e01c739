/*
 * Holds texture pixels in CPU memory and cuts sprites out of textures. A Texture2D's pixel store
 * stays empty until the first write, when EnsurePixels fills it with clear, and readers treat an
 * empty store as clear. Pixel (x, y) sits at y * width + x, and block calls pass InBounds before
 * touching the store. Writes do not raise the update count, so Apply has to follow them for the
 * backend to upload the change.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>


#include "engine/base/Log.h"

namespace engine {

namespace {
// A minimum of 1 keeps the edge clamp in GetPixel valid, since width - 1 never drops below 0.
int CheckedSize(int v, const char* what) {
    if (v >= 1) return v;
    Debug::LogError("{0}: size {1} is not positive; using 1", what, v);
    return 1;
}
}  // namespace

namespace {
// Atomic, so textures made on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height) : width_(width), height_(height), id_(g_nextTextureId++) {}

Texture2D::Texture2D(int width, int height)
    : Texture(CheckedSize(width, "Texture2D"), CheckedSize(height, "Texture2D")) {}

// The file is not opened here: the size is the caller's word, and the pixel store stays empty.
std::shared_ptr<Texture2D> Texture2D::FromFile(std::string path, int width, int height) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->sourcePath_ = std::move(path);
    return t;
}

bool Texture2D::InBounds(int x, int y, int w, int h, const char* what) const {
    // A block may touch the far edge or be empty. In a texture 8 wide, x = 4 with w = 4 passes,
    // while x = 6 with w = 4 reaches 10 and fails.
    if (x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_) return true;
    Debug::LogError("Texture2D.{0}: block ({1}, {2}, {3}, {4}) is outside the {5} x {6} texture",
                    what, x, y, w, h, width_, height_);
    return false;
}

void Texture2D::EnsurePixels() {
    // Does nothing once pixels exist, so each writer can call it first without losing earlier
    // writes.
    if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, Color::clear());
}

Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;  // as drawing would: ignored
    EnsurePixels();
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    if (!InBounds(x, y, w, h, "GetPixels")) return {};
    std::vector<Color> out(static_cast<std::size_t>(w) * h, Color::clear());
    // An unwritten texture still gives w * h clear colours; only a refused block gives an empty
    // list.
    if (pixels_.empty()) return out;
    // Rows lie width_ apart in the texture but w apart in the result, so they are copied one by
    // one. In a texture 8 wide, a block at (2, 1) starts at index 10.
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * width_ + x, w,
                    out.begin() + static_cast<std::ptrdiff_t>(row) * w);
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    if (!InBounds(x, y, w, h, "SetPixels")) return;
    // Checked before EnsurePixels, so a refused call does not fill an unwritten texture.
    if (colors.size() != static_cast<std::size_t>(w) * h) {
        Debug::LogError("Texture2D.SetPixels: {0} colours given for a {1} x {2} block", colors.size(), w, h);
        return;
    }
    EnsurePixels();
    for (int row = 0; row < h; ++row)
        std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(row) * w, w,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * width_ + x);
}

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture(CheckedSize(width, "RenderTexture"), CheckedSize(height, "RenderTexture")), depth_(depth) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Debug::LogError("Sprite.Create: no texture given");
        return nullptr;
    }
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Debug::LogError("Sprite.Create: rect ({0}, {1}, {2}, {3}) is outside the {4} x {5} texture",
                        rect.x, rect.y, rect.width, rect.height, texture->width(), texture->height());
        return nullptr;
    }
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(pixelsPerUnit > 0)) {
        Debug::LogError("Sprite.Create: pixelsPerUnit {0} is not positive; using 100", pixelsPerUnit);
        pixelsPerUnit = 100.0f;
    }
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    // Read through texture_ because the parameter has been moved from. Later renames of the
    // texture do not reach the sprite.
    s->name = s->texture_->name;
    return s;
}

Bounds Sprite::bounds() const {
    Vector3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0};
    // The pivot is the local origin, so the centre is offset from it: a 200 x 100 rect at 100
    // pixels per unit with pivot (0, 0) is 2 x 1 units centred on (1, 0.5).
    Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0};
    return Bounds(center, size);
}

}  // namespace engine
