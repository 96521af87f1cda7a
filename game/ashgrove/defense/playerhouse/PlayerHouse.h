#pragma once
// The player's house: it never closes. Every fill grows its capacity by 1.3, starts the count
// again and throws out the next booster onto a random landing point.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/ashgrove/defense/AreaHealth.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class PlayerHouse : public AreaHealth {
  public:
    static constexpr float kCapacityGrowth = 1.3f;
    static constexpr float kJumpPower = 10.0f;
    static constexpr float kJumpSeconds = 1.0f;

    // Handed out in turn, from the first at every level start.
    std::vector<engine::TemplateRef> booster;
    std::vector<engine::Ref<engine::Transform>> jumpPoints;

    std::int32_t Level() const { return _houseLevel; }
    // The latest booster thrown out, while it lives.
    engine::SceneObject* LastBooster() const { return _lastBooster.Get(); }

    void OnCreate() override;
    void PeopleHouse() override;

  protected:
    bool IsPeopleArea() override;

  private:
    // Fills so far plus one.
    std::int32_t _houseLevel = 1;
    std::int32_t _boosterIndex = 0;
    engine::Ref<engine::SceneObject> _lastBooster;
};

}  // namespace game
