/*
 * Carries out the collecting of a pickup. The base step puts the pickup away, sends the caption
 * and plays a haptic and a sound; the override of each kind runs that step first and then raises
 * its own channel. The caption comes from the virtual BoosterText, so the base step needs to know
 * nothing about the kind.
 */
#include "game/ashgrove/booster/BoosterData.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/booster/Booster.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

void BoosterData::BoosterTriggerEnter(Booster& booster) {
    // Left inactive rather than destroyed: its deactivation stops the countdown.
    booster.Object().SetActive(false);
    if (BoosterPanel::OnBoosterPanelText.HasSubscribers())
        BoosterPanel::OnBoosterPanelText.Raise(BoosterText());
    if (auto* services = engine::Services::Of(booster.GetWorld()))
        services->GetHaptics().Play(engine::HapticPreset::Selection);
    PlaySound(booster.GetWorld(), SoundKind::BoosterPickup, booster.GetTransform().Position());
}

void SpeedBooster::BoosterTriggerEnter(Booster& booster) {
    BoosterData::BoosterTriggerEnter(booster);
    // Raised last, so its listeners run when the pickup is already inactive and the caption has
    // been sent.
    if (OnCharacterSpeedBooster.HasSubscribers()) OnCharacterSpeedBooster.Raise();
}

void FireRateBooster::BoosterTriggerEnter(Booster& booster) {
    BoosterData::BoosterTriggerEnter(booster);
    if (OnFireRateBooster.HasSubscribers()) OnFireRateBooster.Raise();
}

void BulletPowerBooster::BoosterTriggerEnter(Booster& booster) {
    BoosterData::BoosterTriggerEnter(booster);
    if (OnBulletPowerBooster.HasSubscribers()) OnBulletPowerBooster.Raise();
}

}  // namespace game
