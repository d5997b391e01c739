#pragma once
// The GL backend's objects made and deleted through one place, so that what the backend holds on
// the GPU side (objects by kind, and the bytes their storage takes) can be read back: a render
// target made again must free the one it replaces, and a quality change must not leave the old
// level's images behind. One GL context per process, so the ledger is the process's.

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/render/gl/GlBackend.h"

namespace engine::render_internal::ledger {

enum class Kind { Texture, Buffer, Framebuffer, Renderbuffer, VertexArray };

// A new object of the kind (glGen*).
GLuint Make(Kind kind);
// Deletes the object and sets the name to 0; 0 is left alone.
void Release(Kind kind, GLuint& name);
// The bytes the object's storage now takes (replaces what was said before).
void SetBytes(Kind kind, GLuint name, std::int64_t bytes);

// Bytes of a w x h image of that many bytes a texel (or sample), with its mipmap chain.
std::int64_t ImageBytes(int width, int height, int bytesPerTexel, bool mipmaps = false);

GpuMemory Totals();
// Objects made since the process started.
std::int64_t Made();

}  // namespace engine::render_internal::ledger
