/*
 * Plays the loss screen's entrance in stages. The first tick puts the image and button at their
 * starting scales; opening sets the fail state, starts the sounds and scales the whole panel up
 * from zero. Only when that sequence completes do the image's pulse and the button's growth begin.
 */
#include "game/tollwick/panel/LosePanel.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
constexpr float kImageRest = 0.85f;
// The screens' track comes in once the sting has had its say.
constexpr float kMusicAfterSting = 1.6f;
}  // namespace

void LosePanel::OnFirstTick() {
    if (loseImage) loseImage->GetTransform().SetLocalScale(engine::Vec3(kImageRest));
    if (loseButton) loseButton->GetTransform().SetLocalScale(engine::Vec3(0.0f));
}

void LosePanel::OpenPanel() {
    if (UIManager* manager = UIManager::Instance()) manager->gameState = GameState::Fail;
    PlaySound(GetWorld(), SoundKind::LoseSting);
    PlayMusic(GetWorld(), MusicKind::Screens, kMusicAfterSting);

    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetWorld());
    GetTransform().SetLocalScale(engine::Vec3(0.0f));
    // The completion callback takes copies of these references, not the panel, and tests each one
    // when it runs.
    engine::Ref<engine::Image> image = loseImage;
    engine::Ref<engine::Button> button = loseButton;
    // One second of waiting and one of growth, so the callback comes about two seconds after
    // opening.
    tweens.NewSequence()
        .AppendInterval(1.0f)
        .Append(tweens.Scale(GetTransform(), 1.0f, 1.0f).SetEase(engine::Ease::OutBack))
        .OnComplete([&tweens, image, button] {
            if (image) {
                // Swings between 0.85 and full size without end, 0.75 seconds each way.
                tweens.Scale(image->GetTransform(), 1.0f, 0.75f)
                    .From(engine::Vec3(kImageRest))
                    .SetEase(engine::Ease::OutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo);
            }
            if (button) {
                tweens.Scale(button->GetTransform(), 1.0f, 0.75f)
                    .From(engine::Vec3(0.0f))
                    .SetEase(engine::Ease::InOutSine);
            }
        });
}

void LosePanel::RetryButton() {
    GetWorld().LoadScene(0, engine::LoadMode::Single);
}

}  // namespace game
