/*
 * Draws a loading screen in immediate mode while a coroutine loads the scene. LoadScene cuts the
 * textures, starts the spinner's timer and launches LoadRoutine, which copies the operation's
 * progress into a field every frame. OnGUI reads that field and the angle afresh on each call, and
 * the loading flag decides whether it draws at all.
 */
#include "game/core/AsyncSceneLoader.h"

#include "engine/render/Screen.h"
#include "engine/ui/Gui.h"

namespace Game {

namespace {

// The sprite's rectangle as a texture of its own, so drawing needs no atlas coordinates.
std::shared_ptr<engine::Texture2D> CopyOut(const std::shared_ptr<engine::Sprite>& sprite) {
    // A missing sprite or an empty rectangle gives null, which ForGui turns into a default
    // GuiTexture, so OnGUI needs no checks of its own.
    if (!sprite || !sprite->texture()) return nullptr;
    const engine::Rect& r = sprite->rect();
    int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    if (w < 1 || h < 1) return nullptr;
    auto copy = std::make_shared<engine::Texture2D>(w, h);
    copy->name = sprite->name;
    copy->SetPixels(sprite->texture()->GetPixels(static_cast<int>(r.x), static_cast<int>(r.y), w, h));
    copy->Apply();
    return copy;
}

engine::GuiTexture ForGui(const std::shared_ptr<engine::Texture2D>& t) {
    engine::GuiTexture g;
    if (t) {
        g.name = t->name;
        g.width = t->width();
        g.height = t->height();
    }
    return g;
}

}  // namespace

// On a 1000 x 600 screen at progress 0.5 the bar starts at (100, 480) and measures 400 x 30 inside
// a back of 800 x 30; the spinner is a square of 100 at (450, 100).
AsyncSceneLoader::Layout AsyncSceneLoader::ComputeLayout(int width, int height, float progress, float angle) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Layout l;
    l.Back = engine::Rect(w * 0.1f, h * 0.8f, w * 0.8f, h * 0.05f);
    l.Bar = engine::Rect(w * 0.1f, h * 0.8f, progress * (w * 0.8f), h * 0.05f);
    const int side = width / 10;
    l.Spinner = engine::Rect(static_cast<float>(width / 2 - width / 20), static_cast<float>(height / 6),
                             static_cast<float>(side), static_cast<float>(side));
    l.SpinnerPivot = l.Spinner.center();
    l.SpinnerAngle = angle;
    return l;
}

void AsyncSceneLoader::LoadScene(const std::string& sceneName) {
    loading = true;
    spinnerTexture = CopyOut(Spinner);
    backTexture = CopyOut(Back);
    barTexture = CopyOut(Bar);
    // Five degrees every 0.1 s makes a full turn in 7.2 s.
    InvokeRepeating([this] { angle -= 5; }, 0.5f, 0.1f);
    StartCoroutine(LoadRoutine(sceneName));
}

// The name is taken by value because the coroutine outlives the caller's string once it first
// waits.
engine::Coroutine AsyncSceneLoader::LoadRoutine(std::string sceneName) {
    co_await engine::WaitForSeconds(0.5f);
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
    while (op && !op->isDone()) {
        progress = op->progress();
        co_await engine::NextFrame{};
    }
    if (op) progress = op->progress();
    loading = false;
}

void AsyncSceneLoader::OnGUI() {
    if (!loading) return;
    const Layout l = ComputeLayout(engine::Screen::width(), engine::Screen::height(), progress, angle);
    engine::GUI::DrawTexture(l.Back, ForGui(backTexture));
    engine::GUI::DrawTexture(l.Bar, ForGui(barTexture));
    // The rotation changes the matrix for everything drawn after it, so the old one is put back
    // once the spinner is drawn.
    const engine::Matrix4x4 saved = engine::GUI::matrix();
    engine::GUIUtility::RotateAroundPivot(l.SpinnerAngle, l.SpinnerPivot);
    engine::GUI::DrawTexture(l.Spinner, ForGui(spinnerTexture));
    engine::GUI::SetMatrix(saved);
}

}  // namespace Game
