#pragma once
// Mixers and their groups. A source plays through its output group (AudioSource::
// SetOutputAudioMixerGroup), and the group's volume applies to it: the group's own linear volume,
// times its mixer's exposed parameter named by volumeParameter (decibels, as mixers take them;
// unset reads 0 dB), times the groups above it. Exposed parameters are otherwise stored as
// written.

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioMixer {
public:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Exposed parameters, stored as written.
    bool SetFloat(std::string_view parameter, float value) {
        values_[std::string(parameter)] = value;
        return true;
    }
    // False when the parameter was never written.
    bool GetFloat(std::string_view parameter, float& value) const {
        auto it = values_.find(parameter);
        if (it == values_.end()) return false;
        value = it->second;
        return true;
    }

private:
    std::string name_;
    std::map<std::string, float, std::less<>> values_;
};

struct AudioMixerGroup {
    std::string name;
    std::shared_ptr<AudioMixer> audioMixer;
    std::string volumeParameter;  // the mixer's exposed parameter in dB that sets this group's volume
    float volume = 1;             // linear, 0..1
    std::shared_ptr<AudioMixerGroup> parent;

    // Linear gain of this group and the ones above it (a loop in the chain ends it).
    float gain() const {
        float g = 1;
        int depth = 0;
        for (const AudioMixerGroup* x = this; x && depth < 32; x = x->parent.get(), ++depth) {
            g *= x->volume < 0 ? 0.0f : x->volume;
            float db = 0;
            if (x->audioMixer && !x->volumeParameter.empty() && x->audioMixer->GetFloat(x->volumeParameter, db))
                g *= db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
        }
        return g;
    }
};

}  // namespace engine
