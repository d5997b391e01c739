#pragma once
// A sector manager around a viewer that moves at a constant velocity in each physics step, with
// listeners that note every activated and deactivated set.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneAll.h"
#include "game/core/SectorManager.h"
#include "tests/support/Fixtures.h"

namespace sectors_test {

using engine::GameObject;
using engine::Vector3;
using Game::SectorManager;
using Sectors = std::vector<int>;

// Moves its object at a constant velocity in each physics step.
class Mover : public engine::Behaviour {
public:
    Vector3 velocity{0};
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + velocity * engine::Time::deltaTime()); }
};

class SectorCheck : public skyline_test::EngineTest {
protected:
    // The viewer is made first so that it moves before the manager checks in each step.
    SectorManager* Make(Vector3 viewerAt, Vector3 velocity = Vector3(0)) {
        viewer = GameObject::Create("Viewer");
        viewer->transform()->SetPosition(viewerAt);
        viewer->AddComponent<Mover>()->velocity = velocity;
        manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
        manager->SetViewer(viewer->transform());
        manager->AddOnActivateListener([this](const Sectors& s) { calls.emplace_back("activate", s); });
        manager->AddOnDeactivateListener([this](const Sectors& s) { calls.emplace_back("deactivate", s); });
        return manager;
    }
    void Place(Vector3 p) { viewer->transform()->SetPosition(p); }
    bool RunUntilViewerLeaves(int sector, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && manager->ViewerSector() == sector; ++i) Frame();
        return manager->ViewerSector() != sector;
    }

    GameObject* viewer = nullptr;
    SectorManager* manager = nullptr;
    std::vector<std::pair<std::string, Sectors>> calls;
};
}  // namespace sectors_test
