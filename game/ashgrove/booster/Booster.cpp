/*
 * Gives a pickup two ways to end: the routine started on activation runs the countdown and
 * destroys the object after the wait, while contact with a PlayerUpgrade that holds no booster
 * hands the pickup to its data asset.
 */
#include "game/ashgrove/booster/Booster.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"
#include "game/ashgrove/booster/BoosterData.h"
#include "game/ashgrove/player/PlayerUpgrade.h"

namespace game {

void Booster::OnActivate() {
    StartRoutine(TryBoosterDestroy());
}

engine::Routine Booster::TryBoosterDestroy() {
    if (boosterTimer) {
        engine::TweenFill(*boosterTimer, 0.0f, kWaitSeconds).SetEase(engine::Ease::Linear);
        engine::TweenColor(*boosterTimer, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, kWaitSeconds);
    } else {
        // A missing image costs only the display; the wait below still runs and the pickup still
        // goes.
        engine::Log::Error("Booster on '" + Object().PathInScene() +
                           "': field 'boosterTimer' is empty; no countdown shows");
    }
    co_await engine::WaitSeconds{kWaitSeconds};
    GetWorld().Destroy(Object());
}

void Booster::OnTriggerBegin(engine::Collider& other) {
    auto* upgrade = other.Object().GetComponent<PlayerUpgrade>();
    // A player who already has a booster leaves the pickup and its countdown as they were.
    if (!upgrade || upgrade->IsCollectBooster()) return;
    if (!boosterData) {
        engine::Log::Error("Booster on '" + Object().PathInScene() +
                           "': field 'boosterData' is empty; the pickup gives nothing");
        return;
    }
    boosterData->BoosterTriggerEnter(*this);
}

}  // namespace game
