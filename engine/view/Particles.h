#pragma once
// A particle effect: a burst of particles flying out from the object, fading from a start to an
// end colour. Headless it keeps time and counts plays; the renderer draws the particles from the
// parameters, the age of the current play and its seed.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleEffect : public Component {
  public:
    int burstCount = 12;
    // Seconds each particle lives; a play that does not loop ends after one lifetime.
    float lifetime = 1.0f;
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Units per second, outward.
    float speed = 2.0f;
    // Particle size in world units at birth; shrinks to nothing over its life.
    float size = 0.25f;
    float gravity = 0.0f;
    // A looping effect bursts again every lifetime until stopped.
    bool loop = false;
    bool playOnActivate = false;

    // Restarts the effect from its burst.
    void Play();
    // Ends the effect at once.
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Plays since creation.
    int PlayCount() const { return _playCount; }
    // Seconds of scaled time since the latest play.
    float Age() const { return _age; }
    // Differs per play so that every burst scatters differently but reproducibly.
    unsigned Seed() const { return static_cast<unsigned>(_playCount) * 2654435761u; }

    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override { Stop(); }

  private:
    bool _playing = false;
    int _playCount = 0;
    float _age = 0.0f;
};

}  // namespace engine
