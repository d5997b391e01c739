/*
 * Draws labelled edit rows and a drop-down list on top of the immediate-mode GUI. A row draws the
 * caller's value, writes the edited one back through the reference and returns whether it changed,
 * so nothing is stored here between passes. The vector rows go through text in both directions,
 * using the number formatting and parsing at the top. The drop-down likewise leaves its open state
 * and chosen entry with the caller, who must keep both from one pass to the next.
 */
#include "game/camera_input/KitGui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

namespace Game::Kit {

// --- GUIUtils ---

std::string GUIUtils::FloatText(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros, so 0.1f reads 0.1 and 1234567
    // reads 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

bool GUIUtils::ParseFloat(const std::string& text, float& out) {
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    // Empty or blank text is refused here, before e, which would be npos as well, is used.
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (*first == '+') ++first;
    float v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole trimmed text has to be a number, so "1.5x" fails. from_chars also reads "inf" and
    // "nan", which the finite check turns away. On failure out keeps its old value.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool GUIUtils::SliderEdit(const std::string& label, float min, float max, float& value) {
    float old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    float v = engine::GUILayout::HorizontalSlider(value, min, max);
    engine::GUILayout::EndHorizontal();
    // The clamp needs min <= max. It also pulls in a value that was out of range from the start:
    // 12 in a 0 to 10 row becomes 10 and counts as a change although nobody moved the slider.
    value = std::clamp(v, min, max);
    return old != value;
}

bool GUIUtils::SliderEdit(const std::string& label, int min, int max, int& value) {
    int old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label);
    float v = engine::GUILayout::HorizontalSlider(static_cast<float>(value), static_cast<float>(min),
                                                  static_cast<float>(max));
    engine::GUILayout::EndHorizontal();
    // The cast cuts off the fraction, so a slider resting at 3.9 gives 3.
    value = std::clamp(static_cast<int>(v), min, max);
    return old != value;
}

bool GUIUtils::Toggle(const std::string& label, bool& value) {
    bool old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    value = engine::GUILayout::Toggle(value, "");
    engine::GUILayout::EndHorizontal();
    return old != value;
}

bool GUIUtils::String(const std::string& label, std::string& input) {
    std::string old = input;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    input = engine::GUILayout::TextField(input);
    engine::GUILayout::EndHorizontal();
    return old != input;
}

namespace {
// One field per component; stops at the first field that is not a number.
template <int N, class V>
bool VectorRow(const std::string& label, V& input) {
    V old = input;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, GUIUtils::labelMaxWidth);
    std::string texts[N];
    // All fields are drawn before any is parsed, so bad text in one never changes which controls
    // the row has.
    for (int i = 0; i < N; ++i) texts[i] = engine::GUILayout::TextField(GUIUtils::FloatText(input[i]));
    engine::GUILayout::EndHorizontal();
    for (int i = 0; i < N; ++i) {
        float v;
        // Components before the bad field are already taken over, the rest keep their values: "1",
        // "x", "3" changes only the first.
        if (!GUIUtils::ParseFloat(texts[i], v)) break;
        input[i] = v;
    }
    return old != input;
}
}  // namespace

bool GUIUtils::Vector2(const std::string& label, engine::Vector2& input) { return VectorRow<2>(label, input); }

bool GUIUtils::Vector3(const std::string& label, engine::Vector3& input) { return VectorRow<3>(label, input); }

void GUIUtils::Separator(const std::string& label, float height) { engine::GUILayout::Box(label, height); }

// --- Popup ---

const int Popup::popupListHash = static_cast<int>(std::hash<std::string>{}("PopupList"));

bool Popup::List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                 const std::vector<std::string>& list, const engine::GUIStyle& listStyle,
                 const std::function<void()>& callBack) {
    // Takes the button and box styles from the current skin and leaves the work to the longer
    // overload.
    const engine::GUISkin& skin = engine::GUI::skin();
    return List(position, showList, listEntry, buttonContent, list, skin.GetStyle("button"), skin.GetStyle("box"),
                listStyle, callBack);
}

bool Popup::List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                 const std::vector<std::string>& list, const engine::GUIStyle& buttonStyle,
                 const engine::GUIStyle& boxStyle, const engine::GUIStyle&, const std::function<void()>& callBack) {
    using engine::GUIEventType;
    // The ID has to be requested on every pass, whatever the event, so that the controls keep
    // matching up between passes.
    int controlId = engine::GUIUtility::GetControlID(popupListHash, engine::FocusType::Passive);
    bool done = false;
    engine::GUIEvent& e = engine::GUIEvent::current();
    switch (e.GetTypeForControl(controlId)) {
        case GUIEventType::MouseDown:
            if (position.Contains(e.mousePosition)) {
                engine::GUIUtility::SetHotControl(controlId);
                showList = true;
            }
            break;
        case GUIEventType::MouseUp:
            // A release anywhere ends an open list, inside it or not. The callback runs before the
            // grid below handles this event, so a caller wanting the new choice should read
            // listEntry after a true return.
            if (showList) {
                if (callBack) callBack();
                done = true;
            }
            break;
        default: break;
    }
    engine::GUI::Label(position, buttonContent, buttonStyle);
    if (showList) {
        // The list opens over the button itself, not below it, at 20 per entry: five entries make
        // it 100 high.
        engine::Rect box(position.x, position.y, position.width, 20.0f * static_cast<float>(list.size()));
        engine::GUI::Box(box, "", boxStyle);
        listEntry = engine::GUI::SelectionGrid(box, listEntry, list, 1);
    }
    // Closed only after the grid was drawn, so the releasing click can still reach it and pick an
    // entry.
    if (done) showList = false;
    return done;
}

}  // namespace Game::Kit
