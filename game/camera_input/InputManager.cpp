/*
 * Fills a fixed array of typed input slots from named axes and buttons, smooths the movement axes,
 * and switches raw queries between platform input and touch controls. On each GameUpdate the
 * manager publishes the touch flag, clears the written marks if the active preset asks for that,
 * changes preset when a different one has been requested, and lets the preset write its slots.
 * Awake must gather the presets before one can be selected, because selection only searches that
 * list. Disabling a group blocks later writes to its slots, so readers fall back to their defaults
 * once the marks are cleared.
 */
#include "game/camera_input/InputManager.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "game/camera_input/Controls.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/TouchControls.h"

namespace Game {

using engine::Vector2;
using engine::Vector3;

// --- filters ---

namespace {
template <class V>
V WeightedAverage(std::vector<V>& samples, const V& sample, float weightCoef, int numSamples, V fallback) {
    // Runs from the oldest end down, so each entry is copied before it is overwritten.
    for (int k = numSamples - 1; k > 0; --k) samples[k] = samples[k - 1];
    if (numSamples > 0) samples[0] = sample;
    V sum(0);
    float total = 0, w = 1;
    for (int k = 0; k < numSamples - 1; ++k) {
        sum += samples[k] * w;
        total += w;
        w *= weightCoef;
    }
    // A filter of one sample (or none) has nothing to average: it passes the sample through.
    return total > 0 ? sum / total : fallback;
}
}  // namespace

// A negative count becomes 0 in both the buffer size and numSamples. The two must stay equal,
// since numSamples bounds the loops that index the buffer.
InputFilter::InputFilter(int samplesCount, float weight)
    : samples(static_cast<std::size_t>(std::max(samplesCount, 0)), Vector2(0)), weightCoef(weight),
      numSamples(std::max(samplesCount, 0)) {}

void InputFilter::AddSample(const Vector2& sample) {
    value = WeightedAverage(samples, sample, weightCoef, numSamples, sample);
}

// Overwrites the whole history as well as the value, so the next average starts from v and carries
// nothing over from earlier samples.
void InputFilter::Reset(const Vector2& v) {
    for (auto& s : samples) s = v;
    value = v;
}

PositionFilter::PositionFilter(int samplesCount, float weight)
    : samples(static_cast<std::size_t>(std::max(samplesCount, 0)), Vector3(0)), weightCoef(weight),
      numSamples(std::max(samplesCount, 0)) {}

void PositionFilter::AddSample(const Vector3& sample) {
    value = WeightedAverage(samples, sample, weightCoef, numSamples, sample);
}

void PositionFilter::Reset(const Vector3& v) {
    for (auto& s : samples) s = v;
    value = v;
}

// --- presets ---

void GameInput::Awake() {
    mouseFilter = InputFilter(10, 0.5f);
    padFilter = InputFilter(10, 0.6f);
    ResetInputArray = true;
}

// A disabled slot is left exactly as it was, including a value already marked written, so
// disabling takes effect for readers only after the next ResetInputArray.
void GameInput::SetInput(InputSlots& slots, InputType type, InputValue value) {
    Input& slot = slots[static_cast<int>(type)];
    if (!slot.Enabled) return;
    slot.Value = std::move(value);
    slot.Valid = true;
}

void ThirdPersonInput::UpdateInput(InputSlots& slots) {
    namespace N = InputNames;
    Vector2 rotate(Controls::GetAxis(N::HorizontalR), Controls::GetAxis(N::VerticalR));
    SetInput(slots, InputType::Rotate, rotate);
    // The right-stick value is already in the slot, and this second write replaces it only when
    // the stick is idle and the cursor is locked. Stick input therefore wins over the mouse, and a
    // free cursor does not turn the view.
    if (engine::Vec2::SqrMagnitude(rotate) < engine::Mathf::Epsilon && Kit::CursorLocking::IsLocked)
        SetInput(slots, InputType::Rotate, Vector2(Controls::GetAxis(N::MouseX), Controls::GetAxis(N::MouseY)));
    SetInput(slots, InputType::Reset, Controls::GetButton(N::Reset));
    // The filter needs one sample per frame, zeros included, because Move fades out through its
    // history after the stick is released.
    padFilter.AddSample(Vector2(Controls::GetAxis(N::Horizontal), Controls::GetAxis(N::Vertical)));
    SetInput(slots, InputType::Move, padFilter.GetValue());
    SetInput(slots, InputType::Aim, Controls::GetButton(N::Aim));
    SetInput(slots, InputType::Fire, Controls::GetButton(N::Fire));
    SetInput(slots, InputType::Crouch, Controls::GetButton(N::Crouch));
    SetInput(slots, InputType::Walk, Controls::GetButton(N::Walk));
    SetInput(slots, InputType::Jump, Controls::GetButton(N::Jump));
    SetInput(slots, InputType::Sprint, Controls::GetButton(N::Sprint));
    SetInput(slots, InputType::MeleeArm, Controls::GetButton(N::Jab));
    SetInput(slots, InputType::MeleeFoot, Controls::GetButton(N::Cross));
    SetInput(slots, InputType::ShootRope, Controls::GetButton(N::ShootRope));
    SetInput(slots, InputType::Fly, Controls::GetButton(N::Fly));
    SetInput(slots, InputType::Action, Controls::GetButton(N::Action));
}

// --- manager ---

void InputManager::Awake() {
    instance.Register(this);
    for (int i = 0; i < InputSlotCount; ++i) {
        slots[i] = Input{};
        slots[i].Type = static_cast<InputType>(i);
    }
    presets.clear();
    for (GameInput* p : GetComponents<GameInput>()) presets.emplace_back(p);
    // Has to follow the collection loop. If no component matches, current stays null and
    // GameUpdate leaves the slots unwritten.
    SetInputPreset(InputPreset);
    EnableInputGroup(InputGroup::All, true);
}

void InputManager::Start() {
    // On a touch device the kit's touch controls become the kit presets' source; desktop play is
    // driven through the development feeder instead.
    if (engine::Application::isEditor() || !engine::Application::isMobilePlatform()) return;
    MobileInput = true;
    if (MobileControls* host = MobileControls::Instance()) {
        host->gameObject()->SetActive(true);
        host->SetEnabled(true);
    }
}

// The first preset of the requested type wins. If there is none, both current and InputPreset keep
// their old values.
void InputManager::SetInputPreset(Game::InputPreset preset) {
    for (const auto& p : presets) {
        GameInput* g = p.get();
        if (g && g->PresetType() == preset) {
            current = g;
            InputPreset = preset;
            return;
        }
    }
}

// The ranges are inclusive and rely on the numeric order of InputType. CameraMove covers Pan to
// Aim, so switching it off also stops Move and Aim; Character covers Fire to Action.
void InputManager::EnableInputGroup(InputGroup group, bool status) {
    int first = 0, last = -1;
    switch (group) {
        case InputGroup::CameraMove: first = 0, last = 5; break;
        case InputGroup::Character: first = 6, last = 17; break;
        case InputGroup::All: first = 0, last = InputSlotCount - 1; break;
        case InputGroup::None: return;
    }
    for (int i = first; i <= last; ++i) slots[i].Enabled = status;
}

void InputManager::ResetInputArray() {
    for (auto& s : slots) s.Valid = false;
}

void InputManager::GameUpdate() {
    // Copied before the preset runs, so queries made through InputWrapper during this update
    // already use the right source.
    InputWrapper::Mobile = MobileInput;
    IsValid = true;
    GameInput* preset = current.get();
    if (!preset) return;
    if (preset->ResetInputArray) ResetInputArray();
    // Lets other code change preset by assigning InputPreset directly. If no such preset exists,
    // the current one goes on working and the search is repeated on the next update.
    if (preset->PresetType() != InputPreset) {
        SetInputPreset(InputPreset);
        preset = current.get();
    }
    preset->UpdateInput(slots);
}

// --- kit source switch ---

namespace {
// The touch host, when there is one (the touch branch never makes it).
MobileControls* Host() { return MobileControls::Registered(); }
}  // namespace

float InputWrapper::GetAxis(const std::string& name) {
    if (!Mobile) return engine::Input::GetAxis(name);
    auto* host = Host();
    return host ? host->GetAxis(name) : 0.0f;
}
bool InputWrapper::GetButton(const std::string& name) {
    if (!Mobile) return engine::Input::GetButton(name);
    auto* host = Host();
    return host && host->GetButton(name);
}
bool InputWrapper::GetButtonDown(const std::string& name) {
    if (!Mobile) return engine::Input::GetButtonDown(name);
    auto* host = Host();
    return host && host->GetButtonDown(name);
}
bool InputWrapper::GetButtonUp(const std::string& name) {
    if (!Mobile) return engine::Input::GetButtonUp(name);
    auto* host = Host();
    return host && host->GetButtonUp(name);
}
// Zoom, rotation and pan come only from the touch host; in platform mode, or with no host, they
// read as zero.
float InputWrapper::GetZoom(const std::string& name) {
    auto* host = Mobile ? Host() : nullptr;
    return host ? host->GetZoom(name) : 0.0f;
}
float InputWrapper::GetRotation(const std::string& name) {
    auto* host = Mobile ? Host() : nullptr;
    return host ? host->GetRotation(name) : 0.0f;
}
engine::Vector2 InputWrapper::GetPan(const std::string& name) {
    auto* host = Mobile ? Host() : nullptr;
    return host ? host->GetPan(name) : Vector2(0);
}

}  // namespace Game
