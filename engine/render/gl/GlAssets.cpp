/*
 * Holds the GL copies of meshes, textures, image files, the font atlas and render targets, each
 * made the first time it is asked for. Meshes, textures and targets are found by the source
 * object's id, image files by path. A lookup compares the stored version or size with the source
 * and uploads again only when they differ. A texture that cannot be supplied is replaced by one
 * shared white texel, so callers can bind the result without a check. Collect frees meshes,
 * textures and targets that have gone unused, by the frame number their last lookup stored; file
 * images and the font atlas stay until destruction.
 */
#include "engine/render/internal/GlAssets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/GlLedger.h"
#include "engine/render/internal/ImageFile.h"
#include "engine/ui/Font.h"

namespace engine::render_internal {

namespace {

using ledger::Kind;

// Entries unused for this many frames go.
constexpr int kKeepFrames = 300;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Works on whatever is bound to GL_TEXTURE_2D, and must follow the upload of level 0 when mipmaps
// are wanted, because the chain is generated from that level.
void Parameters(bool repeat, int filter, bool mipmaps) {
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter is chosen only when a chain will exist; without one GL treats the texture as
    // incomplete. So filter 2 gives trilinear with mipmaps and plain GL_LINEAR without.
    GLint min = filter == 0 ? GL_NEAREST : !mipmaps ? GL_LINEAR : filter == 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (mipmaps && filter != 0) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace

Assets::Assets() {
    white_ = ledger::Make(Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    ledger::SetBytes(Kind::Texture, white_, 4);
    Parameters(true, 0, false);
}

void Assets::Release(GpuMesh& m) {
    ledger::Release(Kind::VertexArray, m.vao);
    ledger::Release(Kind::Buffer, m.vbo);
    ledger::Release(Kind::Buffer, m.ibo);
}

void Assets::Release(GpuTarget& t) {
    ledger::Release(Kind::Framebuffer, t.fbo);
    ledger::Release(Kind::Texture, t.color);
    ledger::Release(Kind::Renderbuffer, t.depth);
}

void Assets::Release(GpuTexture& t) {
    // Entries whose file could not be read share white_, so freeing it here would take it from the
    // others.
    if (t.id != white_) ledger::Release(Kind::Texture, t.id);
    t.id = 0;
}

// Frees the target at once instead of waiting for Collect; a render texture that never had one is
// ignored. If it is drawn again, TargetFor makes a new target.
void Assets::Release(const RenderTexture& rt) {
    auto it = targets_.find(rt.id());
    if (it == targets_.end()) return;
    Release(it->second);
    targets_.erase(it);
}

Assets::~Assets() {
    for (auto& [id, m] : meshes_) Release(m);
    for (auto& [id, t] : textures_) Release(t);
    for (auto& [id, t] : files_) Release(t);
    for (auto& [id, t] : targets_) Release(t);
    Release(font_);
    // Goes last, since releasing the texture entries above compares their ids with white_.
    ledger::Release(Kind::Texture, white_);
}

void Assets::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // An entry last used in frame 100 survives at frame 400 (300 is not more than 300). With
        // Render collecting at multiples of 60, it goes at frame 420.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // A target's picture exists only in GL, so unlike a mesh or texture it is not rebuilt from its
    // source: the next TargetFor allocates empty storage.
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// Interleaves the mesh's separate arrays into one record per vertex. Missing texture coordinates
// become 0 and missing colours white, so short or empty arrays are accepted.
std::vector<MeshVertex> VerticesOf(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    std::vector<Vector3> normals = mesh.normals();
    if (normals.size() != v.size()) {
        // Without normals of its own the mesh is lit by its faces.
        Mesh copy(mesh);
        // Done on a copy because the caller's mesh is const and must keep its own data.
        copy.RecalculateNormals();
        normals = copy.normals();
    }
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    std::vector<MeshVertex> data(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        MeshVertex& d = data[i];
        d.position[0] = v[i].x, d.position[1] = v[i].y, d.position[2] = v[i].z;
        d.normal[0] = normals[i].x, d.normal[1] = normals[i].y, d.normal[2] = normals[i].z;
        d.uv[0] = i < uv.size() ? uv[i].x : 0, d.uv[1] = i < uv.size() ? uv[i].y : 0;
        Color c = i < col.size() ? col[i] : Color::white();
        d.color[0] = Byte(c.r), d.color[1] = Byte(c.g), d.color[2] = Byte(c.b), d.color[3] = Byte(c.a);
    }
    return data;
}

// Returns null for a mesh with no vertices or triangles, before any entry is made; callers skip
// the draw. The pointer refers to the cache entry, so it must not be kept past a Collect that
// erases it.
GpuMesh* Assets::MeshFor(const Mesh& mesh) {
    if (mesh.triangles().empty() || mesh.vertices().empty()) return nullptr;
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    if (g.version == mesh.version()) return &g;
    if (!g.vao) {
        g.vao = ledger::Make(Kind::VertexArray);
        g.vbo = ledger::Make(Kind::Buffer);
        g.ibo = ledger::Make(Kind::Buffer);
    }
    std::vector<MeshVertex> data = VerticesOf(mesh);
    std::vector<GLuint> idx(mesh.triangles().begin(), mesh.triangles().end());
    // The vertex array is bound first because it records the element buffer binding and the
    // attribute pointers set below. Locations 0 to 3 belong to the mesh; DrawInstanced adds 4 to
    // 10 for the instances on the same vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(MeshVertex)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
    ledger::SetBytes(Kind::Buffer, g.vbo, static_cast<std::int64_t>(data.size() * sizeof(MeshVertex)));
    ledger::SetBytes(Kind::Buffer, g.ibo, static_cast<std::int64_t>(idx.size() * sizeof(GLuint)));
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised, so a stored byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Unbound so that a later element buffer binding does not alter this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.version = mesh.version();
    return &g;
}

// Returns 0 after a warning when decoding fails; the callers substitute white_.
GLuint Assets::LoadFile(const std::string& file, bool repeat, int filter) {
    std::string error;
    std::optional<DecodedImage> image = DecodeImageFile(file, error);
    if (!image) {
        Debug::LogWarning("GL: the image \"{0}\" could not be read ({1}); drawn white", file, error);
        return 0;
    }
    GLuint id = ledger::Make(Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
    // The last argument is true exactly when Parameters builds a mipmap chain, which it skips for
    // filter 0.
    ledger::SetBytes(Kind::Texture, id, ledger::ImageBytes(image->width, image->height, 4, filter != 0));
    Parameters(repeat, filter, true);
    return id;
}

GLuint Assets::TextureFor(const Texture* texture) {
    if (!texture) return white_;
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        GpuTarget* t = TargetFor(*rt);
        return t && t->color ? t->color : white_;
    }
    auto* t2 = dynamic_cast<const Texture2D*>(texture);
    if (!t2) return white_;
    GpuTexture& g = textures_[texture->id()];
    g.lastUsed = frame_;
    // Wrap and filter modes are applied only past this point, together with an upload.
    if (g.id && g.version == t2->updateCount()) return g.id;
    const bool repeat = texture->wrapMode == TextureWrapMode::Repeat;
    const int filter = static_cast<int>(texture->filterMode);
    // A texture that names a file and holds no pixels of its own is filled straight from that
    // file.
    if (!t2->sourcePath().empty() && t2->pixelData().empty()) {
        if (!g.id) g.id = LoadFile(t2->sourcePath(), repeat, filter);
        g.version = t2->updateCount();
        if (!g.id) g.id = white_;  // reported once; kept so it is not read again
        return g.id;
    }
    // An entry that fell back to white_ gets a name of its own here; uploading into the shared one
    // would change every user of white.
    if (!g.id || g.id == white_) g.id = ledger::Make(Kind::Texture);
    const int w = t2->width(), h = t2->height();
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    const auto& colors = t2->pixelData();
    // Stops at the shorter of the two arrays. For a 2 x 2 texture px has 16 bytes, so a fifth
    // colour (4 * 4 + 3 = 19) is ignored, while missing colours stay transparent black.
    for (std::size_t i = 0; i < colors.size() && i * 4 + 3 < px.size(); ++i) {
        px[i * 4 + 0] = Byte(colors[i].r);
        px[i * 4 + 1] = Byte(colors[i].g);
        px[i * 4 + 2] = Byte(colors[i].b);
        px[i * 4 + 3] = Byte(colors[i].a);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    ledger::SetBytes(Kind::Texture, g.id, ledger::ImageBytes(w, h, 4, filter != 0));
    Parameters(repeat, filter, true);
    g.version = t2->updateCount();
    return g.id;
}

GLuint Assets::TextureForPath(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.id ? it->second.id : white_;
    GpuTexture g;
    if (auto asset = Resources::LoadSprite(path)) g.id = LoadFile(asset->path, false, 1);
    // Stored even when loading failed, with id 0, so the path is not looked up and reported again
    // on each draw.
    files_.emplace(path, g);
    return g.id ? g.id : white_;
}

GLuint Assets::FontAtlas() {
    engine::FontAtlas& atlas = engine::FontAtlas::Shared();
    if (!font_.id) font_.id = ledger::Make(Kind::Texture);
    if (font_.version != atlas.version()) {
        glBindTexture(GL_TEXTURE_2D, font_.id);
        // Rows hold one byte per pixel; under GL's default alignment of 4, a width of 30 would be
        // read as rows of 32 and skew the glyphs.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!atlas.pixels().empty())
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.pixels().data());
        ledger::SetBytes(Kind::Texture, font_.id, ledger::ImageBytes(atlas.width(), atlas.height(), 1));
        Parameters(false, 1, false);
        font_.version = atlas.version();
    }
    return font_.id;
}

// Keeps the GL names across a size change and only reallocates their storage, losing the picture.
// Making or resizing leaves framebuffer 0 bound, so callers bind the framebuffer they need
// afterwards.
GpuTarget* Assets::TargetFor(const RenderTexture& rt) {
    GpuTarget& t = targets_[rt.id()];
    t.lastUsed = frame_;
    if (t.fbo && t.width == rt.width() && t.height == rt.height()) return &t;
    if (!t.fbo) {
        t.fbo = ledger::Make(Kind::Framebuffer);
        t.color = ledger::Make(Kind::Texture);
        t.depth = ledger::Make(Kind::Renderbuffer);
    }
    t.width = rt.width();
    t.height = rt.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ledger::SetBytes(Kind::Texture, t.color, ledger::ImageBytes(t.width, t.height, 4));
    // No mipmaps: the picture changes with each draw into it, and a chain would have to be
    // generated again each time.
    Parameters(rt.wrapMode == TextureWrapMode::Repeat, static_cast<int>(rt.filterMode), false);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Float depth: a perspective camera draws reversed depth into it (see GlShaders.h).
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, t.width, t.height);
    ledger::SetBytes(Kind::Renderbuffer, t.depth, ledger::ImageBytes(t.width, t.height, 4));
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // An incomplete framebuffer is only logged; the target is still returned, and later lookups at
    // this size do not repeat the check.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("GL: the render texture \"{0}\" cannot be drawn into", rt.name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return &t;
}

}  // namespace engine::render_internal
