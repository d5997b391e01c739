#include "game/ui/PrivacyViewController.h"

#include <string>

#include "game/core/BaseProfile.h"
#include "game/core/SoundManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/ui/BackButton.h"

namespace Game {

bool PrivacyViewController::Confirmed() {
    // Read without writing: a read must not record anything for a user who has not answered.
    std::optional<bool> stored;
    try {
        stored = BaseProfile::GetValue<bool>(ConfirmedKey);
    } catch (const engine::Exception&) {
        stored.reset();
    }
    return stored.value_or(false);
}

void PrivacyViewController::Awake() { ShowPanel(false); }

void PrivacyViewController::Start() {
    // The benchmark of a first run comes first; the panel asks when the menu opens after it.
    const bool detected = BaseProfile::ResolveValue<bool>(engine::ToString(SystemSettingsList::PerformanceDetected), false);
    if (!detected) return;
    if (Confirmed()) {
        gameObject()->SetActive(false);
        return;
    }
    MuteMusic();
    ShowPanel(true);
}

void PrivacyViewController::ShowPanel(bool visible) {
    if (engine::CanvasGroup* group = m_CanvasGroup.get()) {
        group->SetAlpha(visible ? 1.0f : 0.0f);
        group->SetInteractable(visible);
        // A clear panel lets the taps through to the menu below it.
        group->blocksRaycasts = visible;
    }
    for (BackButton* back : engine::FindObjectsOfType<BackButton>(true)) back->SetEnabled(!visible);
}

void PrivacyViewController::Confirm() {
    BaseProfile::StoreValue(true, ConfirmedKey);
    ShowPanel(false);
    SoundManager::PlaySoundAtPosition(m_AcceptSound, transform()->position(), SoundManager::SoundType::Sound);
    StopAllCoroutines();
    StartCoroutine(CloseAfter(m_AcceptSound ? m_AcceptSound->length() : 0.0f));
}

engine::Coroutine PrivacyViewController::CloseAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    UnmuteMusic();
    gameObject()->SetActive(false);
}

void PrivacyViewController::MuteMusic() { SoundManager::Instance().SetMusicMuted(true); }

void PrivacyViewController::UnmuteMusic() { SoundManager::Instance().SetMusicMuted(false); }

void PrivacyViewController::OnDestroy() {
    StopAllCoroutines();
    if (SoundManager::Instance().MusicMuted()) UnmuteMusic();
}

}  // namespace Game
