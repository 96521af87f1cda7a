/*
 * Shows a boost on screen in answer to three static channels, which it subscribes to on activation
 * and leaves on deactivation. One opens the bar and starts its drain and colour change, one
 * refills and closes it, and one sets the caption, which does not depend on the bar being open.
 */
#include "game/ashgrove/booster/BoosterPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"

namespace game {

namespace {
// Half of the 30 s boost, so the two colour legs of 15 s end together with the bar's drain.
constexpr float kLegSeconds = BoosterPanel::kBoostSeconds / 2.0f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.5f;

// Green to yellow over the first half of a boost, yellow to red over the second.
void TurnRed(engine::Graphic& graphic) {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(graphic.GetWorld());
    tweens.NewSequence()
        .Append(engine::TweenColor(graphic, BoosterPanel::kYellow, kLegSeconds)
                    .From(BoosterPanel::kGreen))
        .Append(engine::TweenColor(graphic, BoosterPanel::kRed, kLegSeconds));
}
}  // namespace

void BoosterPanel::OnActivate() {
    OnPanelBoosterActive.Subscribe<&BoosterPanel::PanelActive>(this);
    OnPanelBoosterPassive.Subscribe<&BoosterPanel::PanelPassive>(this);
    OnBoosterPanelText.Subscribe<&BoosterPanel::SetBoosterText>(this);
}

// Must mirror OnActivate: the channels are static and outlive this panel, so a subscription left
// behind would still point at it.
void BoosterPanel::OnDeactivate() {
    OnPanelBoosterActive.Unsubscribe<&BoosterPanel::PanelActive>(this);
    OnPanelBoosterPassive.Unsubscribe<&BoosterPanel::PanelPassive>(this);
    OnBoosterPanelText.Unsubscribe<&BoosterPanel::SetBoosterText>(this);
}

void BoosterPanel::PanelActive() {
    if (boosterPanel) boosterPanel->SetActive(true);
    if (!panelFill) return;
    // Starting from 1 gives each boost a full bar, whatever fill was left before.
    engine::TweenFill(*panelFill, 0.0f, kBoostSeconds).From(1.0f);
    TurnRed(*panelFill);
}

void BoosterPanel::PanelPassive() {
    if (panelFill) panelFill->SetFillAmount(1.0f);
    if (boosterPanel) boosterPanel->SetActive(false);
}

void BoosterPanel::SetBoosterText(std::string value) {
    if (!boosterFeedbackText) return;
    boosterFeedbackText->text = std::move(value);
    TurnRed(*boosterFeedbackText);
    engine::TweenSystem::Of(GetWorld())
        .Scale(boosterFeedbackText->GetTransform(), kPulseScale, kPulseSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
