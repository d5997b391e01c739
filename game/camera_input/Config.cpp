/*
 * Keeps a camera's tuning as named sets of typed parameters and blends the selected set into the
 * values in effect. Build fills Params and Transitions from maker functions, then seeds currParams
 * and oldParams from "Default". SetCameraMode snapshots currParams into oldParams and restarts the
 * clock; each FrameStep then writes the mix of oldParams and the selected set into currParams.
 * Float and vector getters without a mode read that mix, while the bool, string and selection
 * getters read the selected set itself. The setters and the live window edit Params, so an edit to
 * the selected set reaches the mix at the next FrameStep.
 */
#include "game/camera_input/Config.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Gui.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/KitGui.h"
#include "game/camera_input/KitMath.h"

namespace Game {

using engine::Vector2;
using engine::Vector3;
using Kit::Interpolation;

// Called by OrderedMap::Add before it inserts anything, so a refused key leaves the map as it was.
void ThrowDuplicateKey(const std::string& key) {
    throw engine::Exception("An item with the same key has already been added. Key: " + key);
}

// Both OrderedMap::At overloads end in this call without a return statement, so it must keep
// throwing on every path.
void ThrowKeyNotFound(std::string_view key) {
    throw engine::Exception("The given key '" + std::string(key) + "' was not present in the dictionary.");
}

// --- parameter kinds ---

namespace {
// Tries each alternative in turn; by the last step only text can be left, so std::get finds its
// string. A bool true counts as 1, and out is preset to 0 because the result of the parse is not
// checked.
float AsFloat(const Config::Field& f) {
    if (auto* v = std::get_if<float>(&f)) return *v;
    if (auto* v = std::get_if<int>(&f)) return static_cast<float>(*v);
    if (auto* v = std::get_if<bool>(&f)) return *v ? 1.0f : 0.0f;
    float out = 0;
    Kit::GUIUtils::ParseFloat(std::get<std::string>(f), out);
    return out;
}
// Anything but an int goes through AsFloat and is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int AsInt(const Config::Field& f) {
    if (auto* v = std::get_if<int>(&f)) return *v;
    return static_cast<int>(AsFloat(f));
}
// Text counts as true only when it is exactly "True" or "true"; numbers count as true when they
// are not 0.
bool AsBool(const Config::Field& f) {
    if (auto* v = std::get_if<bool>(&f)) return *v;
    if (auto* v = std::get_if<std::string>(&f)) return *v == "True" || *v == "true";
    return AsFloat(f) != 0;
}
// Bools are written as "True" and "False", the spelling AsBool reads back.
std::string AsString(const Config::Field& f) {
    if (auto* v = std::get_if<std::string>(&f)) return *v;
    if (auto* v = std::get_if<bool>(&f)) return *v ? "True" : "False";
    if (auto* v = std::get_if<int>(&f)) return std::to_string(*v);
    return Kit::GUIUtils::FloatText(std::get<float>(f));
}
// Element i, or nothing when the data is short.
const Config::Field* At(const std::vector<Config::Field>& data, std::size_t i) {
    return i < data.size() ? &data[i] : nullptr;
}
template <class P>
const P& As(const Config::Param& p) {
    // The cast is unchecked: the caller must know that p is of kind P. Set and Interpolate rely on
    // this, so a parameter name has to stand for the same kind in every set of one config.
    return static_cast<const P&>(p);
}
}  // namespace

// The tag is wrapped in std::string because a bare literal could select the bool alternative under
// older std::variant conversion rules.
std::vector<Config::Field> Config::RangeParam::Serialize() const { return {std::string("Range"), value, min, max}; }
// Element 0, the tag, is skipped without a check. Elements that are absent leave their fields
// alone: {"Range", 5} changes value and keeps min and max.
void Config::RangeParam::Deserialize(const std::vector<Field>& d) {
    if (auto* f = At(d, 1)) value = AsFloat(*f);
    if (auto* f = At(d, 2)) min = AsFloat(*f);
    if (auto* f = At(d, 3)) max = AsFloat(*f);
}
// The limits blend along with the value. GetFloatMin and GetFloatMax do not see these blended
// limits; they read the stored set.
void Config::RangeParam::Interpolate(const Param& p0, const Param& p1, float t) {
    const auto &a = As<RangeParam>(p0), &b = As<RangeParam>(p1);
    value = Interpolation::LerpS2(a.value, b.value, t);
    min = Interpolation::LerpS2(a.min, b.min, t);
    max = Interpolation::LerpS2(a.max, b.max, t);
}
void Config::RangeParam::Set(const Param& p) {
    const auto& o = As<RangeParam>(p);
    value = o.value, min = o.min, max = o.max;
}

