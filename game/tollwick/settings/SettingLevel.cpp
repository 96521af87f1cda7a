/*
 * Moves a saved level by one step per press. The row keeps no copy of the level: each press reads
 * it from the store, steps and rounds it, saves the result, then applies the settings and redraws.
 */
#include "game/tollwick/settings/SettingLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/Services.h"
#include "engine/ui/Graphics.h"
#include "game/tollwick/settings/Settings.h"

namespace game {

namespace {
// Whole percents, so ten steps of a tenth come back to exactly where they began.
float Percent(float value) {
    return std::round(std::clamp(value, 0.0f, 1.0f) * 100.0f) / 100.0f;
}
}  // namespace

float SettingLevel::Value() {
    engine::Services* services = engine::Services::Of(GetWorld());
    const float value = services ? services->Save().GetFloat(key, defaultValue) : defaultValue;
    return Percent(value);
}

void SettingLevel::Lower() {
    // The step is held to at least 0.01, the smallest change that survives rounding to whole
    // percents.
    Set(Value() - std::clamp(step, 0.01f, 1.0f));
}

void SettingLevel::Raise() {
    Set(Value() + std::clamp(step, 0.01f, 1.0f));
}

void SettingLevel::Set(float value) {
    value = Percent(value);
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->Save().SetFloat(key, value);
    // Apply reads the store, so it has to come after the save.
    Settings::Apply(GetWorld());
    Show(value);
}

void SettingLevel::OnActivate() {
    Show(Value());
}

void SettingLevel::Show(float value) {
    if (valueText)
        valueText->text = std::to_string(static_cast<int>(std::lround(value * 100.0f))) + "%";
    if (levelImage) levelImage->SetFillAmount(value);
}

}  // namespace game
