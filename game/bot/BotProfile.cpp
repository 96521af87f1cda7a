/*
 * Maps a profile to its fixed settings and to and from its lowercase name. The rows in SettingsOf
 * are positional, in the order ProfileSettings declares its fields, so moving a field there means
 * changing each row here.
 */
#include "game/bot/BotProfile.h"

namespace game::bot {

ProfileSettings SettingsOf(Profile profile) {
    switch (profile) {
        case Profile::Good:
            return {0.1f, 4.0f, 0.0f, 0.0f, 6.5f, 2.5f, 4, true, true, true, true};
        case Profile::Direct:
            return {0.1f, 4.0f, 0.0f, 0.0f, 6.5f, 2.5f, 4, true, true, false, false};
        case Profile::New:
            return {0.7f, 25.0f, 6.0f, 2.0f, 4.5f, 2.0f, 3, true, false, false, false};
        case Profile::Idle:
            return {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, false, false, false, false};
    }
    // Reached only by a value outside the enum, which then plays as Good; ProfileName falls back
    // to the same profile.
    return SettingsOf(Profile::Good);
}

std::optional<Profile> ParseProfile(std::string_view name) {
    if (name == "good") return Profile::Good;
    if (name == "direct") return Profile::Direct;
    if (name == "new") return Profile::New;
    if (name == "idle") return Profile::Idle;
    return std::nullopt;
}

const char* ProfileName(Profile profile) {
    switch (profile) {
        case Profile::Good:
            return "good";
        case Profile::Direct:
            return "direct";
        case Profile::New:
            return "new";
        case Profile::Idle:
            return "idle";
    }
    return "good";
}

}  // namespace game::bot
