#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/tollwick/manager/UIManager.h"

namespace game::bot {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kStickPointer = 1;
constexpr int kTapPointer = 7;
constexpr int kZombieLayer = 6;

float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

Vec2 Toward(Vec3 from, Vec3 to) {
    Vec2 d(to.x - from.x, to.z - from.z);
    float l = glm::length(d);
    return l < 1e-4f ? Vec2(0.0f) : d / l;
}

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * engine::math::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The restart button stays on screen all through play; a player presses it only to give up.
bool GivesUp(const engine::Button& button) {
    for (const engine::ButtonCall& call : button.onClick)
        if (call.method == "RestartButton") return true;
    return false;
}

// "7/10" as a player reads it off the zone marker.
bool ReadLabel(const std::string& label, int& count, int& capacity) {
    auto slash = label.find('/');
    if (slash == std::string::npos) return false;
    try {
        count = std::stoi(label.substr(0, slash));
        capacity = std::stoi(label.substr(slash + 1));
        return true;
    } catch (...) {
        return false;
    }
}

bool Under(const engine::SceneObject& object, std::string_view ancestorName) {
    for (auto* p = object.Parent(); p; p = p->Parent())
        if (p->Name() == ancestorName) return true;
    return false;
}

}  // namespace

Bot::Bot(engine::World& world, Profile profile, std::uint64_t seed)
    : _world(world),
      _profile(profile),
      _settings(SettingsOf(profile)),
      _random(seed * 0x9E3779B97F4A7C15ULL + 1) {}

float Bot::Roll() {
    // xorshift64*: the bot's own dice, so its choices leave the game's random source alone.
    _random ^= _random >> 12;
    _random ^= _random << 25;
    _random ^= _random >> 27;
    return static_cast<float>((_random * 2685821657736338717ULL) >> 40) / float(1 << 24);
}

Bot::Sight Bot::Look() const {
    Sight s;
    if (auto* player = _world.Find("Player")) {
        s.hasPlayer = true;
        s.player = player->GetTransform().Position();
    }
    for (auto* agent : _world.FindAll<AgentController>()) {
        Vec3 p = agent->GetTransform().Position();
        if (agent->Object().Layer() == kZombieLayer) {
            s.zombies.push_back(p);
        } else {
            s.followers.push_back(p);
        }
    }
    for (auto* area : _world.FindAll<AreaHealth>()) {
        Area a{area->GetTransform().Position(), area->PeopleCount(), area->HouseCapacity(),
               area->DefenseAreaTypeState() == DefenseAreaType::Full, 1};
        if (auto* label = area->ZoneText()) ReadLabel(label->text, a.count, a.capacity);
        if (auto* marker = area->ZoneMarker(); marker && !marker->ActiveInTree()) a.full = true;
        if (dynamic_cast<ZombieHouseHealth*>(area)) a.kind = 0;
        if (dynamic_cast<PlayerHouse*>(area)) a.kind = 2;
        s.areas.push_back(a);
    }
    for (auto* button : _world.FindAll<engine::Button>()) {
        if (!button->interactable || GivesUp(*button)) continue;
        engine::Box2 r = engine::ui::ScreenRect(button->Object());
        if (r.Size().x < 20.0f || r.Size().y < 20.0f) continue;  // still growing in
        s.buttons.push_back(&button->Object());
    }
    if (auto* ui = UIManager::Instance()) s.startPanelOpen = ui->gameState == GameState::Awaiting;
    if (auto* panel = _world.Find("BoosterPanel"))
        if (auto* bar = panel->FindChild("Bar")) s.boostRunning = bar->ActiveInTree();
    for (auto& scene : _world.Scenes())
        for (auto& root : scene->Roots())
            if (root->ActiveInTree() && root->Name().starts_with("Booster"))
                s.boosters.push_back(root->GetTransform().Position());
    return s;
}

void Bot::EndFrame() {
    engine::Input* input = engine::Input::Of(_world);
    if (!input) return;
    if (_tapPointer >= 0) {
        input->PointerUp(_tapPointer, _tapAt);
        _tapPointer = -1;
        return;
    }
    Play(Look());
}

void Bot::Play(const Sight& sight) {
    double now = _world.Time().UnscaledTime();
    if (!sight.buttons.empty()) {
        LetGoOfStick();
        if (now < _nextTapAllowed) return;
        _nextTapAllowed = now + std::max(0.25f, _settings.reactionSeconds);
        std::vector<engine::SceneObject*> upgrades;
        for (auto* b : sight.buttons)
            if (Under(*b, "UpgradePanel")) upgrades.push_back(b);
        if (!upgrades.empty()) {
            std::sort(upgrades.begin(), upgrades.end(),
                      [](auto* a, auto* b) { return a->Name() < b->Name(); });
            auto* choice = upgrades[_upgradeTurn++ % upgrades.size()];
            if (PressButton(*choice)) {
                ++_choices;
                _lastChoice = choice->Name();
            }
            return;
        }
        PressButton(*sight.buttons.front());
        return;
    }
    if (sight.startPanelOpen) {
        LetGoOfStick();
        if (now < _nextTapAllowed) return;
        _nextTapAllowed = now + std::max(0.5f, _settings.reactionSeconds);
        engine::Vec2 screen = engine::Input::Of(_world)->ScreenSize();
        Tap({screen.x * 0.5f, screen.y * 0.45f});
        return;
    }
    if (!_settings.moves || !sight.hasPlayer) {
        LetGoOfStick();
        return;
    }
    if (now < _pauseUntil) {
        LetGoOfStick();
        return;
    }
    if (now >= _nextDecision) {
        _nextDecision = now + _settings.reactionSeconds;
        if (_settings.pausesPerMinute > 0.0f &&
            Roll() < _settings.pausesPerMinute * _settings.reactionSeconds / 60.0f) {
            _pauseUntil = now + _settings.pauseSeconds;
            LetGoOfStick();
            return;
        }
        Vec2 wanted = Decide(sight);
        if (glm::length(wanted) > 0.01f && _settings.aimNoiseDegrees > 0.0f)
            wanted = Rotate(wanted, (Roll() * 2.0f - 1.0f) * _settings.aimNoiseDegrees);
        _heading = wanted;

        // A bot that wants to move but stays in place steps aside for a moment.
        if (now - _lastPlaceTime > 1.5) {
            if (glm::length(_heading) > 0.01f && Flat(sight.player, _lastPlace) < 0.3f) {
                _sidestepUntil = now + 1.0;
                _sidestepSign = Roll() < 0.5f ? -1.0f : 1.0f;
            }
            _lastPlace = sight.player;
            _lastPlaceTime = now;
        }
    }
    Vec2 heading = _heading;
    if (now < _sidestepUntil && glm::length(heading) > 0.01f)
        heading = Rotate(heading, 90.0f * _sidestepSign);
    if (glm::length(heading) < 0.01f) {
        LetGoOfStick();
        return;
    }
    Steer(AroundObstacles(sight.player, heading));
}