std::vector<Config::Field> Config::Vector3Param::Serialize() const {
    return {std::string("Vector3"), value.x, value.y, value.z};
}
void Config::Vector3Param::Deserialize(const std::vector<Field>& d) {
    // Component i sits at element i + 1, after the tag. Short data changes only the leading
    // components.
    for (int i = 0; i < 3; ++i)
        if (auto* f = At(d, i + 1)) value[i] = AsFloat(*f);
}
void Config::Vector3Param::Interpolate(const Param& p0, const Param& p1, float t) {
    value = Interpolation::LerpS2(As<Vector3Param>(p0).value, As<Vector3Param>(p1).value, t);
}
void Config::Vector3Param::Set(const Param& p) { value = As<Vector3Param>(p).value; }

std::vector<Config::Field> Config::Vector2Param::Serialize() const { return {std::string("Vector2"), value.x, value.y}; }
void Config::Vector2Param::Deserialize(const std::vector<Field>& d) {
    for (int i = 0; i < 2; ++i)
        if (auto* f = At(d, i + 1)) value[i] = AsFloat(*f);
}
void Config::Vector2Param::Interpolate(const Param& p0, const Param& p1, float t) {
    value = Interpolation::LerpS2(As<Vector2Param>(p0).value, As<Vector2Param>(p1).value, t);
}
void Config::Vector2Param::Set(const Param& p) { value = As<Vector2Param>(p).value; }

std::vector<Config::Field> Config::BoolParam::Serialize() const { return {std::string("Bool"), value}; }
void Config::BoolParam::Deserialize(const std::vector<Field>& d) {
    if (auto* f = At(d, 1)) value = AsBool(*f);
}
// There is no halfway state for a switch, so t is ignored and the target's value applies from the
// first step after a mode change.
void Config::BoolParam::Interpolate(const Param&, const Param& p1, float) { value = As<BoolParam>(p1).value; }
void Config::BoolParam::Set(const Param& p) { value = As<BoolParam>(p).value; }

std::vector<Config::Field> Config::StringParam::Serialize() const { return {std::string("String"), value}; }
void Config::StringParam::Deserialize(const std::vector<Field>& d) {
    if (auto* f = At(d, 1)) value = AsString(*f);
}
void Config::StringParam::Interpolate(const Param&, const Param& p1, float) { value = As<StringParam>(p1).value; }
void Config::StringParam::Set(const Param& p) { value = As<StringParam>(p).value; }

int Config::SelectionParam::Find(const std::string& val) const {
    for (std::size_t i = 0; i < value.size(); ++i)
        if (value[i] == val) return static_cast<int>(i);
    return -1;
}
// The index comes before the choices, so index 1 of A and B is written as {"Selection", 1, "A",
// "B"}.
std::vector<Config::Field> Config::SelectionParam::Serialize() const {
    std::vector<Field> out{std::string("Selection"), index};
    for (const auto& c : value) out.emplace_back(c);
    return out;
}
// The choice list is replaced only when the data holds at least one choice; {"Selection", 2} moves
// the index and keeps the list. The index is stored unchecked, and GetSelection tests it on
// reading.
void Config::SelectionParam::Deserialize(const std::vector<Field>& d) {
    if (auto* f = At(d, 1)) index = AsInt(*f);
    if (d.size() > 2) {
        value.clear();
        for (std::size_t i = 2; i < d.size(); ++i) value.push_back(AsString(d[i]));
    }
}
// Only the index is taken over; the choices stay those that Set or Clone put there.
void Config::SelectionParam::Interpolate(const Param&, const Param& p1, float) { index = As<SelectionParam>(p1).index; }
void Config::SelectionParam::Set(const Param& p) {
    const auto& o = As<SelectionParam>(p);
    index = o.index;
    value = o.value;
}

