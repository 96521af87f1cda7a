/*
 * Restores the player house's level and capacity, then turns each fill into a larger capacity and
 * a thrown booster. PeopleHouse drives a delivery and leaves counting and saving to IsPeopleArea,
 * which returns true on a fill. Boosters follow in list order and wrap around.
 */
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/SaveStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

void PlayerHouse::OnCreate() {
    AreaHealth::OnCreate();
    if (engine::SaveStore* store = Store()) {
        _houseLevel = store->GetInt(Key(SaveKeys::HouseLevel), SaveKeys::PlayerHouseLevelDefault);
        SetHouseCapacity(
            store->GetInt(Key(SaveKeys::NewHouseCapacity), SaveKeys::NewHouseCapacityDefault));
    } else {
        SetHouseCapacity(SaveKeys::NewHouseCapacityDefault);
    }
    ShowLabel();
    SetFillNow();
}

// Unlike HouseHealth, no last level is checked, so the house can be filled again and again.
bool PlayerHouse::IsPeopleArea() {
    if (!CountSavedPerson()) return false;
    engine::SaveStore* store = Store();

    ++_houseLevel;
    if (store) store->SetInt(Key(SaveKeys::HouseLevel), _houseLevel);
    SetPeopleCount(0);
    if (store) store->SetInt(Key(SaveKeys::PeopleCount), 0);
    // The cast drops the fraction, so a capacity of 15 becomes 19 and then 24. The label and fill
    // tween come afterwards because they show the new capacity and count.
    SetHouseCapacity(
        static_cast<std::int32_t>(static_cast<float>(houseCapacity) * kCapacityGrowth));
    if (store) store->SetInt(Key(SaveKeys::NewHouseCapacity), houseCapacity);
    ShowLabel();
    TweenFillToCount();
    return true;
}

void PlayerHouse::PeopleHouse() {
    {
        // The inner block ends the transaction before the sound and the booster, which need no
        // saving. The early return ends it too.
        engine::SaveStore* store = Store();
        // Level, count and capacity of one fill land together.
        std::optional<engine::SaveTransaction> transaction;
        if (store) transaction.emplace(*store);
        if (!IsPeopleArea()) return;
    }
    PlaySound(GetWorld(), SoundKind::HouseLevelUp, GetTransform().Position());
    if (booster.empty()) return;
    const engine::TemplateRef& made = booster[static_cast<std::size_t>(_boosterIndex)];
    // Moves on before the template is checked, so an empty entry is skipped next time; the error
    // message subtracts one to name the entry just tried.
    ++_boosterIndex;
    if (made) {
        engine::SceneObject& thrown = GetWorld().Instantiate(
            *made, GetTransform().Position(), engine::math::Identity(), &GetTransform());
        _lastBooster = &thrown;
        // Without landing points, or with an empty one drawn, the booster stays where it was made,
        // at the house.
        if (!jumpPoints.empty()) {
            const auto& point = jumpPoints[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(jumpPoints.size())))];
            if (point) {
                engine::TweenSystem::Of(GetWorld())
                    .Jump(thrown.GetTransform(), point->Position(), kJumpPower, 1, kJumpSeconds);
            }
        }
    } else {
        engine::Log::Error("PlayerHouse on '" + Object().PathInScene() + "': booster " +
                           std::to_string(_boosterIndex - 1) + " has no template");
    }
    // With three boosters the index runs 0, 1, 2 and returns to 0, so the lookup above stays
    // within the list.
    if (_boosterIndex >= static_cast<std::int32_t>(booster.size())) _boosterIndex = 0;
}

}  // namespace game
