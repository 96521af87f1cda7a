#pragma once
// A player made of code. It looks at what a player sees (zombies, people, areas and their
// labels, boosters, open panels and their buttons) and acts only through the input layer:
// it drags the joystick, taps to start and presses the panels' buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "game/bot/BotProfile.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game::bot {

class Bot final : public engine::System {
  public:
    Bot(engine::World& world, Profile profile, std::uint64_t seed);

    // Acts after the frame's input was read, so what it feeds is the next frame's input.
    void EndFrame() override;

    // The upgrade the bot pressed last, or empty; the report reads it.
    const std::string& LastChoice() const { return _lastChoice; }
    int Choices() const { return _choices; }

    // Once a level, `afterSeconds` of play in, the bot presses the pause button, stays on the
    // pause panel `seconds` of real time, turns its first switch over midway and presses
    // RESUME. Off unless asked; a game it leaves alone is the same game as without.
    void PauseDuringPlay(double afterSeconds, double seconds = 60.0);

    enum class AreaKind { ZombieHouse, House, DefenseArea, PlayerHouse };
    // What the bot sees of an area and of the level, as a player would.
    struct Area {
        engine::Vec3 zone;  // the middle of the zone marker, over the spot to stand on
        int count = 0;
        int capacity = 0;
        bool open = true;  // still takes people
        AreaKind kind = AreaKind::House;
    };
    // A turret that fires: where it stands and how far it reaches, as its range circle shows.
    struct Cover {
        engine::Vec3 at;
        float radius = 0.0f;
    };
    struct Sight {
        bool hasPlayer = false;
        engine::Vec3 player{0.0f};
        std::vector<engine::Vec3> zombies;
        std::vector<engine::Vec3> people;
        std::vector<Area> areas;
        std::vector<Cover> covers;
        std::vector<engine::Vec3> boosters;
        bool boostRunning = false;
        std::vector<engine::SceneObject*> buttons;
        bool startPanelOpen = false;
        bool stickShown = false;
        // The pause button during play, and the pause panel's buttons while it is open.
        engine::SceneObject* pauseButton = nullptr;
        engine::SceneObject* resumeButton = nullptr;
        engine::SceneObject* pauseSwitch = nullptr;
    };

  private:
    // Where the bot is in its pause of this level.
    enum class PauseStep { Waiting, Opening, Paused, Switched, Done };

    Sight Look();
    void Play(const Sight& sight, double now);
    // True while the pause takes the bot's hands.
    bool TryPause(const Sight& sight, double now);
    void PressAButton(const Sight& sight, double now);
    // The way the player should go, as a flat direction (zero: stand still).
    engine::Vec2 Decide(const Sight& sight, double now);
    // Where followers go. A direct player: the nearest open zombie house, else house or defense
    // area, else the player's house. A good one first unlocks a turret that pays, then brings
    // them to a zombie house whose doorstep a turret covers, and feeds the player's house when a
    // booster is worth it.
    const Area* Goal(const Sight& sight, double now) const;
    const Area* Nearest(const Sight& sight, double now,
                        bool (*wanted)(const Sight&, const Area&)) const;
    // A good player meets a crowd at a zombie house's doorstep that a turret covers.
    const Area* CoveredDoorstep(const Sight& sight, double now) const;
    // Toward `to` along the walkable area, around obstacles.
    engine::Vec2 PathTo(engine::Vec3 from, engine::Vec3 to);
    engine::Vec2 AroundObstacles(engine::Vec3 from, engine::Vec2 direction) const;
    void Steer(engine::Vec2 direction, bool stickShown);
    void LetGoOfStick();
    bool PressButton(engine::SceneObject& button);
    void Tap(engine::Vec2 screen);
    float Roll();

    engine::World& _world;
    Profile _profile;
    ProfileSettings _settings;
    std::uint64_t _random;
    engine::Ref<engine::SceneObject> _player;

    // Input in flight: a tap is a press one frame and its release the next.
    int _tapPointer = -1;
    engine::Vec2 _tapAt{0.0f};
    bool _stickDown = false;
    engine::Vec2 _stickOrigin{0.0f};
    engine::Vec2 _stickAt{0.0f};

    double _nextLook = 0.0;
    double _pauseUntil = 0.0;
    // The pause option: after how much play (< 0: never), for how long, and how far it got.
    double _pauseAfter = -1.0;
    double _pauseSeconds = 60.0;
    PauseStep _pauseStep = PauseStep::Waiting;
    double _playSeenSince = -1.0;
    double _pausedAt = 0.0;
    double _nextTapAllowed = 0.0;
    int _upgradeTurn = 0;
    int _choices = 0;
    std::string _lastChoice;
    // Standing in a zone until its people are in: since when, and the count then; a zone
    // where nobody went in for long is passed over for a while.
    double _inZoneSince = -1.0;
    int _inZoneCount = 0;
    engine::Vec3 _passedOver{0.0f};
    double _passedOverUntil = -1.0;
    // Unsticking: where the bot stood a while ago, and the side it steps to.
    engine::Vec3 _lastPlace{0.0f};
    double _lastPlaceTime = 0.0;
    double _sidestepUntil = 0.0;
    float _sidestepSign = 1.0f;
    // The walkable area's distances to the cell it was last asked about.
    int _fieldGoal = -1;
    const void* _fieldGrid = nullptr;
    std::vector<int> _field;
};

}  // namespace game::bot
