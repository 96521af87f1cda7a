#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"

namespace engine {

void RegisterAnimationTypes() {
    RegisterType<Animator>("Animator")
        .Field("controller", &Animator::controller, {"Character", "Agent", "Shooter"});
}

}  // namespace engine
