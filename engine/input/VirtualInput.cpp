/*
 * Keeps named virtual axes and buttons in two maps owned by the current world, so that writers and
 * readers meet by name alone. Writes by name create a missing entry; reads create a missing button
 * but not a missing axis. Buttons store the frame numbers of their last press and release, and the
 * down and up reads compare these with the current frame, so no per-frame clearing is needed.
 * Shared pointers let a widget keep its object after the name is unregistered or taken over.
 */
#include "engine/input/VirtualInput.h"

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/input/Frame.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Lets lookups by string_view skip building a std::string on every per-frame read.
struct NameHash {
    using is_transparent = void;
    // Stored strings and string_view lookups both pass through this one hash, so equal text lands
    // in the same bucket.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Lookup by string_view needs the transparent std::equal_to<> as well as the transparent hash.
template <class T>
using Registry = std::unordered_map<std::string, std::shared_ptr<T>, NameHash, std::equal_to<>>;

// The registry of one run of the world.
struct Registries : Subsystem {
    // Axes and buttons are separate maps, so one name can be used in both.
    Registry<VirtualAxis> axes;
    Registry<VirtualButton> buttons;
};

// Fetched anew on each call, so a change of current world changes the registry too.
Registry<VirtualAxis>& Axes() { return World::Current().Get<Registries>().axes; }
Registry<VirtualButton>& Buttons() { return World::Current().Get<Registries>().buttons; }

// The result is a borrowed pointer; the entry may be its only owner, so don't keep it past an
// erase or replacement.
template <class T>
T* Lookup(Registry<T>& registry, std::string_view name) {
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

template <class T>
void Erase(Registry<T>& registry, std::string_view name) {
    auto it = registry.find(name);
    if (it != registry.end()) registry.erase(it);
}

VirtualButton& ButtonOrNew(std::string_view name) {
    if (auto* b = Lookup(Buttons(), name)) return *b;
    auto button = std::make_shared<VirtualButton>(std::string(name));
    Buttons().emplace(button->name(), button);
    // The reference outlives the local pointer because the map holds its own share.
    return *button;
}

VirtualAxis& AxisOrNew(std::string_view name) {
    if (auto* a = Lookup(Axes(), name)) return *a;
    // An axis made by a write does not yield, so a later RegisterVirtualAxis under this name is
    // refused.
    auto axis = std::make_shared<VirtualAxis>(std::string(name));
    Axes().emplace(axis->name(), axis);
    return *axis;
}

// Press and release frames start this far back, so nothing reads as just pressed or released.
constexpr int InitialFrameOffset = 5;

}  // namespace

VirtualAxis::VirtualAxis(std::string name, bool yields) : name_(std::move(name)), yields_(yields) {}

// Compares identity, not name: an axis whose name was taken over by another reports false.
bool VirtualAxis::IsRegistered() const { return Lookup(Axes(), name_) == this; }

void VirtualAxis::Remove() { VirtualInput::UnRegisterVirtualAxis(name_); }

// Created in frame 100, a button starts with both frames at 95, so neither edge reads true.
VirtualButton::VirtualButton(std::string name)
    : name_(std::move(name)),
      lastPressedFrame_(input::CurrentFrame() - InitialFrameOffset),
      releasedFrame_(input::CurrentFrame() - InitialFrameOffset) {}

void VirtualButton::Pressed() {
    // Without this return, calling Pressed every frame of a hold would renew the frame and keep
    // GetButtonDown true.
    if (pressed_) return;
    pressed_ = true;
    lastPressedFrame_ = input::CurrentFrame();
}

void VirtualButton::Released() {
    pressed_ = false;
    // Stamped even if the button was not pressed, so GetButtonUp turns true on any call.
    releasedFrame_ = input::CurrentFrame();
}

bool VirtualButton::GetButtonDown() const { return lastPressedFrame_ == input::CurrentFrame(); }

bool VirtualButton::GetButtonUp() const { return releasedFrame_ == input::CurrentFrame(); }

bool VirtualButton::IsRegistered() const { return Lookup(Buttons(), name_) == this; }

void VirtualButton::Remove() { VirtualInput::UnRegisterVirtualButton(name_); }

bool VirtualInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) {
        Debug::LogError("RegisterVirtualAxis was given no axis.");
        return false;
    }
    // Only an ordinary axis may replace a yielding one. A second yielding axis is refused, as is
    // anything that meets an ordinary axis, including the same object registered twice.
    if (VirtualAxis* held = Lookup(Axes(), axis->name()); held && (!held->yields() || axis->yields())) {
        Debug::LogError("There is already a virtual axis named {0} registered.", axis->name());
        return false;
    }
    // Here insert_or_assign matters: emplace would leave a yielding axis in place.
    Axes().insert_or_assign(axis->name(), std::move(axis));
    return true;
}

