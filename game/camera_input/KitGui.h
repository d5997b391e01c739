#pragma once
// The camera kit's widgets: the one-row settings widgets of the live configuration window and a
// drop-down list.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Gui.h"

namespace Game::Kit {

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

}  // namespace Game::Kit
