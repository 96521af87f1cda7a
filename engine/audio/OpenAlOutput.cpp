#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

#include "engine/audio/QueueDepth.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
// The browser's OpenAL suspends and resumes the page's audio context through these.
extern "C" {
void emscripten_alcDevicePauseSOFT(ALCdevice* device);
void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// Refilled once an animation frame, in buffers of 20 ms: 60 ms queued from sound asked to sound
// heard while frames keep time. Slow or stalling frames (a busy phone) deepen the queue, up to
// 160 ms, which bridges a stall of 100 ms; a calm stretch brings it back.
constexpr int kBufferFrames = 882;
constexpr QueueLimits kLimits{.floor = 0.06, .ceiling = 0.16, .step = 0.02};
#else
// Refilled every couple of milliseconds by the output's thread, in buffers of 10 ms: 40 ms
// queued, and the device asked to take its frames every 10 ms. A device that keeps to periods of
// its own (1024 frames, say) still finds a whole period queued, and the thread keeps it fed
// through any stall of the game's frames; a machine too busy to run the thread on time deepens
// the queue as the page does.
constexpr int kBufferFrames = 441;
constexpr QueueLimits kLimits{.floor = 0.04, .ceiling = 0.16, .step = 0.02};
constexpr int kDeviceUpdatesPerSecond = 100;
constexpr auto kPoll = std::chrono::milliseconds(2);

// The libraries below OpenAL write their own complaints to stderr when there is no sound card;
// the game says so once, in its own words.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        _saved = ::dup(2);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (_saved >= 0 && devnull >= 0) ::dup2(devnull, 2);
        if (devnull >= 0) ::close(devnull);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, 2);
            ::close(_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int _saved = -1;
};
#endif

constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / kSampleRate;
// Enough buffers for the deepest queue.
constexpr int kBuffers = static_cast<int>(kLimits.ceiling / kBufferSeconds + 0.5);

int BuffersFor(double seconds) {
    return std::clamp(static_cast<int>(seconds / kBufferSeconds + 0.5), 1, kBuffers);
}

using DeviceCall = void (*)(ALCdevice*);

