#pragma once
// How a bot plays: a good player who uses every system, a direct one who only leads people to
// the zombie houses, a new one, or one that only taps.

#include <optional>
#include <string_view>

namespace game::bot {

enum class Profile { Good, Direct, New, Idle };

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
    bool unlocksTurrets;    // fills a house or defense area first where its turret pays
    bool growsPlayerHouse;  // feeds the player's house when a booster is worth it
};

ProfileSettings SettingsOf(Profile profile);
std::optional<Profile> ParseProfile(std::string_view name);
const char* ProfileName(Profile profile);

}  // namespace game::bot
