#pragma once
// A camera mode's tuning: named parameter sets (config modes) built in code, of which one is
// selected; numbers and vectors blend from the values in effect at a switch to the selected set
// over the set's transition time, switches and texts change at once.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace Game {

// A small map that keeps insertion order (the first set is "Default"; the live window lists
// parameters as they were built).
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    V* Find(std::string_view key) {
        const std::size_t i = IndexOf(key);
        return i < entries.size() ? &entries[i].second : nullptr;
    }
    const V* Find(std::string_view key) const {
        const std::size_t i = IndexOf(key);
        return i < entries.size() ? &entries[i].second : nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // A key already present throws "An item with the same key has already been added. Key: <key>".
    V& Add(const std::string& key, V value);
    // The entry, throwing "The given key '<key>' was not present in the dictionary." when missing.
    V& At(std::string_view key);
    const V& At(std::string_view key) const;
    // As At, looking first at entry i: sets built from one another keep their keys in one order.
    V& At(std::size_t i, std::string_view key) {
        if (i < entries.size() && entries[i].first == key) return entries[i].second;
        return At(key);
    }
    bool Remove(const std::string& key) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == key) {
                entries.erase(it);
                keysVersion_ = ++lastKeysVersion_;
                return true;
            }
        return false;
    }
    void Clear() {
        entries.clear();
        keysVersion_ = ++lastKeysVersion_;
    }
    // Changes whenever a key is added or removed; two maps of one version hold the same keys in
    // the same order (a copy keeps its original's).
    std::uint64_t keysVersion() const { return keysVersion_; }
    V& ValueAt(std::size_t i) { return entries[i].second; }
    const V& ValueAt(std::size_t i) const { return entries[i].second; }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    // The position of a key (size() when missing). The camera reads its values by name many times
    // a frame: past a few entries a hash index, rebuilt when the keys change, replaces the scan.
    std::size_t IndexOf(std::string_view key) const {
        if (entries.size() <= 8) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == key) return i;
            return entries.size();
        }
        // Most keys are literals read at the same places frame after frame: where a key's text
        // was last found answers first (the compare guards a reused address).
        // Literals lie packed at any alignment: the address is mixed whole (Fibonacci hashing).
        static_assert(std::tuple_size_v<decltype(index_.recent)> == 64);
        Recent& recent = index_.recent[(reinterpret_cast<std::uintptr_t>(key.data()) * 0x9E3779B97F4A7C15ull) >> 58];
        if (recent.data == key.data() && recent.version == keysVersion_ && entries[recent.index].first == key)
            return recent.index;
        if (index_.version != keysVersion_) {
            index_.map.clear();
            for (std::size_t i = 0; i < entries.size(); ++i) index_.map.emplace(entries[i].first, i);
            index_.version = keysVersion_;
        }
        auto it = index_.map.find(key);
        if (it == index_.map.end()) return entries.size();
        recent = {key.data(), keysVersion_, it->second};
        return it->second;
    }
    struct Recent {
        const char* data = nullptr;
        std::uint64_t version = 0;  // 0: empty (no map with more than eight keys has version 0)
        std::size_t index = 0;
    };
    struct KeyIndex {
        std::unordered_map<std::string_view, std::size_t> map;  // views of the entries' keys
        std::uint64_t version = 0;                               // the keys it was built for
        std::array<Recent, 64> recent{};  // more than the keys a mode reads each frame
        KeyIndex() = default;
        // The views point into the original's keys: a copy builds its own.
        KeyIndex(const KeyIndex&) {}
        KeyIndex& operator=(const KeyIndex&) {
            map.clear();
            version = 0;
            recent = {};
            return *this;
        }
    };

    std::vector<Entry> entries;
    std::uint64_t keysVersion_ = 0;  // 0: never had a key
    inline static std::uint64_t lastKeysVersion_ = 0;
    mutable KeyIndex index_;
};

[[noreturn]] void ThrowDuplicateKey(const std::string& key);
[[noreturn]] void ThrowKeyNotFound(std::string_view key);

template <class V>
V& OrderedMap<V>::Add(const std::string& key, V value) {
    if (Contains(key)) ThrowDuplicateKey(key);
    entries.emplace_back(key, std::move(value));
    keysVersion_ = ++lastKeysVersion_;
    return entries.back().second;
}
template <class V>
V& OrderedMap<V>::At(std::string_view key) {
    if (V* v = Find(key)) return *v;
    ThrowKeyNotFound(key);
}
template <class V>
const V& OrderedMap<V>::At(std::string_view key) const {
    if (const V* v = Find(key)) return *v;
    ThrowKeyNotFound(key);
}

