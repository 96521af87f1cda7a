#pragma once
// While the player stands in an area, sends the front person of the people list into it, one
// request per 0.4 s plus a frame, as long as the area has room; enlarges the area's zone marker.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class AreaHealth;

class PeopleDrop : public engine::Component {
  public:
    static constexpr float kMarkerScale = 1.35f;
    static constexpr float kMarkerSeconds = 0.3f;
    static constexpr double kDropSeconds = 0.4;

    bool IsDropping() const { return static_cast<bool>(_dropPeopleCoroutine); }

    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerEnd(engine::Collider& other) override;

  private:
    engine::Routine TryDropPeople(engine::Ref<AreaHealth> areaHealth);

    engine::RoutineHandle _dropPeopleCoroutine;
    engine::WaitSeconds _duration{kDropSeconds};
};

}  // namespace game
