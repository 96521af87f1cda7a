#pragma once
// How the game answers what happens, for the eye and the hand: a blow on the player flashes the
// screen's edges red, shakes the game camera and plays a soft haptic; a zombie hit by a bullet
// flashes white; a person going into an area pops up a "+1" and a filled area a big label with a
// burst; a win throws confetti and moves the camera toward the player before the success panel.
// Nothing of the game reads any of it, and its random draws come from streams of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace engine {
class Image;
class MeshRenderer;
class SceneObject;
class UiRect;
class VirtualCamera;
}  // namespace engine

namespace game {

class AgentController;
class AreaHealth;
class PopUp;

class Feedback : public MonoSingleton<Feedback> {
  public:
    static constexpr float kShakeSeconds = 0.25f;  // scaled time
    static constexpr float kShakeUnits = 0.15f;    // the most the camera strays, world units
    static constexpr float kZombieFlashSeconds = 0.12f;
    // Random streams of their own (engine::RandomStream).
    static constexpr std::uint64_t kShakeStream = 1;
    static constexpr std::uint64_t kConfettiStream = 2;

    // A picture over the screen's edges, hidden at rest.
    engine::Ref<engine::Image> edgeFlash;
    float edgeFlashSeconds = 0.35f;  // scaled time
    float edgeFlashAlpha = 0.6f;     // at the blow, 0..1
    // A PopUp's template; copies live under this object.
    engine::TemplateRef popUp;
    float popUpHeight = 2.5f;  // world units above an area's zone marker
    // A screen element the confetti falls over, hidden at rest, and the one piece inside it
    // that is copied for the others.
    engine::Ref<engine::SceneObject> confetti;
    engine::Ref<engine::UiRect> confettiPiece;
    int confettiPieces = 80;
    float confettiSeconds = 3.5f;  // unscaled time, as the success panel's
    // The win's camera move: over this many seconds (unscaled) the game camera covers this
    // part of its distance to the player.
    float winCameraSeconds = 1.0f;
    float winCameraCloser = 0.4f;

    // A zombie's blow on the player.
    void PlayerHit();
    // A bullet's hit on a zombie that still had health.
    void ZombieHit(AgentController& agent);
    // An area has just counted a delivered person; its count and whether it was full before.
    void PersonDelivered(AreaHealth& area, std::int32_t countBefore, bool fullBefore);

    // The virtual camera that follows the player; none outside a level.
    engine::VirtualCamera* GameCamera();
    // The game camera's offset before any shake or win move.
    engine::Vec3 RestOffset() const { return _rest; }
    bool Shaking() const { return _shakeLeft > 0.0f; }
    bool Celebrating() const { return _celebrated; }
    // The player's REDUCE MOTION setting: no shake, no flash, no camera move at a win.
    bool ReducedMotion() const;
    // The label a filled area shows.
    static std::string FilledText(const AreaHealth& area);

    void OnCreate() override;
    void OnFrame() override;

  private:
    struct Flashing {
        engine::Ref<AgentController> agent;
        float left = 0.0f;
    };
    struct Piece {
        engine::Ref<engine::UiRect> rect;
        engine::Vec2 at{0.0f};
        float fall = 0.0f;   // canvas units per second
        float sway = 0.0f;   // canvas units
        float phase = 0.0f;  // radians
    };

    void ShowPopUp(const std::string& text, engine::Vec3 at, bool big);
    void Flash(float dt);
    void MoveCamera(float dt, float unscaledDt);
    void Celebrate();
    void Fall(float unscaledDt);

    engine::RandomStream _shakeRandom{0, kShakeStream};
    engine::RandomStream _confettiRandom{0, kConfettiStream};
    engine::Ref<engine::VirtualCamera> _camera;
    engine::Vec3 _rest{0.0f};
    float _shakeLeft = 0.0f;
    float _edgeLeft = 0.0f;
    bool _celebrated = false;
    bool _moveAtWin = true;
    float _winAge = 0.0f;
    std::vector<Flashing> _flashing;
    std::vector<engine::MeshRenderer*> _parts;  // scratch
    std::vector<engine::Ref<PopUp>> _popUps;
    std::vector<Piece> _pieces;
};

}  // namespace game