// --- life cycle ---

void Config::CopyParams(const ParamSet& src, ParamSet& dst) {
    // Names found only in dst are kept. New entries are cloned rather than shared, because
    // FrameStep writes into currParams and a shared object would let the blend overwrite the
    // configured set. Set needs both sides to be of one kind.
    for (const auto& [name, param] : src) {
        if (auto* existing = dst.Find(name)) {
            (*existing)->Set(*param);
        } else {
            dst.Add(name, param->Clone());
        }
    }
}

// Needs a "Default" set in Params, otherwise At throws. Both ends of the blend start with equal
// values, so FrameStep has nothing to move until a switch or an edit.
void Config::LoadDefault() {
    currentMode = "Default";
    CopyParams(Params.At("Default"), currParams);
    CopyParams(Params.At("Default"), oldParams);
}

void Config::Build(std::vector<std::pair<std::string, std::function<ParamSet()>>> sets) {
    Params = OrderedMap<ParamSet>();
    Transitions = OrderedMap<float>();
    // The order given here is kept: the first set supplies the key list that FrameStep walks. A
    // repeated set name throws in Add.
    for (auto& [name, make] : sets) {
        Params.Add(name, make());
        Transitions.Add(name, 0.25f);
    }
    // The qualified name calls the base version. A plain LoadDefault() would dispatch to the
    // concrete config's override, which calls Build again, and so recurse without end.
    Config::LoadDefault();
}

bool Config::SetCameraMode(const std::string& mode) {
    if (!Params.Contains(mode) || mode == currentMode) return false;
    // Listeners get the old and the new name and run before anything changes, so GetCurrentMode
    // and the blended values still describe the old mode during the call.
    if (TransitionStartCallback.HasListeners()) TransitionStartCallback.Invoke(currentMode, mode);
    currentMode = mode;
    transitionTime = 0;
    // The new blend starts from the values in effect, not from the old set. If a switch interrupts
    // a transition while FOV stands at 50, the next one starts at 50 and the view does not jump.
    CopyParams(currParams, oldParams);
    return true;
}

void Config::FrameStep() {
    // Before Build has run there is no set to blend, and the At calls below would throw.
    if (Params.empty()) return;
    transitionTime += engine::Time::deltaTime();
    ParamSet& target = Params.At(currentMode);
    // Progress runs from 0 to 1: 0.1 s into a 0.25 s transition gives 0.4, and 0.5 s is capped at
    // 1. With a duration of 0, a positive elapsed time divides to infinity and is also capped, so
    // the switch completes at once.
    float t = std::min(transitionTime / Transitions.At(currentMode), 1.0f);
    // Runs only strictly inside a transition, so there is no call for the finished state. The
    // blend comes afterwards, so listeners still see the previous step's values. target is a
    // reference into Params that stays in use, so a listener must not add or remove sets.
    if (t > 0 && t < 1 && TransitCallback.HasListeners()) TransitCallback.Invoke(currentMode, t);
    // The first set's keys decide what is blended; a key that exists only in another set is not
    // touched here.
    const ParamSet& first = Params.begin()->second;
    const std::uint64_t versions[4] = {first.keysVersion(), currParams.keysVersion(), oldParams.keysVersion(),
                                       target.keysVersion()};
    // Comparing key orders costs a walk over the sets, so it is repeated only when one of the four
    // versions differs. Adding or removing a key changes a version, and so may a switch, since the
    // target is then another map.
    if (!std::equal(std::begin(versions), std::end(versions), std::begin(blendVersions_))) {
        std::copy(std::begin(versions), std::end(versions), std::begin(blendVersions_));
        blendAligned_ = true;
        std::size_t i = 0;
        for (const auto& [name, unused] : first) {
            (void)unused;
            // A set that is too short, or has another name at position i, breaks the alignment.
            // Extra keys after the first set's last one do no harm, because the fast loop stops at
            // that length.
            for (const ParamSet* set : {&currParams, &oldParams, &target})
                if (i >= set->size() || std::next(set->begin(), static_cast<std::ptrdiff_t>(i))->first != name)
                    blendAligned_ = false;
            ++i;
        }
    }
    if (blendAligned_) {
        // One key order in all four: entry i is the same key everywhere.
        for (std::size_t i = 0, n = first.size(); i < n; ++i)
            currParams.ValueAt(i)->Interpolate(*oldParams.ValueAt(i), *target.ValueAt(i), t);
        return;
    }
    // With differing orders each entry is tried at position i first and then looked up by name. A
    // key missing from any of the three maps throws.
    std::size_t i = 0;
    for (const auto& [name, unused] : first) {
        (void)unused;
        currParams.At(i, name)->Interpolate(*oldParams.At(i, name), *target.At(i, name), t);
        ++i;
    }
}

