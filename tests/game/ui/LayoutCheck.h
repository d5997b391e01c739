#pragma once
// The layout check: reads what the UI of the current world shows (headless, from the draw list and
// the font's layout, nothing drawn) and lists what a player would see as broken:
//  - "overlap": two visible texts (by their glyphs) or controls (by their rects) overlap and
//    neither contains the other; an element under an engine::CoversBelow is not paired with
//    what is drawn before it; the immediate-mode GUI's texts count too, over everything;
//  - "clipped": a text does not fit its box at its font size (lines below the box, a line or a
//    word wider than it);
//  - "no picture": a visible image shows nothing meant (a white box without a sprite, a sprite
//    or raw image whose texture is not there);
//  - "text over icon" / "icon over text": a visible text and an image showing a picture (an
//    icon, a badge) drawn over one another, unless the picture is the text's own background (an
//    image above it in the hierarchy, or its bar's fill) or lies under a cover meant to hide it;
//    the aim's marks (they move with the aim over the view) count only over a screen meant to
//    cover the view (a named screen on top, or one under an engine::CoversBelow);
//  - "aim over screen": the aim's marks drawn over such a screen (it is meant to lie on top);
//  - "shows through": a panel of a screen under an engine::CoversBelow (not a dimming layer over
//    the whole canvas) lets more than a trace of the HUD it is drawn over show through it;
//  - "dimmed": a text of one screen on top drawn under another's dimming layer over the view;
//  - "across a line": a control of the screen on top crossed by a thin line that is not its own
//    (a frame's edge, a divider);
//  - "off canvas": a control lies partly outside the canvas;
//  - "covered": a button of the screen on top does not take a press at its own centre;
//  - "bare control": an interactive slider without a visible track, a handle and a label in its
//    row, or a switch without a visible track, a mark and a label in its row;
//  - "faint control": an interactive slider's track hardly differs in brightness from what lies
//    behind it (the plain fills drawn before it, over a black or a white view), or its handle
//    from the track or the fill it lies on at the lowest and the highest value;
//  - "in the view": with clearCentre, a visible graphic of a screen-space canvas in the middle of
//    the view, but the aim's marks;
//  - "unscaled": a screen-space canvas shown at a smaller scale than another shown with it (its
//    texts and buttons too small beside the others);
//  - "faint control" for a switch: its box hardly differs from what lies behind it, or its mark
//    from the box;
//  - "over a dialog": a dialog within a screen (a cover under another cover or under the screen
//    on top) dims the whole canvas, yet something outside it is drawn after its dimming;
//  - "text through cover": a cover's text over a text it covers, where the fills between them
//    let much of the lower one through (both show, one through the other).
// Each finding is one line naming the elements by their paths and screen boxes; with LAYOUT_DUMP set
// in the environment every item checked is listed on stderr too.

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace layout_check {

struct Options {
    // The screen on top: only its buttons must take a press at their centre (a covered HUD's
    // need not). Empty: every visible button.
    std::vector<const engine::GameObject*> top;
    // Play at the desk: the middle of the view (its middle third across and down) shows nothing
    // of the screen-space HUD but what aims there (the crosshair).
    bool clearCentre = false;
    // The aim's marks (the crosshair): they follow the target over the view and its HUD.
    std::vector<const engine::GameObject*> aim;
};

std::vector<std::string> Check(const Options& options = {});

}  // namespace layout_check
