#pragma once
// Services for tests: an in-memory save store, recording layers whose answers arrive on the next
// frame, and a platform the test chooses.

#include "engine/services/CallbackQueue.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"

namespace engine {

class TestServices : public Services {
  public:
    // A store carried over from an earlier world plays a second run on the same save.
    explicit TestServices(MemorySaveStore save = {});

    SaveStore& Save() override { return _save; }
    Analytics& GetAnalytics() override { return _analytics; }
    Social& GetSocial() override { return _social; }
    Haptics& GetHaptics() override { return _haptics; }
    Platform RunningPlatform() const override { return _platform; }

    void BeginFrame() override { _later.RunPosted(); }

    MemorySaveStore& Store() { return _save; }
    RecordingAnalytics& RecordedAnalytics() { return _analytics; }
    RecordingSocial& RecordedSocial() { return _social; }
    RecordingHaptics& RecordedHaptics() { return _haptics; }

    void SetPlatform(Platform platform) { _platform = platform; }
    void SetSocialInitializeFails(bool fails) { _social.SetInitializeFails(fails); }
    void SetTrackingAnswer(TrackingAnswer answer) { _analytics.SetTrackingAnswer(answer); }
    // Whether answers are still waiting for a frame.
    bool HasPendingAnswers() const { return !_later.Empty(); }

  private:
    MemorySaveStore _save;
    CallbackQueue _later;
    RecordingAnalytics _analytics{_later};
    RecordingSocial _social{_later};
    RecordingHaptics _haptics;
    Platform _platform = Platform::Desktop;
};

}  // namespace engine
