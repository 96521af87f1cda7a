/*
 * Records calls in place of real analytics, social and haptics services, keeping counts and events
 * in memory for later reading. Calls that expect an answer do not give it directly: they post a
 * callback to the shared queue and return, so state such as `_initialized` changes only once that
 * queue runs. The posted callbacks hold a bare `this`, so each object must stay alive until its
 * callbacks have run. Haptics use no queue and act within the call.
 */
#include "engine/services/Recording.h"

#include "engine/services/EventLog.h"
#include "engine/services/Rumble.h"

namespace engine {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

std::string_view TrackingAnswerName(TrackingAnswer answer) {
    switch (answer) {
        case TrackingAnswer::NotDetermined:
            return "NotDetermined";
        case TrackingAnswer::Restricted:
            return "Restricted";
        case TrackingAnswer::Denied:
            return "Denied";
        case TrackingAnswer::Authorized:
            return "Authorized";
    }
    return "NotDetermined";
}

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::SoftImpact:
            return "SoftImpact";
    }
    return "Success";
}

RecordingAnalytics::RecordingAnalytics(CallbackQueue& later, EventLog* log)
    : _later(later), _log(log) {}

void RecordingAnalytics::Initialize() {
    ++_initializeCalls;
    if (_log) _log->Write("analytics_initialize");
}

void RecordingAnalytics::RequestTrackingAuthorization(std::weak_ptr<TrackingListener> listener) {
    ++_authorizationRequests;
    if (_log) _log->Write("tracking_authorization_request");
    // Copied when the request is made: a SetTrackingAnswer call before the queue runs affects
    // later requests, not this one.
    TrackingAnswer answer = _answer;
    _later.Post([this, listener = std::move(listener), answer] {
        if (_log)
            _log->Write("tracking_authorization_answer",
                        {{"answer", std::string(TrackingAnswerName(answer))}});
        // The log line above is written even when the listener is gone, while the count rises only
        // on real delivery. Two requests with one listener destroyed in between give 2 requests
        // and 1 delivered.
        if (auto alive = listener.lock()) {
            ++_answersDelivered;
            alive->OnTrackingAnswer(answer);
        }
    });
}

void RecordingAnalytics::Progression(ProgressionStatus status, const std::string& level) {
    _events.push_back({status, level});
    if (_log)
        _log->Write("progression",
                    {{"status", std::string(ProgressionStatusName(status))}, {"level", level}});
}

RecordingSocial::RecordingSocial(CallbackQueue& later, EventLog* log) : _later(later), _log(log) {}

void RecordingSocial::Initialize(std::function<void()> onComplete,
                                 std::function<void(bool)> onHide) {
    ++_initializeCalls;
    // An empty onHide leaves the callback of an earlier call in place.
    if (onHide) _onHide = std::move(onHide);
    _later.Post([this, onComplete = std::move(onComplete)] {
        // Read when the callback runs, so SetInitializeFails still counts after Initialize has
        // returned. onComplete runs on failure too; callers must ask IsInitialized for the
        // outcome.
        if (!_fails) _initialized = true;
        if (_log) _log->Write("social_initialize", {{"result", _initialized ? "ok" : "failed"}});
        if (onComplete) onComplete();
    });
}

void RecordingSocial::ActivateApp() {
    ++_activations;
    if (_log) _log->Write("social_activate_app");
}

void RecordingSocial::SetGameShown(bool shown) {
    if (!_onHide) return;
    // Runs a copy, because the callback may call Initialize again, which would replace `_onHide`
    // while it is still executing.
    auto onHide = _onHide;
    onHide(shown);
}

RecordingHaptics::RecordingHaptics(std::unique_ptr<Rumble> rumble) : _rumble(std::move(rumble)) {}
RecordingHaptics::~RecordingHaptics() = default;

void RecordingHaptics::Play(HapticPreset preset) {
    if (!_enabled) {
        _suppressed.push_back(preset);
        return;
    }
    // Recorded before the rumble is looked at, so the list is the same with or without a device.
    _played.push_back(preset);
    if (!_rumble) return;
    // Phone presets mapped to the nearest feel of a gamepad's two motors.
    switch (preset) {
        case HapticPreset::Success:
            _rumble->Pulse(0.5f, 0.9f, 150);
            break;
        case HapticPreset::Selection:
            // Leaves the low-frequency motor still: a light 30 ms tick on the high-frequency one.
            _rumble->Pulse(0.0f, 0.35f, 30);
            break;
        case HapticPreset::Warning:
            _rumble->Pulse(0.9f, 0.6f, 250);
            break;
        case HapticPreset::SoftImpact:
            _rumble->Pulse(0.4f, 0.1f, 60);
            break;
    }
}

}  // namespace engine
