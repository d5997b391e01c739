#pragma once
// A loading screen: loads a scene in the background and, while it loads, draws a back bar, a
// progress bar and a turning spinner over the whole screen.

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"

namespace Game {

class AsyncSceneLoader : public engine::Behaviour {
public:
    // Where the loading screen draws on a W x H screen (pixels, origin top left).
    struct Layout {
        engine::Rect Back;            // 0.1 W, 0.8 H, 0.8 W x 0.05 H
        engine::Rect Bar;             // as Back, width progress x 0.8 W
        engine::Rect Spinner;         // a W/10 square at W/2 - W/20, H/6 (integer divisions)
        engine::Vector2 SpinnerPivot; // the spinner's centre, which it turns about
        float SpinnerAngle = 0;       // degrees
    };
    static Layout ComputeLayout(int width, int height, float progress, float angle);

    // Set in the scene; all three are cut from one atlas.
    std::shared_ptr<engine::Sprite> Spinner;
    std::shared_ptr<engine::Sprite> Back;
    std::shared_ptr<engine::Sprite> Bar;

    // Starts the loading screen, then the background load of `sceneName` 0.5 s later.
    void LoadScene(const std::string& sceneName);

    bool Loading() const { return loading; }
    float Progress() const { return progress; }
    float Angle() const { return angle; }
    // The sprites' pixels copied out of the atlas when loading starts (null before).
    const std::shared_ptr<engine::Texture2D>& SpinnerTexture() const { return spinnerTexture; }
    const std::shared_ptr<engine::Texture2D>& BackTexture() const { return backTexture; }
    const std::shared_ptr<engine::Texture2D>& BarTexture() const { return barTexture; }

    void OnGUI() override;

private:
    engine::Coroutine LoadRoutine(std::string sceneName);

    std::shared_ptr<engine::Texture2D> spinnerTexture;
    std::shared_ptr<engine::Texture2D> backTexture;
    std::shared_ptr<engine::Texture2D> barTexture;
    float progress = 0;
    bool loading = false;
    float angle = 0;
};

}  // namespace Game
