#pragma once
// The camera kit's shared helpers: angle and vector math, interpolation weights, object and
// renderer operations, the camera rig root and its on-demand children, the debug ring mesh and
// debug spheres, the cursor lock, the settings widgets of the live configuration window and a
// stopwatch table. Angles are radians unless said otherwise.

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Gui.h"

namespace engine {
class Mesh;
}

namespace Game::Kit {

using engine::Vector2;
using engine::Vector3;

class Math {
public:
    // rotX: heading from +z toward +x; rotZ: elevation.
    static void ToSpherical(const Vector3& dir, float& rotX, float& rotZ);
    static void ToCartesian(float rotX, float rotZ, Vector3& dir);
    // (v.x, 0, v.z) normalised; zero stays zero.
    static Vector3 VectorXZ(const Vector3& v);
    // Removes roll: the look rotation of rot's forward with world up.
    static void CorrectRotationUp(engine::Quaternion& rot);
    // One wrap step into [-pi, pi].
    static void ToPIRange(float& angle);
    static float NormalizeValueInRange(float a, float min, float max);
    static float DeNormalizeValueInRange(float a, float min, float max);
    static bool IsInRange(float a, float min, float max) { return min <= a && a <= max; }
    static float Sqr(float x) { return x * x; }
    static float ExpN(float x, float n);
    static float ConvergeToValue(float target, float val, float timeRel, float speedPerSec);
    // The critically damped follow with a speed limit (the kit's own; the camera's damped step
    // without a limit is DampedStep).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float dt);
    // Right-bottom, right-top, left-top, left-bottom corners of the near plane.
    static std::array<Vector3, 4> GetNearPlanePoints(const engine::Camera& camera);
    static Vector3 Intersection3Planes(const engine::Plane& p0, const engine::Plane& p1, const engine::Plane& p2);
    template <class T>
    static void Swap(T& a, T& b) {
        T t = std::move(a);
        a = std::move(b);
        b = std::move(t);
    }
};

// Blends a·(1 − w) + b·w; t is never clamped.
class Interpolation {
public:
    static float Lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
    static float LerpS(float a, float b, float t) { return Blend(a, b, WeightS(t)); }
    static Vector2 LerpS(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS(t)); }
    static Vector3 LerpS(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS(t)); }
    static float LerpS2(float a, float b, float t) { return Blend(a, b, WeightS2(t)); }
    static Vector2 LerpS2(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS2(t)); }
    static Vector3 LerpS2(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS2(t)); }
    static float LerpS3(float a, float b, float t) { return Blend(a, b, WeightS3(t)); }
    static Vector2 LerpS3(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS3(t)); }
    static Vector3 LerpS3(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS3(t)); }
    static float LerpExpN(float a, float b, float t, float n) { return Blend(a, b, Math::ExpN(t, n)); }
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float Cubic(float y0, float y1, float y2, float y3, float mu);
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);

    static float WeightS(float t) { return 3 * t * t - 2 * t * t * t; }
    static float WeightS2(float t) { return t + t * t - t * t * t; }
    static float WeightS3(float t) { return 1 - t - t * t + t * t * t; }

private:
    template <class V>
    static V Blend(const V& a, const V& b, float w) {
        return a * (1 - w) + b * w;
    }
};

// Object operations of the kit; a missing object is ignored (or reads false).
class Debug {
public:
    // False: logs "Assert! " + message and asks for a pause of the running game.
    static void Assert(bool condition, const std::string& message);
    static void Log(const std::string& text);
    static void ClearLog() {}
    static bool IsActive(const engine::GameObject* obj);
    static void SetActive(engine::GameObject* obj, bool status);
    static void SetActiveRecursively(engine::GameObject* obj, bool status);
    static void SetVisible(engine::GameObject* obj, bool status, bool includeInactive);
    static void EnableCollider(engine::GameObject* obj, bool status);
    static void Destroy(engine::GameObject* obj, bool allowDestroyingAssets = false);
    static Vector3 GetCentroid(const engine::GameObject* obj);
    // The pause an assert asks for; the development tools may read and clear it.
    static bool& pauseRequested();
};

// The same object operations, and the cursor calls.
class Compatibility : public Debug {
public:
    static void SetCursorVisible(bool status);
    static void LockCursor(bool) {}
    static bool IsCursorLocked();
};

