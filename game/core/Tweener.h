#pragma once
// Moves or turns a transform over a fixed time and reports the end: the scene's one tweener,
// made on first use as the object "Tweener" (and made again in the next scene, since it goes with
// its own). Tweens are stepped once per physics step, so a tween on a body keeps pace with the
// body's own motion. Two tweens on one transform both run; the later one's write wins each step.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Time.h"

namespace Game {

class Tweener : public engine::Behaviour {
public:
    using OnFinish = std::function<void()>;

    class Tween {
    public:
        virtual ~Tween() = default;
        engine::Ptr<engine::Transform> Transform;
        float Time = 0;     // duration
        float Timeout = 0;  // elapsed
        OnFinish callback;
        // One step: the time advances and the transform takes the value at the new fraction
        // (clamped to [0, 1]); the callback runs once the duration is reached.
        virtual void Update();
        // By the engine's time rule: summed steps may fall a hair short of the duration.
        bool Finished() const { return engine::TimeReached(Timeout, Time); }

    protected:
        virtual void Apply(engine::Transform& transform, float fraction) = 0;
    };

    class TweenPos : public Tween {
    public:
        engine::Vector3 TargetPos{0};
        engine::Vector3 StartPos{0};

    protected:
        void Apply(engine::Transform& transform, float fraction) override;
    };

    class TweenRot : public Tween {
    public:
        engine::Quaternion TargetRot = engine::Quat::Identity();
        engine::Quaternion StartRot = engine::Quat::Identity();

    protected:
        void Apply(engine::Transform& transform, float fraction) override;
    };

    // The scene's tweener, made when there is none.
    static Tweener* Instance() { return instance.Get(); }

    // From the transform's position (rotation) now to the target in `time` seconds.
    void MoveTo(engine::Transform* transform, const engine::Vector3& targetPosition, float time, OnFinish onFinish = {});
    void RotateTo(engine::Transform* transform, const engine::Quaternion& targetRotation, float time,
                  OnFinish onFinish = {});

    std::vector<std::unique_ptr<Tween>> tweens;
    // The tweens done in the current pass; removed once every tween has had its step.
    std::vector<Tween*> finishedTweens;

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    static inline engine::SceneSingleton<Tweener> instance{
        {.missing = engine::WhenMissing::Create, .objectName = "Tweener"}};
};

}  // namespace Game
