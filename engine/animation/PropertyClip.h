#pragma once
// Keyed float properties of an animator's object or of a child by path: local scale, a canvas
// group's alpha, a graphic's colour. A property clip is registered under a clip name, as pose
// clips are; an animator state naming it writes its properties in the animation stage (so an
// unscaled animator fades panels while game time stands still). Pose clips key bones only.
//
//   PropertyClip::Register("PanelFadeOut", [](PropertyClip& c) {
//       c.Key("", AnimatedProperty::CanvasGroupAlpha, 0, 1).Key("", AnimatedProperty::CanvasGroupAlpha, 1, 0);
//   });
//
// Keys are sorted by normalised time as they are added; between two keys the value is lerped,
// before the first and after the last it holds the end key. During a cross-fade the playing
// states' values blend by their weights; a layer above blends over the ones below by its weight.
// A property no playing state keys is left as it is.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Transform;

enum class AnimatedProperty {
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    CanvasGroupAlpha,  // the object's CanvasGroup
    ColorR,            // the object's Graphic (image, text)
    ColorG,
    ColorB,
    ColorA,
};

struct FloatKey {
    float time = 0;  // normalised
    float value = 0;
};

struct PropertyTrack {
    std::string path;  // below the animator's object; empty: the object itself
    AnimatedProperty property = AnimatedProperty::LocalScaleX;
    std::vector<FloatKey> keys;

    float Sample(float t) const;
};

class PropertyClip {
public:
    explicit PropertyClip(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    PropertyClip& Key(std::string_view path, AnimatedProperty property, float normalizedTime, float value);
    const std::vector<PropertyTrack>& tracks() const { return tracks_; }

    // Named clips content registers once (they outlive world resets); null for an unknown name.
    static void Register(std::string name, const std::function<void(PropertyClip&)>& build);
    static const PropertyClip* Find(std::string_view name);

    // The property's current value on the object at `path` below `root` (false when the object
    // or the component it needs is missing), and the write.
    static bool Read(Transform& root, std::string_view path, AnimatedProperty property, float& value);
    static void Write(Transform& root, std::string_view path, AnimatedProperty property, float value);

private:
    std::string name_;
    std::vector<PropertyTrack> tracks_;
};

}  // namespace engine
