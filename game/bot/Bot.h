#pragma once
// A player made of code. It looks at what a player sees (zombies, people, areas and their
// labels, boosters, open panels and their buttons) and acts only through the input layer:
// it drags the joystick, taps to start and presses the panels' buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "game/bot/BotProfile.h"

namespace engine {
class World;
class Input;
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

  private:
    struct Area {
        engine::Vec3 position;
        int count, capacity;
        bool full;
        int kind;  // 0 zombie house, 1 house or defense area, 2 the player's house
    };
    struct Sight {
        bool hasPlayer = false;
        engine::Vec3 player{0.0f};
        std::vector<engine::Vec3> zombies;
        std::vector<engine::Vec3> followers;
        std::vector<Area> areas;
        std::vector<engine::Vec3> boosters;
        bool boostRunning = false;
        std::vector<engine::SceneObject*> buttons;
        bool startPanelOpen = false;
    };

    Sight Look() const;
    void Play(const Sight& sight);
    engine::Vec2 Decide(const Sight& sight);
    engine::Vec2 AroundObstacles(engine::Vec3 from, engine::Vec2 direction) const;
    void Steer(engine::Vec2 direction);
    void LetGoOfStick();
    bool PressButton(engine::SceneObject& button);
    void Tap(engine::Vec2 screen);
    float Roll();

    engine::World& _world;
    Profile _profile;
    ProfileSettings _settings;
    std::uint64_t _random;

    // Input in flight: a tap is a press one frame and its release the next.
    int _tapPointer = -1;
    engine::Vec2 _tapAt{0.0f};
    bool _stickDown = false;
    engine::Vec2 _stickOrigin{0.0f};

    double _nextDecision = 0.0;
    double _pauseUntil = 0.0;
    engine::Vec2 _heading{0.0f};
    double _nextTapAllowed = 0.0;
    int _upgradeTurn = 0;
    int _choices = 0;
    std::string _lastChoice;
    // Unsticking: where the bot stood a while ago, and the side it steps to.
    engine::Vec3 _lastPlace{0.0f};
    double _lastPlaceTime = 0.0;
    double _sidestepUntil = 0.0;
    float _sidestepSign = 1.0f;
};

}  // namespace game::bot
