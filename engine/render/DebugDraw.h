#pragma once
// Debug lines and shapes. Each call is counted and kept for `duration` seconds of game time (0:
// the next drawn frame) for a drawing backend to show; headless nothing is shown.

#include "engine/base/Math.h"

namespace engine {

namespace DebugDraw {
void Line(const Vector3& from, const Vector3& to, const Color& color = Color::white(), float duration = 0,
          bool depthTest = true);
void Ray(const Vector3& start, const Vector3& direction, const Color& color = Color::white(), float duration = 0,
         bool depthTest = true);
void WireSphere(const Vector3& center, float radius, const Color& color = Color::white(), float duration = 0);
// Calls made in the current world.
int lineCount();
int rayCount();
int wireSphereCount();
}  // namespace DebugDraw

}  // namespace engine
