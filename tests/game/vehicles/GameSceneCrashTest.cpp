// The city's car against a wall at city speeds: each crash costs it health, and it takes several
// hard crashes before it starts to burn (a rifle still takes it through every smoke stage: the
// fire tests).

#include <cmath>
#include <vector>

#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::DrivableCar;
using Game::Vehicles::VehicleStatus;

class GameSceneCrash : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        SceneManager::LoadScene("Game");
        Frames(20);
    }

    // The parked car nearest the hero's start, and the nearest building wall in one of eight
    // directions from it: where the car stands square to it, 10 m off.
    struct RunUp {
        Vector3 start{0};
        Vector3 direction{0};
    };
    static bool FindWall(DrivableCar* car, RunUp& out) {
        const Vector3 from = car->transform()->position() + Vector3(0, 0.8f, 0);
        float best = 1e9f;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * Mathf::PI / 4;
            const Vector3 dir(std::sin(a), 0, std::cos(a));
            RaycastHit hit;
            if (!Physics::Raycast(from, dir, hit, 60, LayerMask(1u << content::Layers::SimpleStaticObject),
                                  QueryTriggerInteraction::Ignore))
                continue;
            // Square on: the wall faces back along the ray.
            if (Vec3::Dot(hit.normal, -dir) < 0.95f || hit.distance < 12 || hit.distance >= best) continue;
            best = hit.distance;
            out.direction = dir;
            out.start = hit.point - dir * 10.0f;
            out.start.y = car->transform()->position().y;
        }
        return best < 1e9f;
    }

    // Rams the car into the wall at `kmh` again and again, set back each time; the crashes it
    // takes before it burns (or is destroyed), at most `limit`.
    int CrashesSurvived(DrivableCar* car, const RunUp& run, float kmh, int limit) {
        auto* status = car->GetComponentInChildren<VehicleStatus>();
        auto* body = car->GetComponent<Rigidbody>();
        int crashes = 0;
        while (crashes < limit) {
            const float before = status->Health.Current;
            body->SetVelocity(Vec3::zero);
            body->SetAngularVelocity(Vec3::zero);
            car->transform()->SetPositionAndRotation(run.start, Quat::LookRotation(run.direction));
            Frame();
            // Carried at the speed up to the wall (no driver, so the speed is held here).
            for (int i = 0; i < 150; ++i) {
                const float along = Vec3::Dot(body->velocity(), run.direction);
                if (i > 0 && along < kmh / 3.6f * 0.5f) break;  // it hit
                Vector3 v = body->velocity();
                v += run.direction * (kmh / 3.6f - along);
                body->SetVelocity(v);
                Frame();
            }
            Frames(25);
            if (status->Health.Current < before) ++crashes;
            else return -1;  // never reached the wall: the set-up is wrong
            if (status->Burned() || status->IsDead()) break;
        }
        return crashes;
    }
};

TEST_F(GameSceneCrash, ACarTakesSeveralHardCrashesIntoAWallBeforeItBurns) {
    const Vector3 start = GameObject::FindWithTag("Player")->transform()->position();
    DrivableCar* car = nullptr;
    for (auto* c : FindObjectsOfType<DrivableCar>())
        if (!car || Vec3::Distance(c->transform()->position(), start) < Vec3::Distance(car->transform()->position(), start))
            car = c;
    ASSERT_NE(car, nullptr);
    RunUp run;
    ASSERT_TRUE(FindWall(car, run));
    struct Case {
        float kmh;
        int atLeast;
    };
    for (const Case& c : {Case{30, 8}, Case{50, 4}}) {
        SCOPED_TRACE(c.kmh);
        auto* status = car->GetComponentInChildren<VehicleStatus>();
        status->Repair(status->Health.Max - status->Health.Current);
        const int survived = CrashesSurvived(car, run, c.kmh, 30);
        ASSERT_GE(survived, 0) << "the car never reached the wall";
        std::printf("crashes at %.0f km/h before the car burns: %d\n", c.kmh, survived);
        EXPECT_GE(survived, c.atLeast);
    }
}

}  // namespace
}  // namespace camera_test
