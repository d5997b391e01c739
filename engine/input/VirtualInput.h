#pragma once
// The registry of named virtual axes and buttons: on-screen widgets register and write them, game
// code reads them by name. It is the only route from touch controls to game code, so its rules
// are kept exactly:
// - registering a name that is taken logs an error and keeps the first registration (the later
//   writer then writes into an axis nobody reads);
// - unregistering is by name and removes whatever is registered under it;
// - reading an unregistered axis gives 0; reading an unregistered button registers it, unpressed;
// - a button remembers the frame of its last press and release (both start 5 frames in the past);
//   "down" and "up" reads are true for the whole frame of that press or release and false after.
// Values persist between frames until written again. Frames come from input::CurrentFrame().

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class VirtualAxis {
public:
    // A yielding axis stands in for a name until something else registers it: the later axis
    // takes the name without complaint (the desktop feeder's keys stand in for a widget so).
    explicit VirtualAxis(std::string name, bool yields = false);
    const std::string& name() const { return name_; }
    bool yields() const { return yields_; }
    float GetValue() const { return value_; }
    float GetValueRaw() const { return value_; }
    void Update(float value) { value_ = value; }
    // Whether the registry holds this very axis under its name.
    bool IsRegistered() const;
    // Unregisters the name (whoever registered it).
    void Remove();

private:
    std::string name_;
    float value_ = 0.0f;
    bool yields_ = false;
};

class VirtualButton {
public:
    explicit VirtualButton(std::string name);
    const std::string& name() const { return name_; }
    // No effect while already pressed.
    void Pressed();
    void Released();
    bool GetButton() const { return pressed_; }
    bool GetButtonDown() const;
    bool GetButtonUp() const;
    int lastPressedFrame() const { return lastPressedFrame_; }
    int releasedFrame() const { return releasedFrame_; }
    bool IsRegistered() const;
    void Remove();

private:
    std::string name_;
    bool pressed_ = false;
    int lastPressedFrame_;
    int releasedFrame_;
};

class VirtualInput {
public:
    // False (with the duplicate message, or an error for a null axis) when not registered.
    static bool RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    static bool RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    static void UnRegisterVirtualAxis(std::string_view name);
    static void UnRegisterVirtualButton(std::string_view name);
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    // The registered object, or null.
    static std::shared_ptr<VirtualAxis> FindVirtualAxis(std::string_view name);
    static std::shared_ptr<VirtualButton> FindVirtualButton(std::string_view name);

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Writes by name; an unregistered name is registered first.
    static void SetAxis(std::string_view name, float value);
    static void SetAxisPositive(std::string_view name);  // 1
    static void SetAxisNegative(std::string_view name);  // -1
    static void SetAxisZero(std::string_view name);
    static void SetButtonDown(std::string_view name);    // press
    static void SetButtonUp(std::string_view name);      // release

    // Empties the registry. For tests and scene teardown; nothing calls it automatically.
    static void Reset();
};

}  // namespace engine