class OpenAlOutput final : public AudioOutput {
  public:
    OpenAlOutput(ALCdevice* device, ALCcontext* context, ALuint stream,
                 const std::array<ALuint, kBuffers>& buffers)
        : _device(device),
          _context(context),
          _stream(stream),
          _buffers(buffers),
          _spare(buffers.rbegin(), buffers.rend()),
          _depth(kLimits),
          _mix(2 * kBufferFrames),
          _pcm(2 * kBufferFrames) {
#ifdef __EMSCRIPTEN__
        _pause = emscripten_alcDevicePauseSOFT;
        _resume = emscripten_alcDeviceResumeSOFT;
#else
        if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
            _pause = reinterpret_cast<DeviceCall>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
            _resume =
                reinterpret_cast<DeviceCall>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        }
#endif
    }

    ~OpenAlOutput() override {
#ifndef __EMSCRIPTEN__
        _stop = true;
        if (_thread.joinable()) _thread.join();
#endif
        alSourceStop(_stream);
        alSourcei(_stream, AL_BUFFER, 0);
        alDeleteSources(1, &_stream);
        alDeleteBuffers(kBuffers, _buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    void Attach(Source source) override {
        _source = std::move(source);
        TopUp();
        alSourcePlay(_stream);
#ifndef __EMSCRIPTEN__
        _thread = std::thread([this] {
            while (!_stop) {
                if (!_suspended) Pump();
                std::this_thread::sleep_for(kPoll);
            }
        });
#endif
    }

    void Frame(double) override {
#ifdef __EMSCRIPTEN__
        if (!_suspended) Pump();
#endif
    }

    StreamHealth Health() const override {
        return {_queuedSeconds, _underruns};
    }

    void Suspend(bool suspended) override {
        if (suspended == _suspended) return;
        // Counted before the pumping thread may run again, so it never takes the paused source
        // for a starved one.
        if (!suspended) ++_resumes;
        _suspended = suspended;
        if (suspended) {
            if (_pause) {
                _pause(_device);
            } else {
                alSourcePause(_stream);
            }
        } else {
            if (_resume) {
                _resume(_device);
            } else {
                alSourcePlay(_stream);
            }
        }
    }

  private:
    void Fill(ALuint buffer) {
        if (_source) {
            _source(_mix.data(), kBufferFrames);
        } else {
            std::fill(_mix.begin(), _mix.end(), 0.0f);
        }
        for (std::size_t i = 0; i < _mix.size(); ++i) _pcm[i] = ToPcm16(_mix[i]);
        alBufferData(buffer, AL_FORMAT_STEREO16, _pcm.data(),
                     static_cast<ALsizei>(_pcm.size() * sizeof(std::int16_t)), kSampleRate);
    }

    // Queues spare buffers, freshly mixed, until the queue is as deep as the target.
    void TopUp() {
        const int wanted = BuffersFor(_depth.Target());
        while (_queued < wanted && !_spare.empty()) {
            const ALuint buffer = _spare.back();
            _spare.pop_back();
            Fill(buffer);
            alSourceQueueBuffers(_stream, 1, &buffer);
            ++_queued;
        }
        _queuedSeconds = _queued * kBufferSeconds;
    }

    // Takes back what has played and refills to the target; a source that ran dry (a stall
    // longer than the queue) deepens the queue and restarts. Only ever on one thread.
    void Pump() {
        if (const int resumes = _resumes; resumes != _resumesSeen) {
            _resumesSeen = resumes;
            _depth.Resumed();
        }
        // The state first: a source that stops after it was read still shows every buffer
        // processed, and none is left queued to play twice.
        ALint state = AL_PLAYING;
        alGetSourcei(_stream, AL_SOURCE_STATE, &state);
        ALint processed = 0;
        alGetSourcei(_stream, AL_BUFFERS_PROCESSED, &processed);
        const bool ranDry = state != AL_PLAYING || processed >= _queued;
        for (int i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(_stream, 1, &buffer);
            _spare.push_back(buffer);
            --_queued;
        }
        _depth.Played(processed * kBufferSeconds, ranDry);
        _underruns = _depth.Underruns();
        TopUp();
        if (ranDry) alSourcePlay(_stream);
    }

    ALCdevice* _device;
    ALCcontext* _context;
    ALuint _stream;
    std::array<ALuint, kBuffers> _buffers;
    // The pumping thread's alone, as is the depth.
    std::vector<ALuint> _spare;
    int _queued = 0;
    QueueDepth _depth;
    int _resumesSeen = 0;
    std::vector<float> _mix;
    std::vector<std::int16_t> _pcm;
    DeviceCall _pause = nullptr;
    DeviceCall _resume = nullptr;
    std::atomic<bool> _suspended{false};
    std::atomic<int> _resumes{0};
    std::atomic<double> _queuedSeconds{0.0};
    std::atomic<int> _underruns{0};
#ifndef __EMSCRIPTEN__
    std::atomic<bool> _stop{false};
    std::thread _thread;
#endif
};

std::unique_ptr<AudioOutput> Silent(const char* why) {
    Log::Info(std::string("audio: ") + why + "; the game plays without sound");
    return std::make_unique<NullAudioOutput>(0);
}

}  // namespace

std::unique_ptr<AudioOutput> OpenSoundDevice() {
    ALCdevice* device = nullptr;
    {
#ifndef __EMSCRIPTEN__
        QuietStderr quiet;
#endif
        device = alcOpenDevice(nullptr);
    }
    if (!device) return Silent("no sound device opened");
#ifdef __EMSCRIPTEN__
    const ALCint attributes[] = {ALC_FREQUENCY, kSampleRate, 0};
#else
    const ALCint attributes[] = {ALC_FREQUENCY, kSampleRate, ALC_REFRESH, kDeviceUpdatesPerSecond,
                                 0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return Silent("the sound device gave no context");
    }
    alGetError();
    ALuint source = 0;
    std::array<ALuint, kBuffers> buffers{};
    alGenSources(1, &source);
    alGenBuffers(kBuffers, buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        return Silent("the sound device gave no source");
    }
    // Our mixer places every sound; the source itself sits at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return std::make_unique<OpenAlOutput>(device, context, source, buffers);
}

}  // namespace engine
