#pragma once
// The device settings. Their member names are their profile keys, and the progress wipe never
// touches them.

#include "engine/platform/EnumTable.h"

namespace Game {

enum class SystemSettingsList {
    QualityLevel = 0,
    FarClipPlane = 1,
    SoundVolume = 2,
    MusicVolume = 3,
    PerformanceDetected = 4,
};

// Names, text and stored form "Game.SystemSettingsList" (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(SystemSettingsList) {
    return engine::MakeEnumTable<SystemSettingsList>("Game.SystemSettingsList", {
        {"QualityLevel", SystemSettingsList::QualityLevel},
        {"FarClipPlane", SystemSettingsList::FarClipPlane},
        {"SoundVolume", SystemSettingsList::SoundVolume},
        {"MusicVolume", SystemSettingsList::MusicVolume},
        {"PerformanceDetected", SystemSettingsList::PerformanceDetected},
    });
}

}  // namespace Game
