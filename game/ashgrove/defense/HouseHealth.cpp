/*
 * Runs a house through its building levels. OnCreate restores level, capacity and building from
 * the save store, and OnFirstTick switches the turret back on if an earlier fill had unlocked it.
 * Afterwards PeopleHouse handles a delivery: IsPeopleArea counts the person and, on a fill, sets
 * the turret's radius and resets the count, after which the next building is shown and handed to
 * the turret. HouseLevel ties these together, since it picks the building, the radius and the
 * moment the house becomes full.
 */
#include "game/ashgrove/defense/HouseHealth.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/SaveStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/NextHouseDefense.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

void HouseHealth::OnCreate() {
    AreaHealth::OnCreate();
    engine::SaveStore* store = Store();
    if (nextBuildings.empty()) {
        engine::Log::Error("HouseHealth on '" + Object().PathInScene() +
                           "': no building levels in nextBuildings; the house stays full");
    }
    // A level re-authored with fewer buildings, or a player house of the same index, can leave
    // a saved level past the building list.
    std::int32_t saved =
        store ? store->GetInt(Key(SaveKeys::HouseLevel), SaveKeys::HouseLevelDefault) : 0;
    // With three buildings a saved level of 5 becomes 2. With none, the inner max keeps the upper
    // bound at 0, as clamp needs a bound that is not below the lower one.
    HouseLevel = std::clamp(saved, 0, std::max(LevelCount() - 1, 0));
    ShowBuilding(HouseLevel);
    if (store) SetHouseCapacity(store->GetInt(Key(SaveKeys::HouseCapacity), houseCapacity));
    SetFillNow();
    ShowLabel();
    HandBuildingToTurret();
    // Comes after the saved capacity is loaded, because BecomeFull sets it to 0 and a later load
    // would undo that.
    if (AtLastLevel()) BecomeFull();
}

void HouseHealth::OnFirstTick() {
    if (engine::SaveStore* store = Store())
        _isPeopleAreaController =
            store->GetBool(Key(SaveKeys::IsPeopleAreaController), _isPeopleAreaController);
    if (!_isPeopleAreaController) return;
    DefenseBase* turret = DefenseArea();
    if (!turret) return;
    turret->ZoneBulletSpawnCoroutine();
    engine::SaveStore* store = Store();
    turret->SetRadius(store ? store->GetFloat(Key(SaveKeys::Radius), SaveKeys::RadiusDefault)
                            : SaveKeys::RadiusDefault);
    turret->UnlockArea();
}

// Returns true only when this person completes a fill. The level has not risen yet, so RadiusPlus
// works from the level being completed: a plain house at level 0 gets radius 5.
bool HouseHealth::IsPeopleArea() {
    if (!CountSavedPerson()) return false;
    engine::SaveStore* store = Store();

    DefenseBase* turret = DefenseArea();
    float newRadius = static_cast<float>(RadiusPlus());
    if (turret) {
        turret->SetRadius(newRadius);
        // Reads the radius back so that the saved value is the one the turret reports; without a
        // turret the computed value is saved.
        newRadius = turret->Radius();
    }
    if (store) store->SetFloat(Key(SaveKeys::Radius), newRadius);
    SetPeopleCount(0);
    if (store) store->SetInt(Key(SaveKeys::PeopleCount), 0);
    _isPeopleAreaController = true;
    if (store) store->SetBool(Key(SaveKeys::IsPeopleAreaController), true);
    if (turret) turret->ZoneBulletSpawnCoroutine();
    return true;
}

void HouseHealth::PeopleHouse() {
    if (AtLastLevel()) return;
    engine::SaveStore* store = Store();
    // The writes of one fill land together, so a crash never leaves a half-filled house.
    std::optional<engine::SaveTransaction> transaction;
    // Opened before IsPeopleArea because that call already writes the radius, count and controller
    // flag of the fill.
    if (store) transaction.emplace(*store);

    // Must be read before IsPeopleArea, which sets the flag; read later, the unlock sound would
    // never play.
    const bool locked = !_isPeopleAreaController;
    if (!IsPeopleArea()) return;
    if (DefenseBase* turret = DefenseArea()) turret->UnlockArea();
    // The first fill switches the turret on as well as growing the house.
    if (locked) PlaySound(GetWorld(), SoundKind::AreaUnlocked, GetTransform().Position());
    PlaySound(GetWorld(), SoundKind::HouseLevelUp, GetTransform().Position());

    ShowBuilding(HouseLevel + 1);
    if (store) store->SetInt(Key(SaveKeys::HouseLevel), HouseLevel);
    // The cast drops the fraction: 10 grows to 25, and 25 to 62. The result is saved before
    // BecomeFull below can set the capacity to 0.
    SetHouseCapacity(
        static_cast<std::int32_t>(static_cast<float>(houseCapacity) * kCapacityGrowth));
    if (store) store->SetInt(Key(SaveKeys::HouseCapacity), houseCapacity);

    TweenFillToCount();
    ShowLabel();
    if (nextBuilding) {
        engine::Transform& building = nextBuilding->GetTransform();
        // Starting from zero scale lets the tween grow the building from nothing to full size.
        building.SetLocalScale(engine::Vec3(0.0f));
        engine::TweenSystem::Of(GetWorld())
            .Scale(building, 1.0f, kGrowSeconds)
            .SetEase(engine::Ease::InBounce);
    }
    HandBuildingToTurret();
    if (AtLastLevel()) BecomeFull();
}

std::int32_t HouseHealth::RadiusPlus() {
    return HouseLevel + 5;
}

std::int32_t CarDefenseHealth::RadiusPlus() {
    return HouseLevel + 5;
}

// Gives 4, 6, 8 for levels 0, 1, 2, where the other houses give 5, 6, 7.
std::int32_t TowerDefenseHealth::RadiusPlus() {
    return 2 * HouseLevel + 4;
}

// Hides the old building before moving the reference, or both would stay visible. A level outside
// the list is still stored, but nextBuilding then keeps pointing at the hidden building.
void HouseHealth::ShowBuilding(std::int32_t level) {
    if (nextBuilding) nextBuilding->Object().SetActive(false);
    HouseLevel = level;
    if (level < 0 || level >= LevelCount()) return;
    nextBuilding = nextBuildings[static_cast<std::size_t>(level)];
    if (nextBuilding) nextBuilding->Object().SetActive(true);
}

// Must run after ShowBuilding, since it passes on the lists of whichever building nextBuilding
// refers to. With no building the turret keeps the lists it had.
void HouseHealth::HandBuildingToTurret() {
    DefenseBase* turret = DefenseArea();
    if (!turret || !nextBuilding) return;
    turret->SetShooterCharacterAnimators(nextBuilding->ShooterStickmanAnimator);
    turret->SetBulletSpawnPoints(nextBuilding->BulletSpawnPoints);
    turret->SetGunPoints(nextBuilding->GunPoints);
}

void HouseHealth::BecomeFull() {
    HideZoneMarker();
    defenseAreaTypeState = DefenseAreaType::Full;
    // In memory only: the saved capacity keeps the grown value.
    SetHouseCapacity(0);
}

}  // namespace game
