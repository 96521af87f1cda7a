/*
 * Turns game events into short effects: haptics, camera shake, edge and zombie flashes, pop-up
 * labels and the win celebration. The event methods mostly set timers or fill lists, and OnFrame
 * then runs those down and writes the results to the camera, images and renderers. Camera effects
 * are computed from the resting offset stored by GameCamera, so they do not pile up from frame to
 * frame. Winning sets _celebrated, which starts the confetti and stops later hits from shaking the
 * camera or flashing the edge.
 */
#include "game/ashgrove/feedback/Feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/feedback/PopUp.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/settings/Settings.h"

namespace game {

namespace {
// Pop-ups at once at most; a burst of deliveries beyond it shows no more.
constexpr std::size_t kMostPopUps = 24;
constexpr float kTimeRounding = 1e-5f;

const engine::Color kConfettiColors[] = {
    {0.95f, 0.26f, 0.3f, 1.0f}, {1.0f, 0.8f, 0.15f, 1.0f},  {0.25f, 0.7f, 1.0f, 1.0f},
    {0.4f, 0.9f, 0.35f, 1.0f},  {0.85f, 0.4f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
};
}  // namespace

// Shake and confetti draw from separate streams of one seed, so the number of shakes in a run does
// not change how the confetti falls.
void Feedback::OnCreate() {
    const std::uint64_t seed = engine::Random::SeedUsed();
    _shakeRandom = engine::RandomStream(seed, kShakeStream);
    _confettiRandom = engine::RandomStream(seed, kConfettiStream);
    if (edgeFlash) edgeFlash->Object().SetActive(false);
    if (confetti) confetti->SetActive(false);
}

// Finds the camera that follows the object named "Player" and keeps it. The resting offset is
// copied at that moment, so this must run before anything here changes the camera's offset.
// Returns null while there is no such camera, and searches again on the next call.
engine::VirtualCamera* Feedback::GameCamera() {
    if (_camera) return _camera.Get();
    for (engine::VirtualCamera* camera : GetWorld().FindAll<engine::VirtualCamera>()) {
        engine::Transform* follow = camera->follow.Get();
        if (follow && follow->Object().Name() == "Player") {
            _camera = camera;
            _rest = camera->offset;
            return camera;
        }
    }
    return nullptr;
}

bool Feedback::ReducedMotion() const {
    engine::Services* services = engine::Services::Of(GetWorld());
    return services &&
           services->Save().GetBool(Settings::ReduceMotion, Settings::ReduceMotionDefault);
}

// The haptic plays even with reduced motion or after the win; the shake and edge flash do not. A
// second hit during a shake restarts the full time instead of adding to it.
void Feedback::PlayerHit() {
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->GetHaptics().Play(engine::HapticPreset::SoftImpact);
    if (_celebrated || ReducedMotion()) return;
    if (GameCamera()) _shakeLeft = kShakeSeconds;
    if (edgeFlash) {
        _edgeLeft = edgeFlashSeconds;
        edgeFlash->Object().SetActive(true);
    }
}

void Feedback::ZombieHit(AgentController& agent) {
    if (ReducedMotion()) return;
    // Keeps one entry per agent. Two entries for the same agent would write different flash values
    // to the same parts in one frame.
    for (Flashing& f : _flashing) {
        if (f.agent.Get() == &agent) {
            f.left = kZombieFlashSeconds;
            return;
        }
    }
    _flashing.push_back({&agent, kZombieFlashSeconds});
}

// The checks use the dynamic type, so car and tower houses match HouseHealth and read "LEVEL UP!".
// A DefenseHealth matches none of them and gets the last text.
std::string Feedback::FilledText(const AreaHealth& area) {
    if (dynamic_cast<const ZombieHouseHealth*>(&area)) return "FREED!";
    if (dynamic_cast<const PlayerHouse*>(&area)) return "BOOSTER!";
    if (dynamic_cast<const HouseHealth*>(&area)) return "LEVEL UP!";
    return "UNLOCKED!";
}

// Must be called after the person is counted, with the count and full state from before. Going
// from 4 to 5 shows "+1". A house that goes from 9 back to 0 misses the expected 10 and shows its
// fill text. The full check covers an area that closes with its count raised as usual.
void Feedback::PersonDelivered(AreaHealth& area, std::int32_t countBefore, bool fullBefore) {
    const engine::SceneObject* marker = area.ZoneMarker();
    const engine::Vec3 base =
        (marker ? marker->GetTransform().Position() : area.GetTransform().Position()) +
        engine::Vec3(0.0f, popUpHeight, 0.0f);
    // A fill starts the count again (a house, the player's house) or closes the area; its
    // label says so instead of the "+1".
    const bool full = area.DefenseAreaTypeState() == DefenseAreaType::Full;
    if (area.PeopleCount() != countBefore + 1 || (full && !fullBefore)) {
        ShowPopUp(FilledText(area), base, true);
    } else {
        ShowPopUp("+1", base, false);
    }
}

// Reuses the first inactive pop-up and makes a new one only when all are busy. Once the list holds
// 24 entries and none is free, the text is dropped.
void Feedback::ShowPopUp(const std::string& text, engine::Vec3 at, bool big) {
    PopUp* free = nullptr;
    for (const engine::Ref<PopUp>& p : _popUps) {
        if (p && !p->Object().ActiveInTree()) {
            free = p.Get();
            break;
        }
    }
    if (!free) {
        if (!popUp || _popUps.size() >= kMostPopUps) return;
        engine::SceneObject& copy = GetWorld().Instantiate(*popUp, &GetTransform());
        free = copy.GetComponent<PopUp>();
        if (!free) return;
        _popUps.emplace_back(free);
    }
    free->Show(text, at, big);
}

void Feedback::OnFrame() {
    const engine::Clock& clock = GetWorld().Time();
    const float dt = clock.DeltaTime(), unscaledDt = clock.UnscaledDeltaTime();
    // Checked before the effects below, so the celebration begins in the same frame that sees the
    // win. It uses unscaled time, which keeps it moving when game time is slowed or stopped, while
    // hits fade in game time.
    if (!_celebrated) {
        UIManager* ui = UIManager::Instance();
        if (ui && ui->gameState == GameState::Successful) Celebrate();
    }
    Flash(dt);
    MoveCamera(dt, unscaledDt);
    if (_celebrated) Fall(unscaledDt);
}

void Feedback::Flash(float dt) {
    if (_edgeLeft > 0.0f) {
        _edgeLeft = std::max(_edgeLeft - dt, 0.0f);
        if (engine::Image* image = edgeFlash.Get()) {
            image->color.a = edgeFlashAlpha * _edgeLeft / edgeFlashSeconds;
            if (_edgeLeft <= 0.0f) image->Object().SetActive(false);
        }
    }
    for (Flashing& f : _flashing) {
        f.left = std::max(f.left - dt, 0.0f);
        AgentController* agent = f.agent.Get();
        engine::SceneObject* model = agent ? agent->ZombieModel() : nullptr;
        if (!model) continue;
        _parts.clear();
        model->GetComponentsInChildren(_parts, true);
        // The value falls from 1 to 0. The entry is erased only after this loop, so the last write
        // is 0 and the model is left without a tint.
        for (engine::MeshRenderer* part : _parts) part->flash = f.left / kZombieFlashSeconds;
    }
    std::erase_if(_flashing, [](const Flashing& f) { return f.left <= 0.0f || !f.agent; });
}

void Feedback::MoveCamera(float dt, float unscaledDt) {
    // After the win this keeps running without a shake, so a shake cut off by Celebrate is cleared
    // by the next write of the offset.
    if (!Shaking() && !_celebrated) return;
    engine::VirtualCamera* camera = GameCamera();
    if (!camera) {
        _shakeLeft = 0.0f;
        return;
    }
    engine::Vec3 offset = _rest;
    if (_celebrated && _moveAtWin) {
        _winAge += unscaledDt;
        const float t = winCameraSeconds > 0.0f ? std::min(_winAge / winCameraSeconds, 1.0f) : 1.0f;
        // Shortens the resting offset towards the followed object: with winCameraCloser at 0.2, it
        // is 0.9 of its length halfway through and 0.8 at the end.
        offset *= 1.0f - winCameraCloser * engine::Evaluate(engine::Ease::InOutSine, t);
    }
    if (Shaking()) {
        // Frames' times added up fall a rounding short of the whole: that much is no time.
        _shakeLeft -= dt;
        // At zero the reach is zero too, so the last frame of a shake writes the offset without
        // any displacement.
        if (_shakeLeft < kTimeRounding) _shakeLeft = 0.0f;
        const float reach = kShakeUnits * _shakeLeft / kShakeSeconds;
        engine::Vec3 away{_shakeRandom.Range(-1.0f, 1.0f), _shakeRandom.Range(-1.0f, 1.0f),
                          _shakeRandom.Range(-1.0f, 1.0f)};
        const float length = glm::length(away);
        // Shortens only vectors longer than 1, so the camera never moves further than reach: (1,
        // 1, 1) is scaled down, while (0.3, 0, 0) stays as drawn.
        if (length > 1.0f) away /= length;
        offset += away * reach;
    }
    camera->offset = offset;
}

void Feedback::Celebrate() {
    // Set first, and OnFrame checks it, so the celebration is built once. The reduced-motion
    // setting is read here and kept, so changing it later does not start or stop the camera move.
    _celebrated = true;
    _moveAtWin = !ReducedMotion();
    _shakeLeft = 0.0f;
    _edgeLeft = 0.0f;
    if (edgeFlash) edgeFlash->Object().SetActive(false);
    engine::UiRect* piece = confettiPiece.Get();
    if (!confetti || !piece) return;
    confetti->SetActive(true);
    const engine::Vec2 area = engine::ui::CanvasRect(*confetti).Size();
    _pieces.clear();
    for (int i = 0; i < confettiPieces; ++i) {
        // The first piece is the authored one and the others are copies of it, so confettiPieces
        // counts it as well.
        engine::UiRect* rect = piece;
        if (i > 0) {
            engine::SceneObject& copy =
                GetWorld().Instantiate(piece->Object(), &confetti->GetTransform());
            rect = copy.GetComponent<engine::UiRect>();
        }
        if (!rect) continue;
        rect->Object().SetActive(true);
        Piece p;
        p.rect = rect;
        // Fall adds to y, so a negative start holds a piece back before it enters the area. With a
        // height of 1000, pieces start between -50 and -600 and drop 350 to 700 per second, which
        // spreads out their arrival.
        p.at = {_confettiRandom.Range(0.0f, area.x), -_confettiRandom.Range(0.05f, 0.6f) * area.y};
        p.fall = _confettiRandom.Range(0.35f, 0.7f) * area.y;
        p.sway = _confettiRandom.Range(20.0f, 70.0f);
        p.phase = _confettiRandom.Range(0.0f, 6.2831853f);
        const float w = _confettiRandom.Range(16.0f, 30.0f);
        rect->size = {w, w * _confettiRandom.Range(1.2f, 2.0f)};
        const int color = static_cast<int>(_confettiRandom.Next() % std::size(kConfettiColors));
        if (auto* image = rect->Object().GetComponent<engine::Image>())
            image->color = kConfettiColors[color];
        _pieces.push_back(p);
    }
}

void Feedback::Fall(float unscaledDt) {
    if (!confetti || !confetti->ActiveInTree()) return;
    if (_winAge >= confettiSeconds) {
        confetti->SetActive(false);
        return;
    }
    for (Piece& p : _pieces) {
        engine::UiRect* rect = p.rect.Get();
        if (!rect) continue;
        p.at.y += p.fall * unscaledDt;
        p.phase += 3.0f * unscaledDt;
        // The sway is added to the piece's own x and not stored back, so it swings around its
        // starting column instead of drifting away.
        rect->anchoredPosition = {p.at.x + p.sway * std::sin(p.phase), p.at.y};
        // Turning over as it falls: the piece narrows and widens.
        const float turn = std::max(std::abs(std::cos(p.phase * 1.7f)), 0.15f);
        rect->Object().GetTransform().SetLocalScale({turn, 1.0f, 1.0f});
    }
}

}  // namespace game
