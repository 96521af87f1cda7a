/*
 * Flips a saved bool and shows it as text and colour. Toggle saves the opposite of the stored
 * value before applying the settings, because Apply reads from the store.
 */
#include "game/tollwick/settings/SettingSwitch.h"

#include "engine/services/Services.h"
#include "engine/ui/Graphics.h"
#include "game/tollwick/settings/Settings.h"

namespace game {

bool SettingSwitch::Value() {
    engine::Services* services = engine::Services::Of(GetWorld());
    return services ? services->Save().GetBool(key, defaultValue) : defaultValue;
}

void SettingSwitch::Toggle() {
    const bool value = !Value();
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->Save().SetBool(key, value);
    Settings::Apply(GetWorld());
    Show(value);
}

void SettingSwitch::OnActivate() {
    // Redrawn on each activation, so a value changed while the row was inactive shows correctly.
    Show(Value());
}

void SettingSwitch::Show(bool value) {
    if (stateText) stateText->text = value ? "ON" : "OFF";
    if (stateImage) stateImage->color = value ? onColor : offColor;
}

}  // namespace game
