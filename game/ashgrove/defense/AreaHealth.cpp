/*
 * Counts people into an area and keeps its marker and turret in step with the count. OnCreate
 * loads the saved count and draws it without animation; afterwards IsPeopleArea and
 * CountSavedPerson each raise the count, rewrite the label and tween the fill. The store and the
 * marker's parts are looked up on demand and tested before use, so an area that lacks them still
 * counts.
 */
#include "game/ashgrove/defense/AreaHealth.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/DefenseBase.h"

namespace game {

namespace {
constexpr float kShrinkSeconds = 0.2f;
}  // namespace

// The casts keep the division from truncating: 7 of 10 gives 0.7. Counts above capacity clamp, so
// 12 of 10 gives 1.
float FillFraction(std::int32_t count, std::int32_t capacity) {
    if (capacity == 0) return 0.0f;
    return std::clamp(static_cast<float>(count) / static_cast<float>(capacity), 0.0f, 1.0f);
}

std::string CountLabel(std::int32_t count, std::int32_t capacity) {
    return std::to_string(count) + "/" + std::to_string(capacity);
}

engine::Image* AreaHealth::ZoneImage() {
    if (zoneImage) return zoneImage.Get();
    if (!_foundImage) _foundImage = GetComponentInChildren<engine::Image>(true);
    return _foundImage.Get();
}

engine::Text* AreaHealth::ZoneText() {
    if (zoneText) return zoneText.Get();
    if (!_foundText) _foundText = GetComponentInChildren<engine::Text>(true);
    return _foundText.Get();
}

DefenseBase* AreaHealth::DefenseArea() {
    if (!defenseArea) defenseArea = GetComponent<DefenseBase>();
    return defenseArea.Get();
}

engine::SceneObject* AreaHealth::ZoneMarker() {
    engine::Image* image = ZoneImage();
    return image ? image->Object().Parent() : nullptr;
}

// With no store the count keeps the value already in the field.
void AreaHealth::OnCreate() {
    if (engine::SaveStore* store = Store())
        SetPeopleCount(store->GetInt(Key(SaveKeys::PeopleCount), SaveKeys::PeopleCountDefault));
    ShowLabel();
    SetFillNow();
}

// The tenth person delivered to a capacity of 10 makes the test 10 < 10, which is false, so the
// area closes on that person and not on the next.
bool AreaHealth::IsPeopleArea() {
    SetPeopleCount(peopleCount + 1);
    if (housePeopleCountPlusParticle) housePeopleCountPlusParticle->Play();
    ShowLabel();
    TweenFillToCount();
    if (peopleCount < houseCapacity) return false;
    defenseAreaTypeState = DefenseAreaType::Full;
    ShrinkZoneMarker();
    // Must be set before the turret is called, because ZoneBulletSpawnCoroutine returns at once
    // while its area's flag is clear.
    _isPeopleAreaController = true;
    if (DefenseBase* turret = DefenseArea()) turret->ZoneBulletSpawnCoroutine();
    return true;
}

// Only reports that the area is full; unlike IsPeopleArea it leaves the state, the marker and the
// turret to the caller.
bool AreaHealth::CountSavedPerson() {
    SetPeopleCount(peopleCount + 1);
    if (engine::SaveStore* store = Store()) store->SetInt(Key(SaveKeys::PeopleCount), peopleCount);
    ShowLabel();
    TweenFillToCount();
    return peopleCount >= houseCapacity;
}

void AreaHealth::ShowLabel() {
    if (engine::Text* text = ZoneText()) text->text = CountLabel(peopleCount, houseCapacity);
}

void AreaHealth::SetFillNow() {
    if (engine::Image* image = ZoneImage())
        image->SetFillAmount(FillFraction(peopleCount, houseCapacity));
}

void AreaHealth::TweenFillToCount() {
    if (engine::Image* image = ZoneImage())
        engine::TweenFill(*image, FillFraction(peopleCount, houseCapacity), kFillSeconds);
}

void AreaHealth::ShrinkZoneMarker() {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetWorld());
    if (engine::SceneObject* marker = ZoneMarker())
        tweens.Scale(marker->GetTransform(), 0.0f, kShrinkSeconds);
    if (engine::Image* image = ZoneImage())
        tweens.Scale(image->GetTransform(), 0.0f, kShrinkSeconds);
}

void AreaHealth::HideZoneMarker() {
    if (engine::SceneObject* marker = ZoneMarker()) marker->SetActive(false);
}

engine::SaveStore* AreaHealth::Store() const {
    engine::Services* services = engine::Services::Of(GetWorld());
    return services ? &services->Save() : nullptr;
}

std::string AreaHealth::Key(std::string_view word) const {
    return SaveKeys::AreaKey(word, index);
}

}  // namespace game
