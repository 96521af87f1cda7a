/*
 * Plays pulses on a game controller through SDL. OpenGamepadRumble starts the controller subsystem
 * and the returned object shuts it down again; the pad itself is looked for only when a pulse
 * needs one.
 */
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/services/Rumble.h"

namespace engine {

namespace {

// Holds the gamepad subsystem for as long as it lives; a pad unplugged is replaced by the next
// one found when a pulse is asked for.
class SdlRumble final : public Rumble {
  public:
    SdlRumble() = default;
    ~SdlRumble() override {
        // The pad must be closed while its subsystem is still running.
        if (_pad) SDL_GameControllerClose(_pad);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Pulse(float low, float high, int milliseconds) override {
        if (_pad && !SDL_GameControllerGetAttached(_pad)) {
            SDL_GameControllerClose(_pad);
            _pad = nullptr;
        }
        if (!_pad) _pad = FindPad();
        if (!_pad) return;
        SDL_GameControllerRumble(_pad, Strength(low), Strength(high),
                                 static_cast<Uint32>(milliseconds));
    }

  private:
    static Uint16 Strength(float fraction) {
        // Clamped first, since converting an out-of-range float to Uint16 is undefined. 0.5
        // becomes 32767.
        float clamped = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
        return static_cast<Uint16>(clamped * 65535.0f);
    }
    static SDL_GameController* FindPad() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // Skips joysticks for which SDL has no controller mapping.
            if (!SDL_IsGameController(i)) continue;
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) return pad;
        }
        return nullptr;
    }

    SDL_GameController* _pad = nullptr;
};

}  // namespace

std::unique_ptr<Rumble> OpenGamepadRumble() {
    // No object is made on failure, so no unmatched quit follows.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("No gamepad rumble: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRumble>();
}

}  // namespace engine
