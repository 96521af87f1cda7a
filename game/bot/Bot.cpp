#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/booster/Booster.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/bot/Active.h"
#include "game/tollwick/panel/StartPanel.h"

namespace game::bot {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kStickPointer = 1;
constexpr int kTapPointer = 7;
// Auto-fire reaches zombies closer than this.
constexpr float kFireRange = 10.0f;
// Close enough to the middle of a zone to stand inside its trigger.
constexpr float kInZone = 0.9f;
// Seconds the bot waits in a zone for the next person to go in.
constexpr double kZonePatience = 6.0;
// A turret worth unlocking: at most this many people short, this near a zombie house's zone.
constexpr int kCheapTurret = 4;
constexpr float kTurretCover = 16.0f;
// The player's house is fed while at least this many zombies are about and it is at most this
// many people short of its next booster.
constexpr int kCrowd = 8;
constexpr int kCheapBooster = 6;
constexpr float kBoosterTrip = 20.0f;
// With at least this many zombies about, a good player waits for them at a covered doorstep no
// farther than this.
constexpr int kHoldCrowd = 12;
constexpr float kHoldTrip = 30.0f;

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
    float s = 0.0f, c = 0.0f;
    engine::math::SinCos(r, s, c);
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

bool Calls(const engine::Button& button, std::string_view method) {
    for (const engine::ButtonCall& call : button.onClick)
        if (call.method == method) return true;
    return false;
}

// The pause button and the pause panel's buttons are pressed only when the bot means to pause.
bool Pauses(const engine::Button& button) {
    return Calls(button, "PauseButton") || Under(button.Object(), "PausePanel");
}

// A zone marker shrunk away or hidden: the area has closed.
bool Shown(const engine::SceneObject& marker) {
    return marker.ActiveInTree() && marker.GetTransform().LocalScale().x > 0.05f;
}

bool HasTurret(Bot::AreaKind kind) {
    return kind == Bot::AreaKind::House || kind == Bot::AreaKind::DefenseArea;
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

Bot::Sight Bot::Look() {
    Sight s;
    if (!_player || !_player->ActiveInTree()) {
        _player = _world.Find("Player");
        _fieldGoal = -1;
    }
    if (_player) {
        s.hasPlayer = true;
        s.player = _player->GetTransform().Position();
    }
    for (auto* agent : ActiveOf<AgentController>(_world)) {
        Vec3 p = agent->GetTransform().Position();
        if (agent->Object().Layer() == AgentController::kZombieLayer) {
            s.zombies.push_back(p);
        } else {
            s.people.push_back(p);
        }
    }
    for (auto* area : ActiveOf<AreaHealth>(_world)) {
        Area a;
        a.kind = dynamic_cast<ZombieHouseHealth*>(area) ? AreaKind::ZombieHouse
                 : dynamic_cast<PlayerHouse*>(area)     ? AreaKind::PlayerHouse
                 : dynamic_cast<DefenseHealth*>(area)   ? AreaKind::DefenseArea
                                                        : AreaKind::House;
        const engine::Image* fill =
            area->zoneImage ? area->zoneImage.Get() : area->GetComponentInChildren<engine::Image>();
        const engine::Text* label =
            area->zoneText ? area->zoneText.Get() : area->GetComponentInChildren<engine::Text>();
        const engine::SceneObject* marker = fill ? fill->Object().Parent() : nullptr;
        if (!marker || !label || !ReadLabel(label->text, a.count, a.capacity)) continue;
        a.zone = marker->GetTransform().Position();
        a.open = Shown(*marker) && a.capacity > 0 && a.count < a.capacity;
        s.areas.push_back(a);
    }
    for (auto* turret : ActiveOf<DefenseBase>(_world)) {
        AreaHealth* owner = turret->areaHealth.Get();
        if (!owner || !owner->IsPeopleAreaController() || turret->Radius() < 0.5f) continue;
        s.covers.push_back({turret->GetTransform().Position(), turret->Radius()});
    }
    for (auto* button : ActiveOf<engine::Button>(_world)) {
        if (!button->interactable || GivesUp(*button)) continue;
        engine::Box2 r = engine::ui::ScreenRect(button->Object());
        if (r.Size().x < 20.0f || r.Size().y < 20.0f) continue;  // still growing in
        if (!Pauses(*button)) {
            s.buttons.push_back(&button->Object());
        } else if (Calls(*button, "PauseButton")) {
            s.pauseButton = &button->Object();
        } else if (Calls(*button, "ResumeButton")) {
            s.resumeButton = &button->Object();
        } else if (Calls(*button, "Toggle") && !s.pauseSwitch) {
            s.pauseSwitch = &button->Object();
        }
    }
    s.startPanelOpen = !ActiveOf<StartPanel>(_world).empty();
    for (auto* panel : ActiveOf<BoosterPanel>(_world))
        if (panel->boosterPanel) s.boostRunning |= panel->boosterPanel->ActiveInTree();
    for (auto* booster : ActiveOf<Booster>(_world))
        s.boosters.push_back(booster->GetTransform().Position());
    for (auto* stick : ActiveOf<engine::FloatingJoystick>(_world))
        if (stick->background) s.stickShown = stick->background->Object().ActiveInTree();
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
    double now = _world.Time().UnscaledTime();
    if (now < _nextLook) return;
    _nextLook = now + _settings.reactionSeconds;
    Play(Look(), now);
}

void Bot::PauseDuringPlay(double afterSeconds, double seconds) {
    _pauseAfter = afterSeconds;
    _pauseSeconds = seconds;
}

bool Bot::TryPause(const Sight& sight, double now) {
    if (sight.startPanelOpen) {
        // A new level (or the same again): its pause is still to come.
        _pauseStep = PauseStep::Waiting;
        _playSeenSince = -1.0;
        return false;
    }
    const bool inPlay = sight.pauseButton && sight.buttons.empty();
    if (inPlay && _playSeenSince < 0.0) _playSeenSince = now;
    switch (_pauseStep) {
        case PauseStep::Waiting:
            if (!inPlay || now - _playSeenSince < _pauseAfter) return false;
            LetGoOfStick();
            PressButton(*sight.pauseButton);
            _pauseStep = PauseStep::Opening;
            return true;
        case PauseStep::Opening:
            if (!sight.resumeButton) return true;
            _pausedAt = now;
            _pauseStep = PauseStep::Paused;
            return true;
        case PauseStep::Paused:
            if (!sight.resumeButton) break;
            if (now - _pausedAt >= _pauseSeconds * 0.5 && sight.pauseSwitch) {
                PressButton(*sight.pauseSwitch);
                _pauseStep = PauseStep::Switched;
            }
            return true;
        case PauseStep::Switched:
            if (!sight.resumeButton) break;
            if (now - _pausedAt >= _pauseSeconds) PressButton(*sight.resumeButton);
            return true;
        case PauseStep::Done:
            return false;
    }
    // The panel has closed: resumed, or the level ended under it.
    _pauseStep = PauseStep::Done;
    return false;
}

void Bot::Play(const Sight& sight, double now) {
    if (_pauseAfter >= 0.0 && TryPause(sight, now)) return;
    if (!sight.buttons.empty()) {
        LetGoOfStick();
        PressAButton(sight, now);
        return;
    }
    if (sight.startPanelOpen) {
        LetGoOfStick();
        if (now < _nextTapAllowed) return;
        _nextTapAllowed = now + std::max(0.5f, _settings.reactionSeconds);
        Vec2 screen = engine::Input::Of(_world)->ScreenSize();
        Tap({screen.x * 0.5f, screen.y * 0.45f});
        return;
    }
    if (!_settings.moves || !sight.hasPlayer || now < _pauseUntil) {
        LetGoOfStick();
        return;
    }
    if (_settings.pausesPerMinute > 0.0f &&
        Roll() < _settings.pausesPerMinute * _settings.reactionSeconds / 60.0f) {
        _pauseUntil = now + _settings.pauseSeconds;
        LetGoOfStick();
        return;
    }
    Vec2 heading = Decide(sight, now);
    if (glm::length(heading) > 0.01f && _settings.aimNoiseDegrees > 0.0f)
        heading = Rotate(heading, (Roll() * 2.0f - 1.0f) * _settings.aimNoiseDegrees);

    // A bot that wants to move but stays in place steps aside for a moment.
    if (now - _lastPlaceTime > 1.5) {
        if (glm::length(heading) > 0.01f && Flat(sight.player, _lastPlace) < 0.3f &&
            now >= _sidestepUntil) {
            _sidestepUntil = now + 0.8;
            _sidestepSign = Roll() < 0.5f ? -1.0f : 1.0f;
        }
        _lastPlace = sight.player;
        _lastPlaceTime = now;
    }
    if (now < _sidestepUntil && glm::length(heading) > 0.01f)
        heading = AroundObstacles(sight.player, Rotate(heading, 90.0f * _sidestepSign));
    if (glm::length(heading) < 0.01f) {
        LetGoOfStick();
        return;
    }
    Steer(heading, sight.stickShown);
}

void Bot::PressAButton(const Sight& sight, double now) {
    if (now < _nextTapAllowed) return;
    _nextTapAllowed = now + std::max(0.25f, _settings.reactionSeconds);
    std::vector<engine::SceneObject*> upgrades;
    for (auto* b : sight.buttons)
        if (Under(*b, "UpgradePanel")) upgrades.push_back(b);
    if (upgrades.empty()) {
        PressButton(*sight.buttons.front());
        return;
    }
    // Upgrades in turn, in the order the panel shows them from the left.
    std::stable_sort(upgrades.begin(), upgrades.end(), [](auto* a, auto* b) {
        return engine::ui::ScreenRect(*a).Center().x < engine::ui::ScreenRect(*b).Center().x;
    });
    auto* choice = upgrades[_upgradeTurn % upgrades.size()];
    if (PressButton(*choice)) {
        ++_upgradeTurn;
        ++_choices;
        _lastChoice = choice->Name();
    }
}

namespace {

int Room(const Bot::Area& a) {
    return a.capacity - a.count;
}

// A turret pays while it is cheap to unlock and covers the ground in front of a zombie house
// still to win, where the player stands while people walk in and zombies gather.
bool TurretPays(const Bot::Sight& s, const Bot::Area& a) {
    if (!HasTurret(a.kind) || Room(a) > kCheapTurret) return false;
    for (const Bot::Area& z : s.areas)
        if (z.kind == Bot::AreaKind::ZombieHouse && z.open && Flat(a.zone, z.zone) < kTurretCover)
            return true;
    return false;
}

// A booster is worth the people it costs while the fight is thick around a player's house close
// at hand, and none is running or lying about yet.
bool BoosterPays(const Bot::Sight& s, const Bot::Area& a) {
    return a.kind == Bot::AreaKind::PlayerHouse && !s.boostRunning && s.boosters.empty() &&
           static_cast<int>(s.zombies.size()) >= kCrowd && Room(a) <= kCheapBooster &&
           Flat(s.player, a.zone) < kBoosterTrip;
}

// A turret that fires reaches the spot with room to spare.
bool Covered(const Bot::Sight& s, Vec3 at) {
    for (const Bot::Cover& c : s.covers)
        if (Flat(c.at, at) < c.radius - 0.5f) return true;
    return false;
}

}  // namespace

const Bot::Area* Bot::Nearest(const Sight& s, double now,
                              bool (*wanted)(const Sight&, const Area&)) const {
    const Area* best = nullptr;
    float bestDistance = 1e9f;
    for (const Area& a : s.areas) {
        if (!a.open || !wanted(s, a)) continue;
        if (now < _passedOverUntil && Flat(a.zone, _passedOver) < 0.5f) continue;
        float d = Flat(s.player, a.zone);
        if (d < bestDistance) {
            bestDistance = d;
            best = &a;
        }
    }
    return best;
}

const Bot::Area* Bot::CoveredDoorstep(const Sight& s, double now) const {
    return Nearest(s, now, [](const Sight& s, const Area& a) {
        return a.kind == AreaKind::ZombieHouse && Covered(s, a.zone);
    });
}

const Bot::Area* Bot::Goal(const Sight& s, double now) const {
    if (_settings.unlocksTurrets) {
        if (const Area* turret = Nearest(s, now, TurretPays)) return turret;
        if (const Area* door = CoveredDoorstep(s, now)) return door;
    }
    if (_settings.growsPlayerHouse)
        if (const Area* home = Nearest(s, now, BoosterPays)) return home;
    if (const Area* a = Nearest(
            s, now, [](const Sight&, const Area& a) { return a.kind == AreaKind::ZombieHouse; }))
        return a;
    if (const Area* a =
            Nearest(s, now, [](const Sight&, const Area& a) { return HasTurret(a.kind); }))
        return a;
    return Nearest(s, now,
                   [](const Sight&, const Area& a) { return a.kind == AreaKind::PlayerHouse; });
}

Vec2 Bot::Decide(const Sight& s, double now) {
    const Vec3 p = s.player;
    float nearest = 1e9f;
    Vec3 nearestZombie{0.0f};
    for (const Vec3& z : s.zombies) {
        float d = Flat(p, z);
        if (d < nearest) {
            nearest = d;
            nearestZombie = z;
        }
    }

    // Too close: the best way out, away from every zombie near and clear of walls.
    if (nearest < _settings.panicDistance) {
        auto* nav = engine::NavigationWorld::Of(_world);
        Vec2 best(0.0f);
        float bestScore = -1e9f;
        for (int i = 0; i < 16; ++i) {
            Vec2 d = Rotate(Vec2(1.0f, 0.0f), 22.5f * static_cast<float>(i));
            float open = 0.0f;
            bool blocked = false;
            if (nav) {
                const auto& area = nav->Area();
                for (float step : {0.8f, 1.6f})
                    blocked |= !area.IsWalkableAt(p.x + d.x * step, p.z + d.y * step);
                for (float step : {3.0f, 4.5f})
                    open += area.IsWalkableAt(p.x + d.x * step, p.z + d.y * step) ? 1.0f : 0.0f;
            }
            if (blocked) continue;
            Vec3 q = p + Vec3(d.x, 0.0f, d.y) * 2.0f;
            float closest = 1e9f;
            for (const Vec3& z : s.zombies) closest = std::min(closest, Flat(q, z));
            float score = std::min(closest, 6.0f) + open * 0.75f;

            if (score > bestScore) {
                bestScore = score;
                best = d;
            }
        }
        if (bestScore > -1e9f) {
            _inZoneSince = -1.0;
            return best;
        }
    }

    const Area* goal = Goal(s, now);
    const int people = static_cast<int>(s.people.size());

    // A crowd met at a covered doorstep faces the turret as well as the gun, and the people it
    // turns there go straight in. Only while the gun has something in reach: zombies chasing a
    // person who has since gone in stand where it went and would never come.
    if (_settings.unlocksTurrets && static_cast<int>(s.zombies.size()) >= kHoldCrowd &&
        people < _settings.batch && nearest < kFireRange)
        if (const Area* door = CoveredDoorstep(s, now); door && Flat(p, door->zone) < kHoldTrip) {
            _inZoneSince = -1.0;
            return Flat(p, door->zone) < kInZone * 0.5f ? Vec2(0.0f) : PathTo(p, door->zone);
        }

    if (goal && people > 0) {
        const bool inZone = Flat(p, goal->zone) < kInZone;
        const int room = goal->capacity - goal->count;
        const int batch = std::max(1, std::min({room, _settings.batch, 99}));
        // People left behind are bitten back into zombies: bring them in once enough follow,
        // or whenever no zombie is in reach of the gun anyway.
        const bool deliver = people >= batch || nearest > kFireRange + 1.0f;
        if (inZone) {
            // Standing there while nobody goes in (people held up somewhere): try elsewhere.
            if (_inZoneSince < 0.0 || goal->count != _inZoneCount) {
                _inZoneSince = now;
                _inZoneCount = goal->count;
            }
            if (now - _inZoneSince < kZonePatience) return Vec2(0.0f);
            _passedOver = goal->zone;
            _passedOverUntil = now + 2.0 * kZonePatience;
            _inZoneSince = -1.0;
            goal = Goal(s, now);
            if (!goal) return Vec2(0.0f);
        }
        _inZoneSince = -1.0;
        if (deliver) return PathTo(p, goal->zone);
    } else {
        _inZoneSince = -1.0;
    }

    if (_settings.collectsBoosters && !s.boostRunning && nearest > 4.0f) {
        const Vec3* best = nullptr;
        for (const Vec3& b : s.boosters)
            if (Flat(p, b) < 15.0f && (!best || Flat(p, b) < Flat(p, *best))) best = &b;
        if (best) return PathTo(p, *best);
    }

    if (!s.zombies.empty()) {
        float keep = _settings.keepDistance;
        if (nearest > keep + 1.0f) return PathTo(p, nearestZombie);
        if (nearest < keep - 1.0f) return AroundObstacles(p, -Toward(p, nearestZombie));
        return Vec2(0.0f);  // in range: stand and let the gun work
    }
    if (goal && Flat(p, goal->zone) > 3.0f) return PathTo(p, goal->zone);
    return Vec2(0.0f);
}

Vec2 Bot::PathTo(Vec3 from, Vec3 to) {
    auto* nav = engine::NavigationWorld::Of(_world);
    Vec2 straight = Toward(from, to);
    if (!nav || nav->Area().Empty()) return straight;
    const auto& grid = nav->Area();
    // A clear line needs no path.
    const float length = Flat(from, to);
    bool clear = true;
    for (float t = 0.5f; t < length && clear; t += 0.5f)
        clear = grid.IsWalkableAt(from.x + straight.x * t, from.z + straight.y * t);
    if (clear) return straight;

    int goal = grid.NearestWalkable(grid.ClampedCellAt(to.x, to.z));
    int start = grid.NearestWalkable(grid.ClampedCellAt(from.x, from.z));
    if (goal < 0 || start < 0) return AroundObstacles(from, straight);

    // Distances to the goal over the walkable cells, spread until they reach the player and
    // kept while the goal cell stays and the player stays on cells they reached.
    const int w = grid.Width();
    const int cells = w * grid.Height();
    if (goal != _fieldGoal || static_cast<int>(_field.size()) != cells || _field[start] < 0) {
        _fieldGoal = goal;
        _field.assign(cells, -1);
        std::deque<int> open{goal};
        _field[goal] = 0;
        const std::uint8_t* steps = grid.Steps();
        static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int dz[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        // A margin past the player, so that a few steps on still find distances.
        int margin = -1;
        while (!open.empty() && margin != 0) {
            int c = open.front();
            open.pop_front();
            if (c == start) margin = 4 * w;
            if (margin > 0) --margin;
            for (int d = 0; d < 8; ++d) {
                if (!(steps[c] & (1u << d))) continue;
                int n = c + dz[d] * w + dx[d];
                if (_field[n] >= 0) continue;
                _field[n] = _field[c] + 1;
                open.push_back(n);
            }
        }
    }
    if (_field[start] < 0) return AroundObstacles(from, straight);
    // Walk downhill a few cells and head for where that leads.
    int at = start;
    for (int i = 0; i < 6 && _field[at] > 0; ++i) {
        int next = at;
        for (int n :
             {at + 1, at - 1, at + w, at - w, at + w + 1, at + w - 1, at - w + 1, at - w - 1}) {
            if (n < 0 || n >= cells || _field[n] < 0) continue;
            if (_field[n] < _field[next]) next = n;
        }
        if (next == at) break;
        at = next;
    }
    if (at == start) return AroundObstacles(from, straight);
    Vec2 c = grid.CellCenter(at);
    Vec2 d(c.x - from.x, c.y - from.z);
    float l = glm::length(d);
    return l < 1e-3f ? straight : d / l;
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

void Bot::Steer(Vec2 direction, bool stickShown) {
    engine::Input* input = engine::Input::Of(_world);
    auto joysticks = ActiveOf<engine::FloatingJoystick>(_world);
    if (joysticks.empty()) return;
    // The game lets go of the stick on its own (the upgrade panel): press it anew.
    if (_stickDown && !stickShown) LetGoOfStick();
    if (!_stickDown) {
        engine::Box2 area = engine::ui::ScreenRect(joysticks.front()->Object());
        _stickOrigin = {area.Center().x, area.min.y + area.Size().y * 0.7f};
        input->PointerDown(kStickPointer, _stickOrigin);
        _stickAt = _stickOrigin;
        _stickDown = true;
        return;
    }
    float reach = input->ScreenSize().x * 0.12f;
    // The stick's up is the screen's up, and screen y grows downward.
    Vec2 at = _stickOrigin + Vec2(direction.x, -direction.y) * reach;
    if (glm::length(at - _stickAt) < 0.5f) return;
    input->PointerMove(kStickPointer, at);
    _stickAt = at;
}

void Bot::LetGoOfStick() {
    if (!_stickDown) return;
    engine::Input::Of(_world)->PointerUp(kStickPointer, _stickAt);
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
