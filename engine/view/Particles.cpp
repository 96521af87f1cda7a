/*
 * Keeps a burst's clock: each play zeroes the age and raises the count behind the seed, and each
 * frame adds the world's delta time while playing.
 */
#include "engine/view/Particles.h"

#include "engine/core/World.h"

namespace engine {

void ParticleEffect::Play() {
    _playing = true;
    _age = 0.0f;
    ++_playCount;
}

void ParticleEffect::Stop() {
    _playing = false;
}

void ParticleEffect::OnActivate() {
    if (playOnActivate) Play();
}

void ParticleEffect::OnFrame() {
    if (!_playing) return;
    _age += GetWorld().Time().DeltaTime();
    if (!loop && _age >= lifetime) _playing = false;
}

}  // namespace engine