// The new set starts from "Default" as it stands now, edits included, but owns its clones, so
// later changes do not cross over. A name already in use throws in Params.Add, before Transitions
// is touched.
void Config::AddMode(const std::string& cfgName) {
    ParamSet set;
    for (const auto& [name, param] : Params.At("Default")) set.Add(name, param->Clone());
    Params.Add(cfgName, std::move(set));
    Transitions.Add(cfgName, 0.25f);
}

// currentMode is not changed here, so do not delete the selected set: while other sets remain, the
// next FrameStep would throw looking it up. AddMode likewise needs "Default" to exist.
void Config::DeleteMode(const std::string& cfgName) {
    Params.Remove(cfgName);
    Transitions.Remove(cfgName);
}

// --- reading ---

template <class P>
const P* Config::Stored(const std::string& mode, std::string_view key) const {
    // Reads the configured set, not the blend. An unknown set, a missing key and a parameter of
    // another kind all give null, and the public getters turn that into their fallback value.
    const ParamSet* set = Params.Find(mode);
    if (!set) return nullptr;
    const auto* p = set->Find(key);
    return p ? dynamic_cast<const P*>(p->get()) : nullptr;
}

template <class P>
P* Config::StoredMut(const std::string& mode, std::string_view key) {
    // Same lookup as Stored, but for writing into Params. The values in effect follow at the next
    // FrameStep if the set is the selected one.
    ParamSet* set = Params.Find(mode);
    if (!set) return nullptr;
    auto* p = set->Find(key);
    return p ? dynamic_cast<P*>(p->get()) : nullptr;
}

template <class P>
const P& Config::Blended(std::string_view key) const {
    // Stricter than Stored: a missing key throws from At, and a parameter of another kind throws
    // below.
    const auto& p = currParams.At(key);
    const P* typed = dynamic_cast<const P*>(p.get());
    if (!typed) throw engine::Exception("Config parameter '" + std::string(key) + "' is of another kind");
    return *typed;
}

