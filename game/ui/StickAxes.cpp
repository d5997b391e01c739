#include "game/ui/StickAxes.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Game {

namespace {

// Per name, the widgets' axes that claimed it, oldest first. The newest holds the name; when it
// goes, the one before takes it back. So a screen's pad over the HUD and the HUD's stick hand the
// name over whichever of them is switched first, as the screen opens and as it closes.
std::map<std::string, std::vector<std::weak_ptr<engine::VirtualAxis>>, std::less<>>& Claims() {
    static std::map<std::string, std::vector<std::weak_ptr<engine::VirtualAxis>>, std::less<>> claims;
    return claims;
}

bool Claimed(const std::vector<std::weak_ptr<engine::VirtualAxis>>& list, const engine::VirtualAxis* axis) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.lock().get() == axis; });
}

void Claim(const std::shared_ptr<engine::VirtualAxis>& axis) {
    auto& list = Claims()[axis->name()];
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    // A widget's axis gives way; anything else that holds the name keeps it (and the registry
    // says so).
    if (auto held = engine::VirtualInput::FindVirtualAxis(axis->name()); held && Claimed(list, held.get()))
        engine::VirtualInput::UnRegisterVirtualAxis(axis->name());
    list.push_back(axis);
    engine::VirtualInput::RegisterVirtualAxis(axis);
}

void Release(const std::shared_ptr<engine::VirtualAxis>& axis) {
    auto& list = Claims()[axis->name()];
    std::erase_if(list, [&](const auto& w) { return w.expired() || w.lock() == axis; });
    if (!axis->IsRegistered()) return;  // another holds the name: it is not this one's to take out
    axis->Remove();
    if (!list.empty())
        if (auto before = list.back().lock()) engine::VirtualInput::RegisterVirtualAxis(before);
}

}  // namespace

void StickAxes::Register(AxisOption use, const std::string& horizontalName, const std::string& verticalName) {
    if (UsesHorizontal(use)) {
        horizontal = std::make_shared<engine::VirtualAxis>(horizontalName);
        Claim(horizontal);
    }
    if (UsesVertical(use)) {
        vertical = std::make_shared<engine::VirtualAxis>(verticalName);
        Claim(vertical);
    }
}

void StickAxes::Remove() {
    if (horizontal) Release(horizontal);
    if (vertical) Release(vertical);
    horizontal.reset();
    vertical.reset();
}

void StickAxes::Write(float x, float y) const {
    if (horizontal) horizontal->Update(x);
    if (vertical) vertical->Update(y);
}

}  // namespace Game
