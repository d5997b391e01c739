#include "content/TrafficLightsContent.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraCollision.h"
#include "game/core/StashManager.h"
#include "game/npc_traffic/TrafficLight.h"

namespace content {

using engine::GameObject;
using engine::Vector3;
using Game::Traffic::TrafficLight;
using Color = TrafficLight::TrafficLightColor;

namespace {

// The corner posts of each junction, by junction index and corner (sx, sz as bits 1 and 2).
using Corners = std::array<GameObject*, 4>;

int CornerOf(float sx, float sz) { return (sx > 0 ? 1 : 0) | (sz > 0 ? 2 : 0); }

std::map<int, Corners> PostsByJunction(const city::Layout& layout, const city::BuiltCity& built) {
    std::map<int, Corners> out;
    engine::Transform* found = built.root ? built.root->transform()->Find("Props") : nullptr;
    if (!found) return out;
    GameObject* props = found->gameObject();
    const float reach = city::RoadHalfWidth + 3;
    for (int c = 0; c < props->transform()->childCount(); ++c) {
        GameObject* post = props->transform()->GetChild(c)->gameObject();
        if (post->name() != "TrafficLightPost") continue;
        const Vector3 p = post->transform()->position();
        for (std::size_t k = 0; k < layout.junctions.size(); ++k) {
            const Vector3 j = layout.junctions[k].position;
            const float dx = p.x - j.x, dz = p.z - j.z;
            if (std::fabs(dx) > reach || std::fabs(dz) > reach) continue;
            out[static_cast<int>(k)][static_cast<std::size_t>(CornerOf(dx, dz))] = post;
            break;
        }
    }
    return out;
}

GameObject* Lamp(GameObject* post, const char* name) {
    if (!post) return nullptr;
    auto* t = post->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

// A stop-line block for traffic coming from `side` (a unit vector from the junction toward the
// street it comes along): on the lanes to the right of its way, just before the stop line.
GameObject* StopBlock(GameObject* light, const Vector3& junction, const Vector3& side) {
    using namespace city;
    const Vector3 travel = -side;
    const Vector3 right(travel.z, 0, -travel.x);
    const float along = RoadHalfWidth + CrossingWidth + 1.5f + TrafficLights::StopBlockDepth / 2;
    auto* go = GameObject::Create("StopLine", light->transform());
    go->SetLayer(Layers::TrafficPseudoObstacles);
    go->transform()->SetPosition(junction + side * along + right * LaneWidth + Vector3(0, TrafficLights::StopBlockHeight / 2, 0));
    // Unseen: the camera passes through it, as the traffic does (a hero getting out of a car on
    // the block would otherwise have the camera pulled into his head).
    go->AddComponent<Game::IgnoreCollision>();
    auto* box = go->AddComponent<engine::BoxCollider>();
    const bool acrossZ = std::fabs(side.x) > 0.5f;  // a street along x: the block spans z
    box->SetSize(acrossZ ? Vector3(TrafficLights::StopBlockDepth, TrafficLights::StopBlockHeight, 2 * LaneWidth)
                         : Vector3(2 * LaneWidth, TrafficLights::StopBlockHeight, TrafficLights::StopBlockDepth));
    return go;
}

}  // namespace

void BuildTrafficLights(const city::Layout& layout, const city::BuiltCity& built) {
    GameObject* anchors = GameObject::Find("Anchors/TrafficLights");
    if (!anchors) return;
    auto* stash = Game::StashManager::Instance();
    const auto posts = PostsByJunction(layout, built);
    // The streets meeting at each junction, as the sides they come from.
    std::map<int, std::vector<Vector3>> sides;
    for (const auto& s : layout.segments) {
        const Vector3 along = s.alongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
        sides[s.a].push_back(along);
        sides[s.b].push_back(-along);
    }
    for (std::size_t k = 0; k < layout.junctions.size(); ++k) {
        const auto& j = layout.junctions[k];
        const std::string name = "TrafficLight_" + std::to_string(j.i) + "_" + std::to_string(j.j);
        auto* anchor = anchors->transform()->Find(name);
        if (!anchor) continue;
        const auto cornerPosts = posts.find(static_cast<int>(k));
        auto* pack = GameObject::Create("TrafficLightsPack", anchor);
        // The street along x is watched from the south-west and north-east corners (the near
        // right-hand corner of each way in), the street along z from the other two; the two run
        // mirrored.
        struct Road {
            const char* name;
            bool alongX;
            std::array<int, 2> corners;
        };
        for (const Road road : {Road{"TrafficLightX", true, {CornerOf(-1, -1), CornerOf(1, 1)}},
                                Road{"TrafficLightZ", false, {CornerOf(1, -1), CornerOf(-1, 1)}}}) {
            auto* go = GameObject::Create(road.name, pack->transform());
            go->SetActive(false);
            go->transform()->SetPosition(j.position);
            auto* light = go->AddComponent<TrafficLight>();
            light->RedFirst = !road.alongX;
            light->LightAndObjects = {{Color::Red, TrafficLights::RedTime, {}},
                                      {Color::Yellow, TrafficLights::YellowTime, {}},
                                      {Color::Green, TrafficLights::GreenTime, {}}};
            if (cornerPosts != posts.end())
                for (int c : road.corners) {
                    GameObject* post = cornerPosts->second[static_cast<std::size_t>(c)];
                    const std::pair<std::size_t, const char*> lamps[] = {{0, "SignalRed"}, {1, "SignalAmber"}, {2, "SignalGreen"}};
                    for (const auto& [entry, lamp] : lamps)
                        if (GameObject* l = Lamp(post, lamp)) light->LightAndObjects[entry].Objects.emplace_back(l);
                }
            // Traffic waits at red and at amber.
            for (const Vector3& side : sides[static_cast<int>(k)]) {
                if ((std::fabs(side.x) > 0.5f) != road.alongX) continue;
                GameObject* block = StopBlock(go, j.position, side);
                light->LightAndObjects[0].Objects.emplace_back(block);
                light->LightAndObjects[1].Objects.emplace_back(block);
            }
            if (stash) stash->ObjectsToManage.emplace_back(go);
        }
    }
}

}  // namespace content
