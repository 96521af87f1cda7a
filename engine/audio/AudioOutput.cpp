/*
 * Holds two outputs that need no sound device: one records the requested plays, the other writes
 * the mix to a 16-bit stereo wave file. The file output pulls frames from its attached source on
 * each Frame call, as many as the clock says are due, converts them and appends them. Its header
 * is written twice, first with a length of zero to reserve the space and again in Close, once the
 * length is known.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kWriteFrames = 4096;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

void NullAudioOutput::Asked(const SoundRequest& request) {
    // Requests past the limit are dropped, so Count covers only the recorded ones.
    if (_requests.size() < _limit) _requests.push_back(request);
}

std::size_t NullAudioOutput::Count(SoundId sound) const {
    return static_cast<std::size_t>(
        std::count_if(_requests.begin(), _requests.end(),
                      [sound](const SoundRequest& r) { return r.sound == sound; }));
}

std::vector<std::uint8_t> WaveHeader(long long frames) {
    // The cap leaves room for the 36 header bytes that the RIFF size adds, so that sum cannot wrap
    // in 32 bits. For 1000 frames the data size is 4000 and the RIFF size 4036.
    const auto data = static_cast<std::uint32_t>(
        std::min<long long>(frames * kChannels * kBytesPerSample, 0xffffffffLL - 36));
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + data);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, kChannels);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * kChannels * kBytesPerSample);
    Put16(out, kChannels * kBytesPerSample);
    Put16(out, 8 * kBytesPerSample);
    PutTag(out, "data");
    Put32(out, data);
    return out;
}

std::int16_t ToPcm16(float sample) {
    // Clamping comes first because a loud mix can pass 1.0 and would not fit 16 bits. Both ends
    // are symmetric: -1.0 gives -32767, not -32768.
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lrint(scaled));
}

WaveFileOutput::WaveFileOutput(std::filesystem::path file) : _file(std::move(file)) {
    _out = std::fopen(_file.c_str(), "wb");
    if (!_out) {
        Fail(std::strerror(errno));
        return;
    }
    const auto header = WaveHeader(0);
    if (std::fwrite(header.data(), 1, header.size(), _out) != header.size())
        Fail("the header could not be written");
}

WaveFileOutput::~WaveFileOutput() {
    Close();
}

void WaveFileOutput::Fail(const std::string& what) {
    // Only the first failure is kept, as later ones often follow from it.
    if (_error.empty()) _error = _file.string() + ": " + what;
}

void WaveFileOutput::Frame(double now) {
    if (!_out || !_source) return;
    // Due frames are counted from the total time rather than per call, so rounding does not add up
    // over a long run. If 10000 are due, the loop writes 4096, 4096 and 1808; if none are due or
    // the clock is behind, it writes nothing.
    const long long due = std::llround(now * kSampleRate) - _written;
    _mix.resize(2 * kWriteFrames);
    _pcm.resize(2 * kWriteFrames);
    for (long long done = 0; done < due;) {
        const int n = static_cast<int>(std::min<long long>(kWriteFrames, due - done));
        _source(_mix.data(), n);
        for (int i = 0; i < 2 * n; ++i)
            _pcm[static_cast<std::size_t>(i)] = ToPcm16(_mix[static_cast<std::size_t>(i)]);
        // Wave files are little-endian, as are the machines this runs on.
        if (std::fwrite(_pcm.data(), sizeof(std::int16_t), static_cast<std::size_t>(2 * n), _out) !=
            static_cast<std::size_t>(2 * n)) {
            Fail(std::strerror(errno));
            std::fclose(_out);
            _out = nullptr;
            return;
        }
        done += n;
        _written += n;
    }
}

void WaveFileOutput::Close() {
    // A null file makes a second call harmless, so the destructor can follow an explicit Close or
    // a failed write.
    if (!_out) return;
    const auto header = WaveHeader(_written);
    if (std::fseek(_out, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), _out) != header.size())
        Fail("the header could not be completed");
    if (std::fclose(_out) != 0) Fail(std::strerror(errno));
    _out = nullptr;
}

}  // namespace engine
