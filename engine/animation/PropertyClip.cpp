/*
 * Keeps float curves for scale, alpha and colour, and carries single values to and from live
 * objects. Register has a clip filled through Key and stores it in a map shared by the whole
 * program, where Find looks it up. PropertyTrack::Sample gives a curve's value at a time; Read and
 * Write follow a path from a root transform to get or set one property. When the object or
 * component is missing, Read returns false and Write does nothing.
 */
#include "engine/animation/PropertyClip.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

std::map<std::string, std::unique_ptr<PropertyClip>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<PropertyClip>, std::less<>> clips;
    return clips;
}

Transform* At(Transform& root, std::string_view path) { return path.empty() ? &root : root.Find(path); }

// Returns a reference into the caller's colour, so it serves reading and writing. ColorA is
// handled by the default, where a property that is no colour would also land.
float& Channel(Color& c, AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::ColorR: return c.r;
        case AnimatedProperty::ColorG: return c.g;
        case AnimatedProperty::ColorB: return c.b;
        default: return c.a;
    }
}

}  // namespace

float PropertyTrack::Sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key at or after t. With values 1 and 3 both keyed at 0.5 and 5 at 1, t = 0.5
    // still gives 1, while t = 0.75 gives 3 + 2 * 0.5 = 4.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const FloatKey& a = keys[i - 1];
            const FloatKey& b = keys[i];
            const float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
        }
    // Reached when t is NaN, which fails each comparison above.
    return keys.back().value;
}

PropertyClip& PropertyClip::Key(std::string_view path, AnimatedProperty property, float normalizedTime, float value) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(),
                           [&](const PropertyTrack& t) { return t.path == path && t.property == property; });
    if (it == tracks_.end()) {
        tracks_.push_back({std::string(path), property, {}});
        it = tracks_.end() - 1;
    }
    FloatKey key{normalizedTime, value};
    // A key goes after those of equal time, so the order of calls sets the direction of a jump.
    auto at = std::upper_bound(it->keys.begin(), it->keys.end(), key,
                               [](const FloatKey& a, const FloatKey& b) { return a.time < b.time; });
    it->keys.insert(at, key);
    return *this;
}

void PropertyClip::Register(std::string name, const std::function<void(PropertyClip&)>& build) {
    auto clip = std::make_unique<PropertyClip>(name);
    if (build) build(*clip);
    Registry()[std::move(name)] = std::move(clip);
}

const PropertyClip* PropertyClip::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.get();
}

bool PropertyClip::Read(Transform& root, std::string_view path, AnimatedProperty property, float& value) {
    Transform* t = At(root, path);
    if (!t) return false;
    switch (property) {
        case AnimatedProperty::LocalScaleX: value = t->localScale().x; return true;
        case AnimatedProperty::LocalScaleY: value = t->localScale().y; return true;
        case AnimatedProperty::LocalScaleZ: value = t->localScale().z; return true;
        case AnimatedProperty::CanvasGroupAlpha: {
            auto* group = t->GetComponent<CanvasGroup>();
            if (!group) return false;
            value = group->alpha();
            return true;
        }
        // Takes the four colour properties. A new property without its own case, here and in
        // Write, would be treated as alpha of the Graphic.
        default: {
            auto* graphic = t->GetComponent<Graphic>();
            if (!graphic) return false;
            Color c = graphic->color();
            value = Channel(c, property);
            return true;
        }
    }
}

void PropertyClip::Write(Transform& root, std::string_view path, AnimatedProperty property, float value) {
    Transform* t = At(root, path);
    if (!t) return;
    switch (property) {
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ: {
            // The scale is set as a whole, so the current one is read first to keep the other two
            // axes.
            Vector3 s = t->localScale();
            (property == AnimatedProperty::LocalScaleX ? s.x : property == AnimatedProperty::LocalScaleY ? s.y : s.z) = value;
            t->SetLocalScale(s);
            return;
        }
        case AnimatedProperty::CanvasGroupAlpha:
            if (auto* group = t->GetComponent<CanvasGroup>()) group->SetAlpha(value);
            return;
        default:
            if (auto* graphic = t->GetComponent<Graphic>()) {
                // Changed on a copy and handed back through SetColor, which keeps the other three
                // channels.
                Color c = graphic->color();
                Channel(c, property) = value;
                graphic->SetColor(c);
            }
            return;
    }
}

}  // namespace engine
