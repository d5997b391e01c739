#pragma once
// The frame number that input edges and virtual button reads compare against. It is the world's
// rendered-frame counter by default; tests swap in their own counter to set frames explicitly.

#include <functional>

namespace engine::input {

int CurrentFrame();

// An empty function restores the default (the world's frame counter).
void SetFrameSource(std::function<int()> source);

}  // namespace engine::input