float Config::GetFloat(std::string_view key) const { return Blended<RangeParam>(key).value; }
// With a mode given, the result is the configured value, unaffected by a running transition. The
// fallback -1 is also a legal value for ranges such as "DefaultYRotation" (-80 to 80), so it does
// not prove that the key is missing.
float Config::GetFloat(const std::string& mode, std::string_view key) const {
    auto* p = Stored<RangeParam>(mode, key);
    return p ? p->value : -1;
}
// The limits come from the selected set and so change at once on a switch, while GetFloat is still
// moving.
float Config::GetFloatMin(std::string_view key) const { return GetFloatMin(currentMode, key); }
float Config::GetFloatMax(std::string_view key) const { return GetFloatMax(currentMode, key); }
float Config::GetFloatMin(const std::string& mode, std::string_view key) const {
    auto* p = Stored<RangeParam>(mode, key);
    return p ? p->min : -1;
}
float Config::GetFloatMax(const std::string& mode, std::string_view key) const {
    auto* p = Stored<RangeParam>(mode, key);
    return p ? p->max : -1;
}
Vector3 Config::GetVector3(std::string_view key) const { return Blended<Vector3Param>(key).value; }
Vector3 Config::GetVector3(const std::string& mode, std::string_view key) const {
    auto* p = Stored<Vector3Param>(mode, key);
    return p ? p->value : Vector3(0);
}
// Skips the blend: right after a switch this already gives the new set's value, where GetVector3
// still gives the mixed one. Unlike the overload with a mode, it throws for a missing key.
Vector3 Config::GetVector3Direct(std::string_view key) const {
    const auto& p = Params.At(currentMode).At(key);
    const auto* typed = dynamic_cast<const Vector3Param*>(p.get());
    if (!typed) throw engine::Exception("Config parameter '" + std::string(key) + "' is of another kind");
    return typed->value;
}
Vector2 Config::GetVector2(std::string_view key) const { return Blended<Vector2Param>(key).value; }
Vector2 Config::GetVector2(const std::string& mode, std::string_view key) const {
    auto* p = Stored<Vector2Param>(mode, key);
    return p ? p->value : Vector2(0);
}
// Reads the selected set directly, so a change made with SetBool is visible at once, without
// waiting for FrameStep.
bool Config::GetBool(std::string_view key) const { return GetBool(currentMode, key); }
bool Config::GetBool(const std::string& mode, std::string_view key) const {
    auto* p = Stored<BoolParam>(mode, key);
    return p ? p->value : false;
}
std::optional<std::string> Config::GetString(std::string_view key) const { return GetString(currentMode, key); }
const std::string* Config::FindString(std::string_view key) const {
    auto* p = Stored<StringParam>(currentMode, key);
    return p ? &p->value : nullptr;
}
std::optional<std::string> Config::GetString(const std::string& mode, std::string_view key) const {
    auto* p = Stored<StringParam>(mode, key);
    if (!p) return std::nullopt;
    return p->value;
}
std::optional<std::string> Config::GetSelection(std::string_view key) const { return GetSelection(currentMode, key); }
std::optional<std::string> Config::GetSelection(const std::string& mode, std::string_view key) const {
    auto* p = Stored<SelectionParam>(mode, key);
    // SetSelection by index and Deserialize store any number, so the range is checked here. An
    // empty choice list gives nullopt for every index.
    if (!p || p->index < 0 || p->index >= static_cast<int>(p->value.size())) return std::nullopt;
    return p->value[p->index];
}
bool Config::IsFloat(std::string_view key) const { return currParams.Contains(key); }
bool Config::IsVector3(std::string_view key) const { return currParams.Contains(key); }
bool Config::IsBool(std::string_view key) const {
    const ParamSet* set = Params.Find(currentMode);
    return set && set->Contains(key);
}

// --- writing ---

void Config::SetFloat(const std::string& mode, const std::string& key, float value) {
    // As in the other setters, an unknown mode or key or another kind is silently ignored. The
    // value is stored as given, without clamping to min and max.
    if (auto* p = StoredMut<RangeParam>(mode, key)) p->value = value;
}
void Config::SetBool(const std::string& mode, const std::string& key, bool value) {
    if (auto* p = StoredMut<BoolParam>(mode, key)) p->value = value;
}
void Config::SetVector3(const std::string& mode, const std::string& key, const Vector3& value) {
    if (auto* p = StoredMut<Vector3Param>(mode, key)) p->value = value;
}
void Config::SetVector2(const std::string& mode, const std::string& key, const Vector2& value) {
    if (auto* p = StoredMut<Vector2Param>(mode, key)) p->value = value;
}
void Config::SetString(const std::string& mode, const std::string& key, const std::string& value) {
    if (auto* p = StoredMut<StringParam>(mode, key)) p->value = value;
}
void Config::SetSelection(const std::string& mode, const std::string& key, int index) {
    if (auto* p = StoredMut<SelectionParam>(mode, key)) p->index = index;
}
void Config::SetSelection(const std::string& mode, const std::string& key, const std::string& inputValue) {
    auto* p = StoredMut<SelectionParam>(mode, key);
    if (!p) return;
    // Text that matches no choice leaves the current selection in place.
    int index = p->Find(inputValue);
    if (index >= 0) p->index = index;
}

// --- live settings window ---

