#pragma once
// Keeps its object on the position of another transform every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class SlotLerp : public engine::Component {
  public:
    engine::Ref<engine::Transform> LastSlot;

    void OnFrame() override {
        if (engine::Transform* followed = LastSlot.Get())
            GetTransform().SetPosition(followed->Position());
    }
};

}  // namespace game
