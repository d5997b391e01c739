/*
 * Creates and deletes GL objects by kind while keeping a tally of the live ones and of the bytes
 * their storage takes. The counts hold only for objects that come from Make and go through
 * Release; SetBytes records a size in between. One process-wide state backs it all, and Totals
 * copies it out.
 */
#include "engine/render/internal/GlLedger.h"

#include <unordered_map>

namespace engine::render_internal::ledger {

namespace {

struct State {
    int live[5] = {};
    // Bytes by object, the kind in the top bits of the key (names of different kinds overlap).
    std::unordered_map<std::uint64_t, std::int64_t> bytes;
    std::int64_t total = 0;
    std::int64_t made = 0;
};

State& Get() {
    static State s;
    return s;
}

// A kind of value 1 with name 7 gives 0x100000007, so two objects named 7 of different kinds keep
// separate entries.
std::uint64_t Key(Kind kind, GLuint name) { return (static_cast<std::uint64_t>(kind) << 32) | name; }

}  // namespace

GLuint Make(Kind kind) {
    GLuint name = 0;
    switch (kind) {
        case Kind::Texture: glGenTextures(1, &name); break;
        case Kind::Buffer: glGenBuffers(1, &name); break;
        case Kind::Framebuffer: glGenFramebuffers(1, &name); break;
        case Kind::Renderbuffer: glGenRenderbuffers(1, &name); break;
        case Kind::VertexArray: glGenVertexArrays(1, &name); break;
    }
    if (name) {
        ++Get().live[static_cast<int>(kind)];
        ++Get().made;
    }
    return name;
}

void Release(Kind kind, GLuint& name) {
    if (!name) return;
    switch (kind) {
        case Kind::Texture: glDeleteTextures(1, &name); break;
        case Kind::Buffer: glDeleteBuffers(1, &name); break;
        case Kind::Framebuffer: glDeleteFramebuffers(1, &name); break;
        case Kind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case Kind::VertexArray: glDeleteVertexArrays(1, &name); break;
    }
    State& s = Get();
    --s.live[static_cast<int>(kind)];
    // Has to run before the name is zeroed, as the key is made from it; an object never given a
    // size has no entry.
    if (auto it = s.bytes.find(Key(kind, name)); it != s.bytes.end()) {
        s.total -= it->second;
        s.bytes.erase(it);
    }
    name = 0;
}

void SetBytes(Kind kind, GLuint name, std::int64_t bytes) {
    if (!name) return;
    State& s = Get();
    std::int64_t& b = s.bytes[Key(kind, name)];
    // Only the change is added: going from 1000 to 400 bytes moves the total by -600. A new entry
    // starts at 0.
    s.total += bytes - b;
    b = bytes;
}

std::int64_t ImageBytes(int width, int height, int bytesPerTexel, bool mipmaps) {
    std::int64_t sum = 0;
    // Each side halves until it reaches 1: 4x2 at 4 bytes with mipmaps is 32 + 8 + 4 = 44, without
    // them 32.
    for (int w = width, h = height;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        sum += static_cast<std::int64_t>(w) * h * bytesPerTexel;
        if (!mipmaps || (w == 1 && h == 1)) break;
    }
    return sum;
}

std::int64_t Made() { return Get().made; }

GpuMemory Totals() {
    const State& s = Get();
    GpuMemory m;
    m.textures = s.live[static_cast<int>(Kind::Texture)];
    m.buffers = s.live[static_cast<int>(Kind::Buffer)];
    m.framebuffers = s.live[static_cast<int>(Kind::Framebuffer)];
    m.renderbuffers = s.live[static_cast<int>(Kind::Renderbuffer)];
    m.vertexArrays = s.live[static_cast<int>(Kind::VertexArray)];
    m.bytes = s.total;
    return m;
}

}  // namespace engine::render_internal::ledger
