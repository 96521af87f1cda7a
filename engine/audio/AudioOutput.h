#pragma once
// Where the mixer's frames go: a sound device, a wave file, or nowhere (recording what was
// asked to play, for tests and headless runs).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

// One play the game asked for, voiced or not.
struct SoundRequest {
    SoundId sound = -1;
    Vec3 at{0.0f};
    bool positional = false;
    bool voiced = false;  // it got a voice (not out of earshot, not beaten by nearer ones)
    double time = 0.0;    // the world's unscaled time, s
};

// How a stream to a speaker fares.
struct StreamHealth {
    double queuedSeconds = 0.0;  // sound queued ahead of the speaker at the last refill
    int underruns = 0;           // times the speaker ran out of sound, pauses aside
};

class AudioOutput {
  public:
    // Makes the next `frames` stereo frames, interleaved, each in -1..1; safe from any thread.
    using Source = std::function<void(float* out, int frames)>;

    virtual ~AudioOutput() = default;
    // Once, before the first frame; the source outlives the output.
    virtual void Attach(Source source) { _source = std::move(source); }
    // Once a world frame on the main thread, with the world's unscaled time in seconds.
    virtual void Frame(double /*now*/) {}
    // The app went to the background (true) or came back.
    virtual void Suspend(bool /*suspended*/) {}
    // Every play asked for, in order.
    virtual void Asked(const SoundRequest& /*request*/) {}
    // Zero for an output that streams to no speaker; safe from any thread.
    virtual StreamHealth Health() const { return {}; }

  protected:
    Source _source;
};

// Plays nothing; keeps the first `limit` requests so tests can read what was asked.
class NullAudioOutput final : public AudioOutput {
  public:
    explicit NullAudioOutput(std::size_t limit = 100000) : _limit(limit) {}
    void Asked(const SoundRequest& request) override;
    const std::vector<SoundRequest>& Requests() const { return _requests; }
    std::size_t Count(SoundId sound) const;
    bool Suspended() const { return _suspended; }
    void Suspend(bool suspended) override { _suspended = suspended; }

  private:
    std::size_t _limit;
    std::vector<SoundRequest> _requests;
    bool _suspended = false;
};

// Writes the mixer's frames for the world's time as it passes: 16-bit stereo PCM at
// kSampleRate, so a run of S seconds gives S seconds of sound, the same bytes for the same run.
class WaveFileOutput final : public AudioOutput {
  public:
    explicit WaveFileOutput(std::filesystem::path file);
    ~WaveFileOutput() override;
    WaveFileOutput(const WaveFileOutput&) = delete;
    WaveFileOutput& operator=(const WaveFileOutput&) = delete;

    // False with a message when the file could not be made or written.
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    void Frame(double now) override;
    long long FramesWritten() const { return _written; }
    // Completes the file's header; the destructor does it too.
    void Close();

  private:
    void Fail(const std::string& what);

    std::filesystem::path _file;
    std::FILE* _out = nullptr;
    long long _written = 0;
    std::vector<float> _mix;
    std::vector<std::int16_t> _pcm;
    std::string _error;
};

// The bytes of a wave file's header for `frames` stereo 16-bit frames at kSampleRate.
std::vector<std::uint8_t> WaveHeader(long long frames);

// A sample of -1..1 as 16 bits, rounded to the nearest step.
std::int16_t ToPcm16(float sample);

}  // namespace engine
