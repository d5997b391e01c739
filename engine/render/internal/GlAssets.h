#pragma once
// GPU copies of the render state's assets: meshes (vertex and index buffers in a vertex array),
// textures (engine textures, image files by path, the font atlas) and the targets cameras draw
// into. Each is uploaded on first use and again when its data changes (mesh version, texture
// update count, atlas version); entries nobody drew for a while are released.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
class RenderTexture;
class Texture;
}  // namespace engine

namespace engine::render_internal {

// Interleaved mesh vertex: position, normal, uv, colour (bytes).
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// A mesh's vertices as the GPU takes them (normals made from the faces when it has none).
std::vector<MeshVertex> VerticesOf(const Mesh& mesh);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int version = -1;
    int lastUsed = 0;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    int lastUsed = 0;
};

class Assets {
public:
    Assets();
    ~Assets();
    void BeginFrame(int frame) { frame_ = frame; }
    // Releases what was not used for a few seconds of frames.
    void Collect();

    // Null for a mesh without triangles.
    GpuMesh* MeshFor(const Mesh& mesh);
    // Never 0: a missing or unreadable texture draws white (and is reported once).
    GLuint TextureFor(const Texture* texture);
    GLuint TextureForPath(const std::string& resourcePath);
    GLuint FontAtlas();
    GLuint White() const { return white_; }
    // The framebuffer a camera draws into.
    GpuTarget* TargetFor(const RenderTexture& rt);
    // Frees the render texture's framebuffer now (one about to be replaced by another).
    void Release(const RenderTexture& rt);

private:
    struct GpuTexture {
        GLuint id = 0;
        int version = -1;
        int lastUsed = 0;
    };
    GLuint LoadFile(const std::string& file, bool repeat, int filter);
    void Release(GpuMesh& m);
    void Release(GpuTarget& t);
    void Release(GpuTexture& t);

    int frame_ = 0;
    GLuint white_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_map<std::string, GpuTexture> files_;
    std::unordered_map<std::uint64_t, GpuTarget> targets_;
    GpuTexture font_;
};

}  // namespace engine::render_internal