void Config::DrawSet(const std::string& name, ParamSet& set) {
    using engine::GUILayout;
    Kit::GUIUtils::Separator(name, GUILayout::LineHeight);
    for (auto& [key, param] : set) {
        // Type() settles the kind, which makes the static casts in the cases valid. Each case
        // edits the stored parameter in place, so DrawSet needs no write-back.
        switch (param->Type()) {
            case ConfigValue::Bool: {
                auto& p = static_cast<BoolParam&>(*param);
                Kit::GUIUtils::Toggle(key, p.value);
                break;
            }
            case ConfigValue::Range: {
                // The shared record is edited in place: slider and number field.
                auto& p = static_cast<RangeParam&>(*param);
                GUILayout::BeginHorizontal();
                GUILayout::Label(key, Kit::GUIUtils::labelMaxWidth);
                float v = GUILayout::HorizontalSlider(p.value, p.min, p.max);
                // The field is filled from the slider's result, so both controls show one number.
                // Text that parses then replaces the slider's value; text that does not, such as a
                // half-typed number, leaves it.
                std::string text = GUILayout::TextField(Kit::GUIUtils::FloatText(v), 50);
                GUILayout::EndHorizontal();
                float typed;
                if (Kit::GUIUtils::ParseFloat(text, typed)) v = typed;
                // std::clamp requires its lower bound not to exceed the upper one, so the limits
                // are sorted first. With limits 20 and 100, a typed 150 is stored as 100.
                if (v != p.value) p.value = std::clamp(v, std::min(p.min, p.max), std::max(p.min, p.max));
                break;
            }
            case ConfigValue::Vector3: {
                auto& p = static_cast<Vector3Param&>(*param);
                Kit::GUIUtils::Vector3(key, p.value);
                break;
            }
            case ConfigValue::Vector2: {
                auto& p = static_cast<Vector2Param&>(*param);
                Kit::GUIUtils::Vector2(key, p.value);
                break;
            }
            case ConfigValue::String: {
                auto& p = static_cast<StringParam&>(*param);
                Kit::GUIUtils::String(key, p.value);
                break;
            }
            case ConfigValue::Selection: {
                auto& p = static_cast<SelectionParam&>(*param);
                GUILayout::BeginHorizontal();
                GUILayout::Label(key, Kit::GUIUtils::labelMaxWidth);
                // As many columns as choices puts them on one row; the count is kept at 1 or more
                // for an empty list.
                p.index = GUILayout::SelectionGrid(p.index, p.value, static_cast<int>(std::max<std::size_t>(1, p.value.size())));
                GUILayout::EndHorizontal();
                break;
            }
        }
    }
}

void Config::DrawLiveGUI() {
    if (!enableLiveGUI || Params.empty()) return;
    using engine::GUILayout;
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    // The window shrinks to fit: with the default size and position, a screen 600 high leaves 590
    // of the 800. The inner max keeps the height from going negative when WindowPos.y lies below
    // the screen.
    float w = std::min(WindowSize.x, screenW), h = std::min(WindowSize.y, std::max(0.0f, screenH - WindowPos.y));
    // WindowPos.x is the gap to the right edge: on a screen 1920 wide the default window starts at
    // 1920 - 400 - 10 = 1510.
    engine::Rect rect(screenW - w - WindowPos.x, WindowPos.y, w, h);
    CameraManager* manager = CameraManager::Registered();
    if (manager && manager->GuiSkin) engine::GUI::SetSkin(manager->GuiSkin.get());
    engine::GUI::Window(
        0, rect,
        [this](int) {
            scrolling = GUILayout::BeginScrollView(scrolling);
            // "All" takes entry 0, so the sets count from 1 here and in the loop below.
            std::vector<std::string> names{"All"};
            for (const auto& [name, set] : Params) names.push_back(name);
            GUILayout::BeginHorizontal();
            GUILayout::Label("Show modes", Kit::GUIUtils::labelMaxWidth);
            GUILayout::EndHorizontal();
            // The list is rebuilt on each draw and may have become shorter after DeleteMode, so
            // the remembered index is clamped first. "All" keeps the upper bound at 0 or more.
            modeIndex = GUILayout::SelectionGrid(std::clamp(modeIndex, 0, static_cast<int>(names.size()) - 1), names, 3);
            int i = 1;
            for (auto& [name, set] : Params) {
                if (modeIndex == 0 || modeIndex == i) DrawSet(name, set);
                ++i;
            }
            if (Params.size() > 1) {
                Kit::GUIUtils::Toggle("Show transitions", showTransitions);
                if (showTransitions) {
                    Kit::GUIUtils::Separator("Transitions", GUILayout::LineHeight);
                    // At most one transition time is stored per pass. SliderEdit stands first in
                    // the condition so that the remaining sliders are still drawn after a write,
                    // and it edits the copy v, so a skipped edit does not reach the stored time.
                    bool written = false;
                    for (auto& [name, time] : Transitions) {
                        float v = time;
                        if (Kit::GUIUtils::SliderEdit(name, 0.0f, 2.0f, v) && !written) {
                            time = v;
                            written = true;
                        }
                    }
                }
            }
            GUILayout::EndScrollView();
        },
        "Live GUI");
    // Tests the same condition as the SetSkin call above, so the skin is reset only if it was set
    // here.
    if (manager && manager->GuiSkin) engine::GUI::SetSkin(nullptr);
}