class Config : public engine::Behaviour {
public:
    enum class ConfigValue : int { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };

    // One element of a serialised parameter.
    using Field = std::variant<bool, int, float, std::string>;

    class Param {
    public:
        virtual ~Param() = default;
        virtual ConfigValue Type() const = 0;
        // Element 0 is the kind's member name, then the values.
        virtual std::vector<Field> Serialize() const = 0;
        virtual void Deserialize(const std::vector<Field>& data) = 0;
        // Between p0 and p1 (both of this kind).
        virtual void Interpolate(const Param& p0, const Param& p1, float t) = 0;
        virtual void Set(const Param& p) = 0;
        virtual std::shared_ptr<Param> Clone() const = 0;
    };

    class RangeParam final : public Param {
    public:
        RangeParam() = default;
        RangeParam(float v, float mn, float mx) : value(v), min(mn), max(mx) {}
        float value = 0, min = 0, max = 0;
        ConfigValue Type() const override { return ConfigValue::Range; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<RangeParam>(*this); }
    };
    class Vector3Param final : public Param {
    public:
        Vector3Param() = default;
        explicit Vector3Param(engine::Vector3 v) : value(v) {}
        engine::Vector3 value{0, 0, 0};
        ConfigValue Type() const override { return ConfigValue::Vector3; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<Vector3Param>(*this); }
    };
    class Vector2Param final : public Param {
    public:
        Vector2Param() = default;
        explicit Vector2Param(engine::Vector2 v) : value(v) {}
        engine::Vector2 value{0, 0};
        ConfigValue Type() const override { return ConfigValue::Vector2; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<Vector2Param>(*this); }
    };
    class BoolParam final : public Param {
    public:
        BoolParam() = default;
        explicit BoolParam(bool v) : value(v) {}
        bool value = false;
        ConfigValue Type() const override { return ConfigValue::Bool; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<BoolParam>(*this); }
    };
    class StringParam final : public Param {
    public:
        StringParam() = default;
        explicit StringParam(std::string v) : value(std::move(v)) {}
        std::string value;
        ConfigValue Type() const override { return ConfigValue::String; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<StringParam>(*this); }
    };
    class SelectionParam final : public Param {
    public:
        SelectionParam() = default;
        SelectionParam(int i, std::vector<std::string> choices) : index(i), value(std::move(choices)) {}
        int index = 0;
        std::vector<std::string> value;
        // The first choice equal to val, or -1.
        int Find(const std::string& val) const;
        ConfigValue Type() const override { return ConfigValue::Selection; }
        std::vector<Field> Serialize() const override;
        void Deserialize(const std::vector<Field>& data) override;
        void Interpolate(const Param& p0, const Param& p1, float t) override;
        void Set(const Param& p) override;
        std::shared_ptr<Param> Clone() const override { return std::make_shared<SelectionParam>(*this); }
    };

    using ParamSet = OrderedMap<std::shared_ptr<Param>>;

    OrderedMap<ParamSet> Params;
    OrderedMap<float> Transitions;
    engine::Event<const std::string&, float> TransitCallback;
    engine::Event<const std::string&, const std::string&> TransitionStartCallback;

    engine::Vector2 WindowPos{10, 10};
    engine::Vector2 WindowSize{400, 800};

    // Builds every set; the base part selects "Default" and copies it into the values in effect.
    virtual void LoadDefault();
    // False (and no change) for an unknown set or the current one.
    bool SetCameraMode(const std::string& mode);
    const std::string& GetCurrentMode() const { return currentMode; }
    // The per-frame step: advance the transition and blend the values in effect.
    void FrameStep();
    void AddMode(const std::string& cfgName);
    void DeleteMode(const std::string& cfgName);
    void EnableLiveGUI(bool status) { enableLiveGUI = status; }
    bool liveGUIEnabled() const { return enableLiveGUI; }
    float transitionElapsed() const { return transitionTime; }

    float GetFloat(std::string_view key) const;
    float GetFloat(const std::string& mode, std::string_view key) const;
    float GetFloatMin(std::string_view key) const;
    float GetFloatMax(std::string_view key) const;
    float GetFloatMin(const std::string& mode, std::string_view key) const;
    float GetFloatMax(const std::string& mode, std::string_view key) const;
    engine::Vector3 GetVector3(std::string_view key) const;
    engine::Vector3 GetVector3(const std::string& mode, std::string_view key) const;
    engine::Vector3 GetVector3Direct(std::string_view key) const;
    engine::Vector2 GetVector2(std::string_view key) const;
    engine::Vector2 GetVector2(const std::string& mode, std::string_view key) const;
    bool GetBool(std::string_view key) const;
    bool GetBool(const std::string& mode, std::string_view key) const;
    // Missing: none (nullopt).
    std::optional<std::string> GetString(std::string_view key) const;
    std::optional<std::string> GetString(const std::string& mode, std::string_view key) const;
    // The stored text itself (null when missing): valid until the config is changed.
    const std::string* FindString(std::string_view key) const;
    std::optional<std::string> GetSelection(std::string_view key) const;
    std::optional<std::string> GetSelection(const std::string& mode, std::string_view key) const;
    bool IsFloat(std::string_view key) const;
    bool IsVector3(std::string_view key) const;
    bool IsBool(std::string_view key) const;

