#pragma once
// A fresh world with a 1280 x 720 screen, scripted devices and host, an empty registry, a canvas
// with an event system, and helpers to place HUD elements and drive pointers.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/bridge/Constant.h"
#include "game/ui/BackButton.h"
#include "tests/support/GameTest.h"
#include "tests/support/HostReports.h"

namespace hud_test {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using Strings = std::vector<std::string>;

class HudTest : public skyline_test::GameTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::Input::SetSource(script);
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        engine::Host::ClearPending();
        world().Get<engine::PlatformSystem>();
        Game::BackButton::BackButtonsActive = true;
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Host::SetCurrent(nullptr);
        engine::Host::ClearPending();
        GameTest::TearDown();
    }

    // A root canvas (no scaler: local units are pixels) with its event system.
    RectTransform* MakeCanvas() {
        auto* go = GameObject::Create("Canvas");
        auto* rt = go->AddComponent<RectTransform>();
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::GraphicRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        return rt;
    }

    // Anchored and pivoted at the parent's bottom-left corner: r is (x, y, w, h) inside the parent.
    static RectTransform* MakeRect(const std::string& name, engine::Transform* parent, Rect r, bool image = true) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        if (image) rt->gameObject()->AddComponent<engine::Image>();
        return rt;
    }

    // A pointer's steps, each one frame: the mouse (-1) or a finger.
    void Press(int pointer, Vector2 p) {
        if (pointer < 0) {
            script->MouseMoveTo(p);
            script->MouseDown(0);
        } else {
            script->TouchBegin(pointer, p);
        }
        Frame();
    }
    void Move(int pointer, Vector2 p) {
        if (pointer < 0) script->MouseMoveTo(p);
        else script->TouchMove(pointer, p);
        Frame();
    }
    void Lift(int pointer, Vector2 p) {
        if (pointer < 0) {
            script->MouseMoveTo(p);
            script->MouseUp(0);
        } else {
            script->TouchMove(pointer, p);
            script->TouchEnd(pointer);
        }
        Frame();
    }

    // The scene's bridge with test mode off, on the scripted device: state reports reach the host.
    Game::Constant* MakeBridge() {
        auto* go = GameObject::Create("Constant");
        go->SetActive(false);
        auto* bridge = go->AddComponent<Game::Constant>();
        bridge->isTest = false;
        bridge->RewardNode = engine::Templates::Find("RewardNode");
        go->SetActive(true);
        return bridge;
    }

    std::vector<int> StateReports() const { return skyline_test::StateReports(*host); }

    std::shared_ptr<engine::ScriptedHost> host;
};

}  // namespace hud_test