// --- concrete configs ---

namespace {
using ParamSet = Config::ParamSet;

// The on-foot sets: a copy of "Default" with the differences of each set.
ParamSet ThirdPersonSet(const std::string& name) {
    auto range = [](float v, float mn, float mx) { return std::make_shared<Config::RangeParam>(v, mn, mx); };
    const bool aim = name == "Aim" || name == "MeleeAim";
    // "MeleeAim" counts as aim and so gets FOV 40 and FollowCoef 0. "SuperFlyNearWalls" gets
    // FollowCoef 0 and Y limits of -50 and 50, but keeps FOV 60. "Crouch", "Sprint" and "Ragdoll"
    // match no test and equal "Default".
    const bool noFollow = aim || name == "WallClimb" || name == "BigFoot" || name == "MechSpider" ||
                          name == "SuperFly" || name == "SuperFlySprint" || name == "SuperFlyNearWalls";
    const bool nearWalls = name == "SuperFlyNearWalls";
    // The keys are added in one order whatever the name, which lets FrameStep blend by position.
    // Keep any new key unconditional, or sets of one config stop matching.
    ParamSet s;
    s.Add("FOV", range(aim ? 40.0f : 60.0f, 20, 100));
    s.Add("Distance", range(2, 0, 10));
    s.Add("RotationSpeedX", range(8, 0, 10));
    s.Add("RotationSpeedY", range(5, 0, 10));
    s.Add("RotationYMax", range(nearWalls ? 50.0f : 80.0f, 0, 80));
    s.Add("RotationYMin", range(nearWalls ? -50.0f : -80.0f, -80, 0));
    s.Add("TargetOffset", std::make_shared<Config::Vector3Param>(Vector3(0)));
    s.Add("FollowCoef", range(noFollow ? 0.0f : 1.0f, 0, 10));
    s.Add("Spring", range(0, 0, 1));
    s.Add("DefaultYRotation", range(0, -80, 80));
    s.Add("AutoYRotation", range(0, 0, 1));
    s.Add("DeadZone", std::make_shared<Config::Vector2Param>(Vector2(0)));
    s.Add("Orthographic", std::make_shared<Config::BoolParam>(false));
    return s;
}

const std::vector<std::string>& ThirdPersonSetNames() {
    // "Default" must be present for the base LoadDefault, and it stands first because Build keeps
    // this order.
    static const std::vector<std::string> names = {"Default",  "Crouch",   "Aim",        "Sprint",
                                                   "Ragdoll",  "MeleeAim", "WallClimb",  "BigFoot",
                                                   "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"};
    return names;
}

// The chase sets of the flight and vehicle cameras; only the vehicle's has "DefaultYRotation".
ParamSet ChaseSet(bool withDefaultYRotation) {
    auto range = [](float v, float mn, float mx) { return std::make_shared<Config::RangeParam>(v, mn, mx); };
    ParamSet s;
    s.Add("FOV", range(60, 20, 100));
    s.Add("Distance", range(2, 0, 10));
    s.Add("RotationSpeedX", range(8, 0, 10));
    s.Add("RotationSpeedY", range(5, 0, 10));
    s.Add("RotationYMax", range(80, 0, 80));
    s.Add("RotationYMin", range(-80, -80, 0));
    s.Add("TargetOffset", std::make_shared<Config::Vector3Param>(Vector3(0)));
    s.Add("FollowCoef", range(1, 0, 10));
    s.Add("Spring", range(0, 0, 1));
    // The optional key sits in the middle of the order. That does not upset blending by position,
    // since each config passes the same flag for all its sets.
    if (withDefaultYRotation) s.Add("DefaultYRotation", range(0, -80, 80));
    s.Add("AutoYRotation", range(0, 0, 1));
    s.Add("DeadZone", std::make_shared<Config::Vector2Param>(Vector2(0)));
    s.Add("WhenRotateSpeed", range(20, 0, 300));
    s.Add("SpeedRollback", range(0.03f, 0.001f, 1));
    s.Add("AutoResetTimeout", range(1, 0, 360));
    s.Add("AutoTurnMinSpeed", range(5, 0.1f, 720));
    s.Add("AutoTurnMaxSpeed", range(180, 1, 720));
    s.Add("AutoTurnAcceleration", range(1.1f, 1, 10));
    s.Add("AutoReset", std::make_shared<Config::BoolParam>(true));
    s.Add("Orthographic", std::make_shared<Config::BoolParam>(false));
    return s;
}
}  // namespace