bool VirtualInput::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) {
        Debug::LogError("RegisterVirtualButton was given no button.");
        return false;
    }
    if (Lookup(Buttons(), button->name())) {
        Debug::LogError("There is already a virtual button named {0} registered.", button->name());
        return false;
    }
    // The name was found free above, so emplace does insert.
    Buttons().emplace(button->name(), std::move(button));
    return true;
}

void VirtualInput::UnRegisterVirtualAxis(std::string_view name) { Erase(Axes(), name); }

void VirtualInput::UnRegisterVirtualButton(std::string_view name) { Erase(Buttons(), name); }

bool VirtualInput::AxisExists(std::string_view name) { return Lookup(Axes(), name) != nullptr; }

bool VirtualInput::ButtonExists(std::string_view name) { return Lookup(Buttons(), name) != nullptr; }

// Returns a share of ownership, so the axis stays usable after it is unregistered.
std::shared_ptr<VirtualAxis> VirtualInput::FindVirtualAxis(std::string_view name) {
    auto it = Axes().find(name);
    return it == Axes().end() ? nullptr : it->second;
}

std::shared_ptr<VirtualButton> VirtualInput::FindVirtualButton(std::string_view name) {
    auto it = Buttons().find(name);
    return it == Buttons().end() ? nullptr : it->second;
}

// A missing axis reads as zero without being created, so the name stays free for a widget to
// register.
float VirtualInput::GetAxis(std::string_view name) {
    auto* a = Lookup(Axes(), name);
    return a ? a->GetValue() : 0.0f;
}

float VirtualInput::GetAxisRaw(std::string_view name) {
    auto* a = Lookup(Axes(), name);
    return a ? a->GetValueRaw() : 0.0f;
}

// Reading claims the name: RegisterVirtualButton then refuses it until it is unregistered.
bool VirtualInput::GetButton(std::string_view name) { return ButtonOrNew(name).GetButton(); }

bool VirtualInput::GetButtonDown(std::string_view name) { return ButtonOrNew(name).GetButtonDown(); }

bool VirtualInput::GetButtonUp(std::string_view name) { return ButtonOrNew(name).GetButtonUp(); }

// Writes into whichever axis holds the name, a yielding one included.
void VirtualInput::SetAxis(std::string_view name, float value) { AxisOrNew(name).Update(value); }

void VirtualInput::SetAxisPositive(std::string_view name) { SetAxis(name, 1.0f); }

void VirtualInput::SetAxisNegative(std::string_view name) { SetAxis(name, -1.0f); }

void VirtualInput::SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }

void VirtualInput::SetButtonDown(std::string_view name) { ButtonOrNew(name).Pressed(); }

void VirtualInput::SetButtonUp(std::string_view name) { ButtonOrNew(name).Released(); }

// Empties only the current world's maps. Objects still shared elsewhere live on, but their
// IsRegistered turns false.
void VirtualInput::Reset() {
    Axes().clear();
    Buttons().clear();
}

}  // namespace engine
