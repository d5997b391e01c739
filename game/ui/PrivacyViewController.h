#pragma once
// The privacy consent panel of the menu. It asks once the first-run benchmark has run and no
// consent is stored: the music is muted and the panel stays up, with the back buttons off, until
// Confirm(), which alone stores the consent. A panel that does not ask switches itself off.

#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/Canvas.h"

namespace Game {

class PrivacyViewController : public engine::Behaviour {
public:
    // The profile key of the consent.
    static constexpr const char* ConfirmedKey = "PPConfirmed";

    engine::Ptr<engine::CanvasGroup> m_CanvasGroup;
    engine::AudioClipPtr m_AcceptSound;

    // Stores the consent, hides the panel and plays the accept sound; once the sound is over
    // (real time) the music comes back and the panel's object is switched off.
    void Confirm();
    // Shown: opaque and interactable, the back buttons off; hidden: clear, inert, the back
    // buttons on.
    void ShowPanel(bool visible);
    void MuteMusic();
    void UnmuteMusic();

    // Consent was stored.
    static bool Confirmed();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Coroutine CloseAfter(float seconds);
};

}  // namespace Game
