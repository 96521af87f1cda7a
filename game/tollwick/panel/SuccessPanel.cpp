#include "game/tollwick/panel/SuccessPanel.h"

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
// The screens' track comes in once the jingle has had its say.
constexpr float kMusicAfterJingle = 1.8f;
}  // namespace

void SuccessPanel::OnFirstTick() {
    if (completeImage) completeImage->SetFillAmount(0.0f);
    if (nextButton) nextButton->GetTransform().SetLocalScale(engine::Vec3(0.0f));
}

void SuccessPanel::OpenPanel() {
    engine::World& world = GetWorld();
    if (UIManager* manager = UIManager::Instance()) manager->gameState = GameState::Successful;
    PlaySound(world, SoundKind::WinJingle);
    PlayMusic(world, MusicKind::Screens, kMusicAfterJingle);

    engine::TweenSystem& tweens = engine::TweenSystem::Of(world);
    GetTransform().SetLocalScale(engine::Vec3(0.0f));
    engine::Ref<engine::Image> image = completeImage;
    engine::Ref<engine::Button> button = nextButton;
    tweens.NewSequence()
        .AppendInterval(1.0f)
        .Append(tweens.Scale(GetTransform(), 1.0f, 1.0f).SetEase(engine::Ease::OutBack))
        .SetUnscaled()
        .OnComplete([image, button] {
            if (!image) return;
            engine::TweenFill(*image, 1.0f, 1.0f)
                .From(0.0f)
                .SetDelay(1.0f)
                .SetEase(engine::Ease::OutQuad)
                .SetUnscaled()
                .OnComplete([button] {
                    if (!button) return;
                    engine::TweenSystem::Of(button->GetWorld())
                        .Scale(button->GetTransform(), 1.0f, 0.75f)
                        .From(engine::Vec3(0.0f))
                        .SetEase(engine::Ease::OutBack)
                        .SetUnscaled();
                });
        });

    // Raised at once, so leaving the game on this screen still starts the next level. The level
    // raised is the one the loader played, so a stored number below the first level counts as
    // the first.
    if (engine::Services* services = engine::Services::Of(world)) {
        engine::SaveStore& save = services->Save();
        save.SetInt(LoadScene::KEY_LEVEL, LoadScene::NextLevel(LoadScene::SavedLevel(save)));
    }
}

void SuccessPanel::NextButton() {
    GetWorld().LoadScene(0, engine::LoadMode::Single);
}

}  // namespace game