void ThirdPersonConfig::LoadDefault() {
    std::vector<std::pair<std::string, std::function<ParamSet()>>> sets;
    // The makers run later, inside Build, and each holds its own copy of the set name.
    for (const auto& name : ThirdPersonSetNames()) sets.emplace_back(name, [name] { return ThirdPersonSet(name); });
    Build(std::move(sets));
}

void ThirdPersonConfigBIG::LoadDefault() {
    std::vector<std::pair<std::string, std::function<ParamSet()>>> sets;
    for (const auto& name : ThirdPersonSetNames()) sets.emplace_back(name, [name] { return ThirdPersonSet(name); });
    Build(std::move(sets));
}

void CarConfig::LoadDefault() {
    std::vector<std::pair<std::string, std::function<ParamSet()>>> sets;
    // The four sets start equal, but each maker call creates new parameter objects, so tuning
    // "Tank" leaves "Bike" alone.
    for (const char* name : {"Default", "Bike", "Tank", "Helicopter"})
        sets.emplace_back(name, [] { return ChaseSet(true); });
    Build(std::move(sets));
}

void FlyConfig::LoadDefault() {
    std::vector<std::pair<std::string, std::function<ParamSet()>>> sets;
    // These sets have no "DefaultYRotation": GetFloat with only that key throws, while the
    // overload that takes a mode returns -1.
    for (const char* name : {"Default", "Glide"}) sets.emplace_back(name, [] { return ChaseSet(false); });
    Build(std::move(sets));
}

void DeadConfig::LoadDefault() {
    // With "Default" alone, SetCameraMode returns false for any name until AddMode adds a set, and
    // the live window leaves out the transition controls.
    Build({{"Default", [] {
                ParamSet s;
                s.Add("FOV", Range(60, 20, 100));
                s.Add("Distance", Range(2, 0, 10));
                s.Add("RotationSpeed", Range(0.5f, -10, 10));
                s.Add("Angle", Range(50, 0, 80));
                s.Add("TargetOffset", Vec3(Vector3(0)));
                s.Add("Collision", Bool(true));
                s.Add("Orthographic", Bool(false));
                return s;
            }}});
}

void EmptyConfig::LoadDefault() {
    // The only key is "Orthographic", so blended reads such as GetFloat("FOV") throw on this
    // config; callers have to ask for the bool only or use the overloads with fallbacks.
    Build({{"Default", [] {
                ParamSet s;
                s.Add("Orthographic", Bool(false));
                return s;
            }}});
}

}  // namespace Game
