// The immediate-mode GUI's look: the shared font atlas, text sizes, styles and skins.

#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/ui/Font.h"
#include "engine/ui/internal/GuiState.h"

namespace engine {

namespace gui_internal {

// Text whose characters the atlas has to cover beyond the common Chinese set. SharedAtlas reads it
// once, while building, so text added after the first font use brings in no glyphs.
std::string& RequestedGlyphs() {
    static std::string text;
    return text;
}

// The first call builds the atlas in the static's initialiser, and later calls return the same
// one. Merged fonts join the font added just before them and take no entry of their own in Fonts,
// so Fonts[i] stays the font for BakedFontSizes()[i]. FontFor relies on that match.
ImFontAtlas& SharedAtlas() {
    // Never freed: contexts of worlds torn down at exit may still name it.
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas();
        const std::string cjk = FontAtlas::CjkFallbackFile();
        // The common Chinese set and whatever content asked for; kept for the atlas's life.
        static ImVector<ImWchar> ranges;
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(a->GetGlyphRangesChineseSimplifiedCommon());
        builder.AddText(RequestedGlyphs().c_str());
        builder.BuildRanges(&ranges);
        for (int size : GuiSystem::BakedFontSizes()) {
            ImFontConfig cfg;
            cfg.SizePixels = static_cast<float>(size);
            a->AddFontDefault(&cfg);
            // The text sizes also draw Chinese (help and tool windows); the display sizes stay
            // Latin, which keeps the atlas small.
            if (size <= 24 && !cjk.empty()) {
                ImFontConfig merge;
                merge.MergeMode = true;
                merge.SizePixels = static_cast<float>(size);
                a->AddFontFromFileTTF(cjk.c_str(), static_cast<float>(size), &merge, ranges.Data);
            }
        }
        a->Build();
        // Called for its effect: the RGBA pixels are made now and kept inside the atlas, so the
        // local pointer can be dropped.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        a->GetTexDataAsRGBA32(&pixels, &w, &h);
        return a;
    }();
    return *atlas;
}

// Picks the baked font nearest to the wanted size. A tie keeps the size listed first, so between
// 60 and 62 a request for 61 gets 60. Callers pass the wanted size to ImGui separately, which
// scales the glyphs to it.
ImFont* FontFor(int size) {
    ImFontAtlas& atlas = SharedAtlas();
    const auto& sizes = GuiSystem::BakedFontSizes();
    int best = 0;
    for (int i = 1; i < static_cast<int>(sizes.size()); ++i)
        if (std::abs(sizes[i] - size) < std::abs(sizes[best] - size)) best = i;
    return atlas.Fonts[best];
}

int ResolveSize(const GUIStyle& s) { return s.fontSize > 0 ? s.fontSize : GuiSystem::DefaultFontSize; }

ImU32 ToU32(Color c) {
    // Clamping comes first so a channel can't spill into its neighbour when packed; 0.5 gives
    // 127.5, which rounds to 128.
    auto ch = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

ImVec4 ToVec4(Color c) { return ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)); }

}  // namespace gui_internal

using namespace gui_internal;

void GuiSystem::RequestGlyphs(std::string_view utf8) { RequestedGlyphs().append(utf8); }

const std::vector<int>& GuiSystem::BakedFontSizes() {
    static const std::vector<int> sizes{DefaultFontSize, 12, 45, 60, 62};
    return sizes;
}


// Measures without wrapping, even for a style with wordWrap set; line breaks in the text still add
// height. The end pointer is passed because a string_view need not end in a null.
Vector2 GUIStyle::CalcSize(std::string_view text) const {
    int size = ResolveSize(*this);
    ImFont* f = FontFor(size);
    ImVec2 ts = f->CalcTextSizeA(static_cast<float>(size), FLT_MAX, 0, text.data(), text.data() + text.size());
    return {ts.x + padding.horizontal(), ts.y + padding.vertical()};
}

const GUIStyle& GUIStyle::none() {
    static const GUIStyle s("none");
    return s;
}

GUISkin::GUISkin() {
    label.name = "label";
    label.wordWrap = true;
    box.name = "box";
    box.alignment = TextAnchor::UpperCenter;
    box.padding = {4, 4, 4, 4};
    box.normal.background = {0.0f, 0.0f, 0.0f, 0.5f};
    button.name = "button";
    button.alignment = TextAnchor::MiddleCenter;
    button.normal.background = {0.25f, 0.25f, 0.25f, 0.9f};
    toggle.name = "toggle";
    textField.name = "textfield";
    window.name = "window";
    window.alignment = TextAnchor::UpperCenter;
    horizontalSlider.name = "horizontalslider";
    scrollView.name = "scrollview";
}

// Built-in styles are searched first, so a custom style with the same name, in any letter case, is
// not reached. The result points into this skin and lasts no longer than it does.
const GUIStyle* GUISkin::FindStyle(std::string_view n) const {
    for (const GUIStyle* s : {&box, &label, &button, &toggle, &textField, &window, &horizontalSlider, &scrollView})
        if (EqualsNoCase(s->name, n)) return s;
    for (const GUIStyle& s : customStyles)
        if (EqualsNoCase(s.name, n)) return &s;
    return nullptr;
}

// An unknown name is not an error for the caller: it is logged and the label style stands in.
const GUIStyle& GUISkin::GetStyle(std::string_view n) const {
    if (const GUIStyle* s = FindStyle(n)) return *s;
    Debug::LogWarning("Unable to find style '{0}' in skin '{1}'", n, name);
    return label;
}

}  // namespace engine
