#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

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
// Refilled once an animation frame: 60 ms queued at most, from sound asked to sound heard.
constexpr int kBuffers = 3;
constexpr int kBufferFrames = 882;
#else
// Refilled every couple of milliseconds by the output's thread: 40 ms queued at most, and the
// device asked to take its frames every 10 ms. A device that keeps to periods of its own (1024
// frames, say) still finds a whole period queued, and the thread keeps it fed through any stall
// of the game's frames.
constexpr int kBuffers = 4;
constexpr int kBufferFrames = 441;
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

using DeviceCall = void (*)(ALCdevice*);

class OpenAlOutput final : public AudioOutput {
  public:
    OpenAlOutput(ALCdevice* device, ALCcontext* context, ALuint stream,
                 const std::array<ALuint, kBuffers>& buffers)
        : _device(device),
          _context(context),
          _stream(stream),
          _buffers(buffers),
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
        for (ALuint buffer : _buffers) {
            Fill(buffer);
            alSourceQueueBuffers(_stream, 1, &buffer);
        }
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

    void Suspend(bool suspended) override {
        if (suspended == _suspended) return;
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

    // Refills what has played; a source that ran dry (a stall longer than the queue) restarts.
    void Pump() {
        ALint processed = 0;
        alGetSourcei(_stream, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(_stream, 1, &buffer);
            Fill(buffer);
            alSourceQueueBuffers(_stream, 1, &buffer);
        }
        ALint state = AL_PLAYING;
        alGetSourcei(_stream, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(_stream);
    }

    ALCdevice* _device;
    ALCcontext* _context;
    ALuint _stream;
    std::array<ALuint, kBuffers> _buffers;
    std::vector<float> _mix;
    std::vector<std::int16_t> _pcm;
    DeviceCall _pause = nullptr;
    DeviceCall _resume = nullptr;
    std::atomic<bool> _suspended{false};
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
