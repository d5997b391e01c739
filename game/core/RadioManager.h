#pragma once
// The in-vehicle radio: live stations emulated on the background music's source. A station left
// and found again later plays on as if it had run meanwhile; the "Radio" axis changes station
// when it is released. Station times are game time; play positions are the source's.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"

namespace Game {

class RadioManager : public engine::Behaviour {
public:
    struct RadioStation {
        std::string Name;
        engine::SpriteRef LogoSprite;
        std::vector<engine::AudioClipPtr> AudioClips;
        int CurrentClipIndex = 0;
        bool StationEnabled = false;  // played before
        float LastTime = 0;           // game time at which the station was left
        float LastClipTime = 0;       // play position at which it was left
    };

    static constexpr float ClipOffset = 1.5f;

    engine::Ptr<engine::GameObject> RadioPanel;
    engine::Ptr<engine::Image> RadioLogoImage;
    engine::Ptr<engine::Text> RadioNameText;
    std::vector<RadioStation> RadioStations;
    bool BlockRadio = false;

    // The registered radio or null (scenes without one have no radio).
    static RadioManager* Instance() { return instance.Get(); }

    void EnableRadio();
    void DisableRadio();
    void NextStation();
    void PrevStation();

    bool IsPlaying() const { return isPlay; }
    int CurrentRadioIndex() const { return currentRadioIndex; }
    const RadioStation* CurrentStation() const;

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void Update() override;
    void FixedUpdate() override;

private:
    void EnableStation(int index);
    void LeaveStation();
    void StartClipAtOffset(RadioStation& station, float offset);
    static int RandomOtherClip(const RadioStation& station);

    int currentRadioIndex = 0;
    engine::Ptr<engine::AudioSource> audioSource;
    bool isPlay = false;
    float prevRadioInput = 0;
    static inline engine::SceneSingleton<RadioManager> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Game