    void SetFloat(const std::string& mode, const std::string& key, float value);
    void SetBool(const std::string& mode, const std::string& key, bool value);
    void SetVector3(const std::string& mode, const std::string& key, const engine::Vector3& value);
    void SetVector2(const std::string& mode, const std::string& key, const engine::Vector2& value);
    void SetString(const std::string& mode, const std::string& key, const std::string& value);
    void SetSelection(const std::string& mode, const std::string& key, int index);
    void SetSelection(const std::string& mode, const std::string& key, const std::string& inputValue);

    // The "Live GUI" window, while switched on. Drawn from this component's own GUI hook while it
    // is enabled, else from its camera mode's.
    void DrawLiveGUI();

    // Copies in place where dst has the name, else adds a clone.
    static void CopyParams(const ParamSet& src, ParamSet& dst);

    const ParamSet& CurrentParams() const { return currParams; }

protected:
    // The creation hook: every concrete config builds its sets here.
    void Awake() override { LoadDefault(); }
    void Update() override { FrameStep(); }
    void OnGUI() override { DrawLiveGUI(); }

    // Builders for the concrete configs.
    static std::shared_ptr<Param> Range(float v, float mn, float mx) { return std::make_shared<RangeParam>(v, mn, mx); }
    static std::shared_ptr<Param> Vec3(engine::Vector3 v) { return std::make_shared<Vector3Param>(v); }
    static std::shared_ptr<Param> Vec2(engine::Vector2 v) { return std::make_shared<Vector2Param>(v); }
    static std::shared_ptr<Param> Bool(bool v) { return std::make_shared<BoolParam>(v); }
    static std::shared_ptr<Param> Text(std::string v) { return std::make_shared<StringParam>(std::move(v)); }
    static std::shared_ptr<Param> Choice(int index, std::vector<std::string> choices) {
        return std::make_shared<SelectionParam>(index, std::move(choices));
    }
    // Puts the sets into new Params in order, each with transition time 0.25 s, then runs the
    // base LoadDefault.
    void Build(std::vector<std::pair<std::string, std::function<ParamSet()>>> sets);

    std::string currentMode;
    float transitionTime = 0;
    ParamSet currParams;
    ParamSet oldParams;

    bool enableLiveGUI = false;
    engine::Vector2 scrolling{0, 0};
    int modeIndex = 0;
    bool showTransitions = false;

private:
    template <class P>
    const P* Stored(const std::string& mode, std::string_view key) const;
    template <class P>
    P* StoredMut(const std::string& mode, std::string_view key);
    template <class P>
    const P& Blended(std::string_view key) const;
    void DrawSet(const std::string& name, ParamSet& set);
    // Whether the sets the step blends held their keys in one order when last looked at: the
    // versions of the first set, the values in effect, the old and the target values.
    std::uint64_t blendVersions_[4] = {};
    bool blendAligned_ = false;
};

constexpr auto EnumTableOf(Config::ConfigValue) {
    using V = Config::ConfigValue;
    return engine::MakeEnumTable<V>("Game.Config+ConfigValue", {
        {"Bool", V::Bool}, {"Range", V::Range}, {"Vector3", V::Vector3},
        {"Vector2", V::Vector2}, {"String", V::String}, {"Selection", V::Selection},
    });
}

// The on-foot camera's sets: "Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim",
// "WallClimb", "BigFoot", "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls".
class ThirdPersonConfig : public Config {
public:
    void LoadDefault() override;
};
// The same twelve sets for the big on-foot camera.
class ThirdPersonConfigBIG : public Config {
public:
    void LoadDefault() override;
};
// "Default", "Bike", "Tank", "Helicopter", all equal.
class CarConfig : public Config {
public:
    void LoadDefault() override;
};
// "Default", "Glide", equal.
class FlyConfig : public Config {
public:
    void LoadDefault() override;
};
class DeadConfig : public Config {
public:
    void LoadDefault() override;
};
class EmptyConfig : public Config {
public:
    void LoadDefault() override;
};

}  // namespace Game
