#pragma once
// The outfit holder of a body: the anchors its accessories hang on, the renderers of its clothes
// slots and the clothes it wears when nothing else is equipped. The player body and its ragdoll
// carry one each; the equipment manager draws the loadout on them.
//
// Clothes are rigid meshes riding the rig's bones (no skinning): a slot's renderer sits on its
// bone, and the equipment manager swaps its mesh and materials and shows or hides its object.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "game/progress/ItemsTypes.h"

namespace Game {
namespace Items {
class GameItemClothes;
}

namespace Shop {

// The renderers of the clothes slots; a slot without one is left undrawn.
struct SlotRenderer {
    engine::Ptr<engine::MeshRenderer> HeadRenderer, FaceRenderer, BodyRenderer, ArmsRenderer, ForearmsRenderer, HandsRenderer,
        ThighsRenderer, ShinsRenderer, FootsRenderer, ExternalBodyRenderer, ExternalFootsRenderer;

    // The renderer of a clothes slot; none for an accessory slot or a slot without one.
    engine::MeshRenderer* GetRenderer(Items::SkinSlot slot) const {
        using S = Items::SkinSlot;
        switch (slot) {
            case S::Head: return HeadRenderer.get();
            case S::Face: return FaceRenderer.get();
            case S::Body: return BodyRenderer.get();
            case S::Arms: return ArmsRenderer.get();
            case S::Forearms: return ForearmsRenderer.get();
            case S::Hands: return HandsRenderer.get();
            case S::Thighs: return ThighsRenderer.get();
            case S::Shins: return ShinsRenderer.get();
            case S::Foots: return FootsRenderer.get();
            case S::ExternalBody: return ExternalBodyRenderer.get();
            case S::ExternalFoots: return ExternalFootsRenderer.get();
            default: return nullptr;
        }
    }
};

class StuffHelper : public engine::Behaviour {
public:
    engine::Ptr<engine::Transform> HatPlaceholder, GlassPlaceholder, MaskPlaceholder, LeftBraceletPlaceholder,
        RightBraceletPlaceholder, LeftHucklePlaceholder, RightHucklePlaceholder, LeftPalmPlaceholder, RightPalmPlaceholder,
        LeftToePlaceholder, RightToePlaceholder;
    SlotRenderer SlotRenderers;
    std::vector<engine::Ptr<Items::GameItemClothes>> DefaultClotheses;
    engine::Ptr<engine::Transform> LeftUpperArm, LeftForeArm, RightUpperArm, RightForeArm, Spine, Chest;

    // The anchor of an accessory slot (Hat ... RightToe); none otherwise.
    engine::Transform* GetPlaceholder(Items::SkinSlot slot) const {
        using S = Items::SkinSlot;
        switch (slot) {
            case S::Hat: return HatPlaceholder.get();
            case S::Glass: return GlassPlaceholder.get();
            case S::Mask: return MaskPlaceholder.get();
            case S::LeftBracelet: return LeftBraceletPlaceholder.get();
            case S::RightBracelet: return RightBraceletPlaceholder.get();
            case S::LeftHuckle: return LeftHucklePlaceholder.get();
            case S::RightHuckle: return RightHucklePlaceholder.get();
            case S::LeftPalm: return LeftPalmPlaceholder.get();
            case S::RightPalm: return RightPalmPlaceholder.get();
            case S::LeftToe: return LeftToePlaceholder.get();
            case S::RightToe: return RightToePlaceholder.get();
            default: return nullptr;
        }
    }
};

}  // namespace Shop
}  // namespace Game
