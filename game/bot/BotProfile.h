#pragma once
// How a bot plays: a good player, a new one, or one that only taps.

#include <optional>
#include <string_view>

namespace game::bot {

enum class Profile { Good, New, Idle };

struct ProfileSettings {
    float reactionSeconds;  // how long a decision stands before the bot looks again
    float aimNoiseDegrees;  // how far the stick may point off the wanted direction
    float pausesPerMinute;  // moments of looking away
    float pauseSeconds;
    float keepDistance;   // how close it lets zombies come while it shoots them
    float panicDistance;  // closer than this it runs
    int batch;            // followers it gathers before it leads them to a house
    bool moves;
    bool collectsBoosters;
};

ProfileSettings SettingsOf(Profile profile);
std::optional<Profile> ParseProfile(std::string_view name);
const char* ProfileName(Profile profile);

}  // namespace game::bot
