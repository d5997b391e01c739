#pragma once
// Tests that draw into a real window: one SDL window with its OpenGL context per test program
// (CI runs them under Xvfb with Mesa's software GL), attached afresh to each test's world.
// Pixels are read back from the frame just drawn; screen points are pixels from the bottom left.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "engine/render/RenderAll.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "engine/window/Window.h"
#include "engine/window/WindowedPlay.h"
#include "tests/support/Fixtures.h"

namespace window_test {

using namespace engine;

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// How far apart two pictures of the same size are: the largest difference of a channel, and how
// many channels differ by more than 1 (the rounding two drawing paths may differ by).
struct PictureGap {
    int most = 0;
    int channels = 0;
};
inline PictureGap ComparePictures(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    PictureGap gap;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(a[i] - b[i]);
        gap.most = std::max(gap.most, d);
        gap.channels += d > 1 ? 1 : 0;
    }
    return gap;
}

class WindowTest : public skyline_test::EngineTest {
protected:
    static Window* window() {
        static std::unique_ptr<Window> w = [] {
            // The other tests keep SDL's dummy video driver; these draw for real.
            setenv("SDL_VIDEODRIVER", "x11", 1);
            WindowOptions o;
            o.title = "Skyline tests";
            o.width = kWidth;
            o.height = kHeight;
            o.vsync = false;
            o.resizable = false;
            return Window::Open(o);
        }();
        return w.get();
    }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(window(), nullptr) << "a window must open (CI runs these tests under xvfb-run)";
        AttachWindow(*window());
        window()->Present();  // the drawable takes the window's size (a test may have resized it)
        AppInfo::SetScreen(window()->width(), window()->height(), 0);
        ASSERT_TRUE(backend().ready());
    }
    void TearDown() override {
        // The GL backend reports any GL error it caused; none may happen.
        EXPECT_FALSE(log.ContainsPrefix(LogLevel::Error, "GL: ")) << "a GL error while drawing";
        DetachWindow();
        EngineTest::TearDown();
    }

    GlRenderBackend& backend() { return static_cast<GlRenderBackend&>(RenderSystem::Get().backend()); }

    // Steps a frame (pumping the window first) and leaves it in the back buffer to read.
    void Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            window()->PumpEvents();
            Frame(1.0f / 60.0f);
        }
    }

    Color PixelAt(int x, int y) {
        auto px = backend().ReadPixels(x, y, 1, 1);
        return Color(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f);
    }
    std::vector<std::uint8_t> Pixels() { return backend().ReadPixels(0, 0, width(), height()); }
    int width() const { return window()->width(); }
    int height() const { return window()->height(); }

    // A camera at the origin looking along +z.
    Camera* MakeCamera(Color background = Color::blue()) {
        auto* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    std::shared_ptr<Material> MakeMaterial(const char* shader, Color c) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(c);
        return m;
    }
    // A mesh renderer object (no collider) with a shared mesh and material.
    GameObject* MakeMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 position,
                         Vector3 scale = Vector3(1)) {
        auto* go = GameObject::Create(mesh->name);
        go->transform()->SetPosition(position);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
        return go;
    }
    std::shared_ptr<Mesh> Cube() { return RenderSystem::Get().BuiltinMesh(PrimitiveType::Cube); }

    // An overlay canvas over the whole window, and elements placed by their bottom-left corner.
    Canvas* MakeCanvas(int sortingOrder = 0) {
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Rect r) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        return rt;
    }
    static Image* MakeImage(Transform* parent, Rect r, Color c) {
        auto* img = MakeRect("Image", parent, r)->gameObject()->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    // Pixels of the rows and columns [x0, x1) x [y0, y1) that pass the test.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) {
        auto px = Pixels();
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) {
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width() + x) * 4];
                if (test(Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1))) ++n;
            }
        return n;
    }
    std::shared_ptr<Mesh> Quad() { return RenderSystem::Get().BuiltinMesh(PrimitiveType::Quad); }

    // Real window events, queued as SDL queues a device's: the next frame's pump reads them.
    // Window points count from the top left, as SDL reports them.
    static Uint32 WindowId() { return SDL_GetWindowID(window()->native()); }
    static void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
    }
    // The pointer at `at`, moved by `rel` (what SDL reports while the cursor is captured), the
    // left button held or not.
    static void MouseMotion(SDL_Point at, SDL_Point rel = {0, 0}, bool leftHeld = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = at.x, e.motion.y = at.y;
        e.motion.xrel = rel.x, e.motion.yrel = rel.y;
        e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&e);
    }
    static void MouseButton(SDL_Point at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x, e.button.y = at.y;
        SDL_PushEvent(&e);
    }
    // A finger at (x, y), fractions of the window from the top left.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x, e.tfinger.y = y;
        e.tfinger.windowID = WindowId();
        SDL_PushEvent(&e);
    }
    static void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
};

// Colour channels within a tolerance (8-bit rounding and software rasterisation).
inline ::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 0.02f) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

}  // namespace window_test
