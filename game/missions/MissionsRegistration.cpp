#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/BaseProfile.h"
#include "game/core/QwestProfileList.h"

namespace Game {

void RegisterMissions() {
    using Step = BaseProfile::WipeStep;
    for (const std::string& name : engine::EnumNames<GlobalComponent::Qwest::QwestProfileList>())
        BaseProfile::RegisterWipedValue(Step::QuestState, name);
    BaseProfile::RegisterWipedArray(Step::CompletedTraining, "CompletedTrainingsArray");
}

}  // namespace Game
