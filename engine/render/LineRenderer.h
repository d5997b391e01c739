#pragma once
// Lines through points (ropes, lasers, zone circles) and trails left behind moving objects.

#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; fewer points drop the last ones.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 logs an error; reading one gives zero.
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points);
    const std::vector<Vector3>& GetPositions() const { return positions_; }

    bool useWorldSpace = true;  // false: points are in the object's local space
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    // The points (in world space) grown by half the widest width.
    Bounds bounds() const override;

private:
    std::vector<Vector3> positions_;
};

// Records the object's world position as it moves (a new point once it is minVertexDistance
// from the last) while emitting; points older than `time` seconds of game time fall off.
// Advanced by the render subsystem each frame while enabled on an active object.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;  // oldest first; out of range gives zero
    void Clear() { points_.clear(); }
    Bounds bounds() const override;

    // The render subsystem's step, at game time `now`.
    void Advance(double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
