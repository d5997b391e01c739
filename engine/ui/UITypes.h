#pragma once
// Small value types shared by the retained UI toolkit and the immediate-mode GUI.

namespace engine {

// Where text (or a child block) sits inside its rectangle. Values count rows from the top.
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Inner margins in pixels.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// 0, 0.5 or 1 along x (left to right) for an anchor.
inline float HorizontalFraction(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
// 0, 0.5 or 1 along y measured from the top.
inline float VerticalFractionFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