Vec2 Bot::Decide(const Sight& s) {
    const Vec3 p = s.player;
    float nearest = 1e9f;
    Vec3 nearestZombie{0.0f};
    Vec2 flee(0.0f);
    for (const Vec3& z : s.zombies) {
        float d = Flat(p, z);
        if (d < nearest) {
            nearest = d;
            nearestZombie = z;
        }
        if (d < 4.0f && d > 1e-3f) flee -= Toward(p, z) / std::max(d * d, 0.25f);
    }
    if (nearest < 2.5f && glm::length(flee) > 1e-4f) return glm::normalize(flee);

    // Where followers go: a zombie house with room, else a house, else the player's house.
    const Area* goal = nullptr;
    for (int kind = 0; kind < 3 && !goal; ++kind) {
        float best = 1e9f;
        for (const Area& a : s.areas) {
            if (a.kind != kind || a.full || (a.capacity > 0 && a.count >= a.capacity)) continue;
            if (a.kind != 2 && a.capacity <= 0) continue;
            float d = Flat(p, a.position);
            if (d < best) {
                best = d;
                goal = &a;
            }
        }
    }
    int followers = static_cast<int>(s.followers.size());
    if (goal && followers > 0) {
        int room = goal->capacity - goal->count;
        bool enough = followers >= std::max(1, std::min(room, 4)) || nearest > 12.0f;
        if (enough) {
            if (Flat(p, goal->position) < 1.2f) return Vec2(0.0f);
            return Toward(p, goal->position);
        }
    }
    if (_settings.collectsBoosters && !s.boostRunning && nearest > 4.0f) {
        for (const Vec3& b : s.boosters)
            if (Flat(p, b) < 15.0f && Flat(p, b) > 0.3f) return Toward(p, b);
    }
    if (!s.zombies.empty()) {
        float keep = _settings.keepDistance;
        Vec2 to = Toward(p, nearestZombie);
        if (nearest > keep + 1.0f) return to;
        if (nearest < keep - 1.0f) return -to;
        return Vec2(0.0f);  // in range: stand and let the gun work
    }
    if (goal) return Flat(p, goal->position) < 3.0f ? Vec2(0.0f) : Toward(p, goal->position);
    return Vec2(0.0f);
}

Vec2 Bot::AroundObstacles(Vec3 from, Vec2 direction) const {
    auto* nav = engine::NavigationWorld::Of(_world);
    if (!nav) return direction;
    const auto& area = nav->Area();
    auto clear = [&](Vec2 d) {
        for (float step : {0.8f, 1.6f})
            if (!area.IsWalkableAt(from.x + d.x * step, from.z + d.y * step)) return false;
        return true;
    };
    if (clear(direction)) return direction;
    for (float turn : {30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
        Vec2 d = Rotate(direction, turn);
        if (clear(d)) return d;
    }
    return direction;
}

void Bot::Steer(Vec2 direction) {
    engine::Input* input = engine::Input::Of(_world);
    auto joysticks = _world.FindAll<engine::FloatingJoystick>();
    if (joysticks.empty()) return;
    if (!_stickDown) {
        engine::Box2 area = engine::ui::ScreenRect(joysticks.front()->Object());
        _stickOrigin = {area.Center().x, area.min.y + area.Size().y * 0.7f};
        input->PointerDown(kStickPointer, _stickOrigin);
        _stickDown = true;
        return;
    }
    float reach = input->ScreenSize().x * 0.12f;
    // The stick's up is the screen's up, and screen y grows downward.
    input->PointerMove(kStickPointer, _stickOrigin + Vec2(direction.x, -direction.y) * reach);
}

void Bot::LetGoOfStick() {
    if (!_stickDown) return;
    engine::Input::Of(_world)->PointerUp(kStickPointer, _stickOrigin);
    _stickDown = false;
}

bool Bot::PressButton(engine::SceneObject& button) {
    engine::Box2 r = engine::ui::ScreenRect(button);
    if (r.Size().x <= 0.0f) return false;
    Tap(r.Center());
    return true;
}

void Bot::Tap(Vec2 screen) {
    engine::Input::Of(_world)->PointerDown(kTapPointer, screen);
    _tapPointer = kTapPointer;
    _tapAt = screen;
}

}  // namespace game::bot
