#pragma once
// Mixers and their groups are stored references only: sources remember their output group and
// the game remembers the group's mixer; no mixing happens in them.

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
};

}  // namespace engine
