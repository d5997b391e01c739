// A touch-control layout as the camera kit reads it from its layout file: any text in the file.
//
// Holds: nothing throws or crashes; a layout that is refused leaves the controls as they were;
// one that is taken is written back and read again to the same layout, and a frame with a finger
// on the screen runs over its controls.

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/TouchControls.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::shared_ptr<engine::ScriptedInput> fingers;

Game::MobileControls* Host() {
    static Game::MobileControls* host = [] {
        fingers = std::make_shared<engine::ScriptedInput>();
        engine::Input::SetSource(fingers);
        engine::SceneManager::Register("FuzzTouchLayout", 95, [](engine::Scene&) {
            engine::GameObject::Create("CameraInput")->AddComponent<Game::InputManager>();
            engine::GameObject::Create("MobileControls")->AddComponent<Game::MobileControls>();
        });
        engine::SceneManager::LoadScene("FuzzTouchLayout");
        engine::World::Current().Step(0.02f);
        return Game::MobileControls::Registered();
    }();
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    Game::MobileControls* host = Host();
    fuzz::Require(host != nullptr, "the scene has no touch-control host");
    host->LoadLayout(Game::MobileControls::Layout::Empty);
    host->CreateMasterControl("Horizontal", "Vertical", Game::ControlType::Stick, Game::ControlSide::Left);
    const std::string before = engine::PrintJson(host->Serialize());
    engine::Resources::RegisterText("Config/MobileLayouts/RTSLayout", std::string(fuzz::Text(data, size)));
    const bool taken = host->LoadLayout(Game::MobileControls::Layout::RTS);
    const std::string now = engine::PrintJson(host->Serialize());
    if (!taken) {
        fuzz::Require(now == before, "a refused layout changed the controls");
        return 0;
    }
    // Written back and read again: the same layout.
    const engine::Json written = host->Serialize();
    fuzz::Require(host->Deserialize(written), "a layout the kit wrote is refused when read again");
    fuzz::Require(engine::PrintJson(host->Serialize()) == now, "a layout read again differs from the one written");
    // A finger down, moved and lifted over the controls.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    fingers->TouchBegin(0, {w * 0.25f, h * 0.5f});
    engine::World::Current().Step(0.02f);
    fingers->TouchMove(0, {w * 0.75f, h * 0.25f});
    engine::World::Current().Step(0.02f);
    fingers->TouchEnd(0);
    engine::World::Current().Step(0.02f);
    return 0;
}
