#pragma once
// Base of every fillable area (house, defense area, zombie house, the player's house): counts
// the people delivered, shows count and capacity on its zone marker and drives its turret.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ashgrove/defense/DefenseAreaType.h"

namespace engine {
class Image;
class ParticleEffect;
class SaveStore;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class DefenseBase;

// 0 for a capacity of 0, otherwise count / capacity in single precision clamped to 0..1.
float FillFraction(std::int32_t count, std::int32_t capacity);
// "{0}/{1}": "7/10".
std::string CountLabel(std::int32_t count, std::int32_t capacity);

class AreaHealth : public engine::Component {
  public:
    // Seconds of the zone image's fill tween after each person.
    static constexpr float kFillSeconds = 0.3f;

    DefenseAreaType defenseAreaTypeState = DefenseAreaType::Empty;
    std::int32_t houseCapacity = 0;
    std::int32_t peopleCount = 0;
    // Where a delivered person jumps to.
    engine::Ref<engine::Transform> targetPoint;
    // Radial fill of the zone marker, which is this image's parent.
    engine::Ref<engine::Image> zoneImage;
    engine::Ref<engine::Text> zoneText;
    engine::Ref<engine::ParticleEffect> housePeopleCountPlusParticle;
    engine::Ref<DefenseBase> defenseArea;

  protected:
    // Set once the area has been filled; its turret fires only while it is set.
    bool _isPeopleAreaController = false;

  public:
    // Suffix of every saved key of the area.
    std::int32_t index = 0;

    // Each found on the area's object or among its children when left empty, then kept.
    engine::Image* ZoneImage();
    engine::Text* ZoneText();
    DefenseBase* DefenseArea();
    engine::Transform* TargetPoint() const { return targetPoint.Get(); }
    // The parent of the zone image; the player's presence scales it.
    engine::SceneObject* ZoneMarker();

    std::int32_t PeopleCount() const { return peopleCount; }
    std::int32_t HouseCapacity() const { return houseCapacity; }
    bool IsPeopleAreaController() const { return _isPeopleAreaController; }
    DefenseAreaType DefenseAreaTypeState() const { return defenseAreaTypeState; }
    void SetDefenseAreaTypeState(DefenseAreaType state) { defenseAreaTypeState = state; }

    // One person delivered, after it has left the follower list.
    virtual void PeopleHouse() = 0;

    // Loads the count of the area's index; label and fill shown at once.
    void OnCreate() override;

  protected:
    // Counts one person; true when this person filled the area. The base rule saves nothing.
    virtual bool IsPeopleArea();
    // The rule of the areas that keep their progress: counts one person and saves the count at
    // once, so a run that ends now resumes with it; true when this person filled the area.
    bool CountSavedPerson();

    void SetPeopleCount(std::int32_t count) { peopleCount = count; }
    void SetHouseCapacity(std::int32_t capacity) { houseCapacity = capacity; }

    void ShowLabel();
    void SetFillNow();
    void TweenFillToCount();
    // Shrinks the marker and its image away over 0.2 s.
    void ShrinkZoneMarker();
    void HideZoneMarker();

    // Nullptr when the world has no services (the game then keeps nothing).
    engine::SaveStore* Store() const;
    std::string Key(std::string_view word) const;

  private:
    engine::Ref<engine::Image> _foundImage;
    engine::Ref<engine::Text> _foundText;
};

}  // namespace game
