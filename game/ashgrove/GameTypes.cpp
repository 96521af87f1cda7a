/*
 * Registers the engine's and the game's component types in one call, so that content naming them
 * can be read. Most groups have a register function of their own; the few types without one are
 * registered here directly. A program calls this before it opens content, as the fuzz harness for
 * content files does.
 */
#include "game/ashgrove/GameTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/core/Fields.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/view/ViewTypes.h"
#include "game/ashgrove/ScreenTypes.h"
#include "game/ashgrove/booster/BoosterTypes.h"
#include "game/ashgrove/defense/DefenseTypes.h"
#include "game/ashgrove/feedback/FeedbackTypes.h"
#include "game/ashgrove/look/AnimatorControllers.h"
#include "game/ashgrove/look/Models.h"
#include "game/ashgrove/look/PartsOnFirstShow.h"
#include "game/ashgrove/look/PoseRig.h"
#include "game/ashgrove/manager/DataManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentTypes.h"
#include "game/ashgrove/player/PlayerTypes.h"
#include "game/tollwick/TollwickTypes.h"

namespace game {

void RegisterGameTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    RegisterAnimatorControllers();
    engine::RegisterViewTypes();
    engine::RegisterUiTypes();
    RegisterTollwickTypes();
    // The slot limit comes from Pool itself, so the number of prefabs a file may list follows the
    // constant the class uses.
    engine::RegisterType<Pool>("Pool")
        .Field("parent", &Pool::parent)
        .Field("pooledAmount", &Pool::pooledAmount, engine::Range(0, 25000, "copies"))
        .Field("prefabs", &Pool::prefabs, engine::Items(Pool::kMaxSlots));
    // With no fields registered, a scene file can name this component but has nothing to set on
    // it; PoseRig below is the same.
    engine::RegisterType<DataManager>("DataManager");
    RegisterPlayerTypes();
    RegisterBoosterTypes();
    RegisterDefenseTypes();
    RegisterScreenTypes();
    RegisterAgentTypes();
    RegisterFeedbackTypes();
    engine::RegisterType<PoseRig>("PoseRig");
    engine::RegisterType<PartsOnFirstShow>("PartsOnFirstShow")
        .Field("parts", &PartsOnFirstShow::parts);
    RegisterModels();
}

}  // namespace game
