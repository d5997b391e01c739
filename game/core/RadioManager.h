#pragma once
// The in-vehicle radio, which borrows the background music's source.
//
// Built so far: the switch the vehicle entry turns on and the exit off; the stations come with
// the sound system.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class RadioManager : public engine::Behaviour {
public:
    bool BlockRadio = false;
    bool isPlay = false;

    // The registered radio or null (scenes without one have no radio).
    static RadioManager* Instance() { return instance.Get(); }

    void EnableRadio() {
        if (!BlockRadio) isPlay = true;
    }
    void DisableRadio() { isPlay = false; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<RadioManager> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Game
