#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Log.h"

namespace {

// A machine with no sound card, whatever this one has: OpenAL's file backend with no file
// named opens nothing.
TEST(SoundDevice, WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    engine::LogCapture log;
    auto output = engine::OpenSoundDevice();
    ASSERT_NE(output, nullptr);
    EXPECT_NE(dynamic_cast<engine::NullAudioOutput*>(output.get()), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_TRUE(log.Contains("audio: no sound device opened; the game plays without sound"));

    // Silent, and it takes frames, pauses and plays as any output does.
    output->Attach([](float* out, int frames) { std::fill(out, out + 2 * frames, 0.5f); });
    output->Frame(1.0);
    output->Suspend(true);
    output->Suspend(false);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
