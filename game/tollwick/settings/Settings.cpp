/*
 * Reads vibration, sound, music and volume from the store and passes them to haptics and audio. It
 * keeps no state, so a change must be saved before Apply is called.
 */
#include "game/tollwick/settings/Settings.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/services/Services.h"

namespace game::Settings {

void Apply(engine::World& world) {
    engine::Services* services = engine::Services::Of(world);
    if (!services) return;
    const engine::SaveStore& save = services->Save();
    services->GetHaptics().SetEnabled(save.GetBool(Vibration, VibrationDefault));
    if (engine::Audio* audio = engine::Audio::Of(world)) {
        const float sound = save.GetBool(Sound, SoundDefault) ? 1.0f : 0.0f;
        audio->SetBusLevel(engine::Bus::Effects, sound);
        audio->SetBusLevel(engine::Bus::Interface, sound);
        audio->SetBusLevel(engine::Bus::Music, save.GetBool(Music, MusicDefault) ? 1.0f : 0.0f);
        // A stored number outside the range is limited here: 1.4 is applied as 1.0.
        audio->SetMasterLevel(std::clamp(save.GetFloat(Volume, VolumeDefault), 0.0f, 1.0f));
    }
}

}  // namespace game::Settings
