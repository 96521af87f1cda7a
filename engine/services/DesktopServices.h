#pragma once
// The services of a desktop run: the save and the event log in the data directory,
// haptics on a gamepad's rumble when one is given.

#include <filesystem>

#include "engine/services/CallbackQueue.h"
#include "engine/services/EventLog.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "engine/services/SqliteSaveStore.h"

namespace engine {

class DesktopServices : public Services {
  public:
    static constexpr const char* kEventLogName = "analytics.jsonl";

    // `dataDir` is the game's DefaultDataDir() unless the command line names another.
    // `saveRules` are what the game takes under each key of its save.
    DesktopServices(std::filesystem::path dataDir, SaveFileIdentity saveFile,
                    SaveRules saveRules = nullptr, std::unique_ptr<Rumble> rumble = nullptr);

    SaveStore& Save() override { return _save; }
    Analytics& GetAnalytics() override { return _analytics; }
    Social& GetSocial() override { return _social; }
    Haptics& GetHaptics() override { return _haptics; }
    Platform RunningPlatform() const override { return _platform; }

    void BeginFrame() override { _later.RunPosted(); }

    SqliteSaveStore& Store() { return _save; }
    EventLog& Events() { return _log; }
    RecordingAnalytics& RecordedAnalytics() { return _analytics; }
    RecordingSocial& RecordedSocial() { return _social; }
    RecordingHaptics& RecordedHaptics() { return _haptics; }

    // Plays a phone's path on the desktop (the iOS authorization request, say).
    void SetPlatform(Platform platform) { _platform = platform; }
    void SetSocialInitializeFails(bool fails) { _social.SetInitializeFails(fails); }

  private:
    SqliteSaveStore _save;
    EventLog _log;
    CallbackQueue _later;
    RecordingAnalytics _analytics{_later, &_log};
    RecordingSocial _social{_later, &_log};
    RecordingHaptics _haptics;
    Platform _platform;
};

}  // namespace engine