// The camera rig root and the kit's singletons under it.
class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";
    static engine::GameObject* GetCameraRoot();
    // The first T on the root or its children, else a new child `name` with a new T.
    template <class T>
    static T* CreateInstance(const std::string& name) {
        engine::GameObject* root = GetCameraRoot();
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
        auto* child = engine::GameObject::Create(name, root->transform());
        return child->AddComponent<T>();
    }

private:
    static inline engine::Ptr<engine::GameObject> cameraRoot;
};

// The ring of the camera dead zone's debug display.
class RingPrimitive {
public:
    static engine::GameObject* Create(float radiusA, float radiusB, float thickness, int segments, engine::Color color);
    static void Generate(engine::GameObject* obj, float radiusA, float radiusB, float thickness, int segments);
    static void GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments);
};

// Timed debug spheres, 20 at most.
class DebugDraw : public engine::Behaviour {
public:
    static constexpr int MaxObjects = 20;
    struct DbgObject {
        engine::Ptr<engine::GameObject> obj;
        int timer = 0;
    };
    static inline bool Enabled = true;

    // The registered one, else made under the rig root as "DebugDraw".
    static DebugDraw* Instance();
    // A sphere of diameter `scale` at `pos` for `time` frames.
    static void Sphere(const Vector3& pos, float scale, engine::Color color, int time);

    const std::array<DbgObject, MaxObjects>& objects() const { return dbgObjects; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Show(DbgObject& record, const Vector3& pos, float scale, engine::Color color, int time);
    static inline engine::SceneSingleton<DebugDraw> instance{{engine::WhenMissing::ReturnNull}};
    engine::Ptr<engine::GameObject> debugRoot;
    std::array<DbgObject, MaxObjects> dbgObjects;
};

// The kit's cursor lock: each frame applies the wish, then the lock and unlock keys.
class CursorLocking : public engine::Behaviour {
public:
    bool LockCursor = false;
    engine::KeyCode LockKey = engine::KeyCode::None;
    engine::KeyCode UnlockKey = engine::KeyCode::None;
    // The platform's lock, refreshed each frame.
    static inline bool IsLocked = false;

    static CursorLocking* Instance() { return instance.Get(); }
    static void Lock();
    static void Unlock();

protected:
    void Awake() override { instance.Register(this); }
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<CursorLocking> instance{{engine::WhenMissing::ReturnNull}};
};

// One-row settings widgets of the live configuration window; each returns whether the value
// changed.
class GUIUtils {
public:
    static inline float labelMaxWidth = 130;
    static bool SliderEdit(const std::string& label, float min, float max, float& value);
    static bool SliderEdit(const std::string& label, int min, int max, int& value);
    static bool Toggle(const std::string& label, bool& value);
    static bool String(const std::string& label, std::string& input);
    static bool Vector2(const std::string& label, engine::Vector2& input);
    static bool Vector3(const std::string& label, engine::Vector3& input);
    static bool Selection(const std::string&, const std::vector<std::string>&, int&) { return false; }
    template <class E>
    static void EnumSelection(const std::string&, E, bool& changed) {
        changed = false;
    }
    static void Separator(const std::string& label, float height);
    // The text of a number field, and its reading back (false when it is not a number).
    static std::string FloatText(float v);
    static bool ParseFloat(const std::string& text, float& out);
};

// A drop-down list.
class Popup {
public:
    static const int popupListHash;
    static bool List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                     const std::vector<std::string>& list, const engine::GUIStyle& listStyle,
                     const std::function<void()>& callBack);
    static bool List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                     const std::vector<std::string>& list, const engine::GUIStyle& buttonStyle,
                     const engine::GUIStyle& boxStyle, const engine::GUIStyle& listStyle,
                     const std::function<void()>& callBack);
};

// Stopwatches by key.
class Profiler {
public:
    static void Start(const std::string& key);
    static void Stop(const std::string& key);
    // "<key> <ms> [ms] | <us> [us]" per key, in key order.
    static std::vector<std::string> GetResults();
    static void Clear() { timeSegments().clear(); }

private:
    struct Stopwatch {
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::duration elapsed{0};
        bool running = false;
    };
    static std::map<std::string, Stopwatch>& timeSegments();
};

}  // namespace Game::Kit
