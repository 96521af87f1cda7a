#include "game/tollwick/scene/SplashScene.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace game {

namespace {
// Answers arrive after the splash scene has been replaced, so the listener is not the
// component: it waits here, class-wide, until its answer came.
class AuthorizationListener final : public engine::TrackingListener {
  public:
    explicit AuthorizationListener(engine::Analytics& analytics) : _analytics(analytics) {}
    void OnTrackingAnswer(engine::TrackingAnswer answer) override;

  private:
    engine::Analytics& _analytics;
};

std::vector<std::shared_ptr<AuthorizationListener>>& Waiting() {
    static std::vector<std::shared_ptr<AuthorizationListener>> waiting;
    static const int reset = engine::ClassWide::OnReset([] { waiting.clear(); });
    (void)reset;
    return waiting;
}

// Every answer (not determined, restricted, denied, authorized) starts analytics alike.
void AuthorizationListener::OnTrackingAnswer(engine::TrackingAnswer) {
    _analytics.Initialize();
    auto& waiting = Waiting();
    std::erase_if(waiting, [this](const auto& listener) { return listener.get() == this; });
}
}  // namespace

void SplashScene::OnFirstTick() {
    engine::World& world = GetWorld();
    if (engine::Services* services = engine::Services::Of(world)) {
        engine::Analytics& analytics = services->GetAnalytics();
        if (services->RunningPlatform() == engine::Platform::IOS) {
            auto listener = std::make_shared<AuthorizationListener>(analytics);
            Waiting().push_back(listener);
            analytics.RequestTrackingAuthorization(listener);
        } else {
            analytics.Initialize();
        }
    }
    world.LoadScene(1, engine::LoadMode::Single);
}

}  // namespace game
