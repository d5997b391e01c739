/*
 * Applies the stored music switch on every update, so a changed preference takes effect without a
 * notice to this component.
 */
#include "game/core/MusicManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/platform/PreferenceStore.h"

namespace Game {

void MusicManager::Awake() {
    auto& prefs = engine::PreferenceStore::Default();
    if (!prefs.HasKey("music")) setMusic(1);
}

void MusicManager::setMusic(int num) {
    auto& prefs = engine::PreferenceStore::Default();
    prefs.SetInt("music", num);
    prefs.Flush();
}

void MusicManager::Update() {
    const int music = engine::PreferenceStore::Default().GetInt("music", -1);
    // Any other value, including the -1 read for a missing key, leaves the volume and indicators
    // as they are.
    if (music != 0 && music != 1) return;
    engine::AudioListener::SetVolume(static_cast<float>(music));
    if (auto* on = music_on.get()) on->SetActive(music == 1);
    if (auto* off = music_off.get()) off->SetActive(music == 0);
}

}  // namespace Game
