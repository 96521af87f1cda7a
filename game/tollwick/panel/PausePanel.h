#pragma once
// The pause panel over the game: game time stands still while it is open, and it offers
// RESUME, the settings rows and, on the desktop, QUIT. During play the pause button, Esc and P,
// a lost focus and the app going to the background open it, so a player who comes back is
// never thrown into a running game.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UiRect;
}  // namespace engine

namespace game {

class PausePanel : public engine::Component {
  public:
    // The time hold this panel keeps on while it is open.
    static constexpr const char* kTimeHold = "pause panel";
    static constexpr float kEntranceSeconds = 0.25f;

    // The overlay: hidden while the game runs.
    engine::Ref<engine::SceneObject> panel;
    // Its title, settings rows and buttons, laid out top to bottom in child order with
    // `spacing` canvas units between them, each at its own height; inactive children are
    // skipped.
    engine::Ref<engine::UiRect> column;
    float spacing = 40.0f;
    // Shown on the desktop only: a phone's app and a browser tab are left, not quit.
    engine::Ref<engine::SceneObject> quitButton;

    bool IsOpen() const;
    // Opens the panel if the game is in play: the game panel open and the upgrade panel not.
    // False when it stays closed.
    bool TryPause();
    void Resume();

    // Button actions.
    void PauseButton() { TryPause(); }
    void ResumeButton() { Resume(); }
    void QuitButton();

    void OnCreate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;

  private:
    bool InPlay() const;
    void Layout();
};

}  // namespace game
