#pragma once
// The services of a browser run: the save and the event log in the page's local storage (the log
// also on the console), haptics through the vibration API. Built for emscripten only.

#include "engine/services/CallbackQueue.h"
#include "engine/services/ItemSaveStore.h"
#include "engine/services/Recording.h"
#include "engine/services/ServiceNames.h"
#include "engine/services/Services.h"
#include "engine/services/WebApis.h"

namespace engine {

class BrowserServices : public Services {
  public:
    // `saveRules` are what the game takes under each key of its save.
    explicit BrowserServices(const ServiceNames& names, SaveRules saveRules = nullptr);

    SaveStore& Save() override { return _save; }
    Analytics& GetAnalytics() override { return _analytics; }
    Social& GetSocial() override { return _social; }
    Haptics& GetHaptics() override { return _haptics; }
    Platform RunningPlatform() const override { return Platform::Browser; }

    void BeginFrame() override { _later.RunPosted(); }

    ItemSaveStore& Store() { return _save; }

  private:
    ItemSaveStore _save;
    LocalStorageEventLog _log;
    CallbackQueue _later;
    RecordingAnalytics _analytics{_later, &_log};
    RecordingSocial _social{_later, &_log};
    RecordingHaptics _haptics;
};

}  // namespace engine
