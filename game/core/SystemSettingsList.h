#pragma once
// The device settings. Their member names are their profile keys, and the progress wipe never
// touches them.

#include <string_view>

namespace Game {

enum class SystemSettingsList {
    QualityLevel = 0,
    FarClipPlane = 1,
    SoundVolume = 2,
    MusicVolume = 3,
    PerformanceDetected = 4,
};

// The member's name, which is the setting's profile key.
constexpr std::string_view ToString(SystemSettingsList value) {
    switch (value) {
        case SystemSettingsList::QualityLevel: return "QualityLevel";
        case SystemSettingsList::FarClipPlane: return "FarClipPlane";
        case SystemSettingsList::SoundVolume: return "SoundVolume";
        case SystemSettingsList::MusicVolume: return "MusicVolume";
        case SystemSettingsList::PerformanceDetected: return "PerformanceDetected";
    }
    return "";
}

}  // namespace Game
