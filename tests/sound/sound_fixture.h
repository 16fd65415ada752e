// Sound tests play through SDL's disk driver: the real output path writes
// the samples a device would get to a file in the test's own folder, and
// the notes are measured from them.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/state.h"
#include "runtime/core/traps.h"
#include "runtime/sound/output.h"
#include "runtime/sound/sound.h"
#include "tools/note_analysis.h"

class SoundTest : public ::testing::Test {
protected:
    std::string folder, samples_path;

    void SetUp() override {
        char name[] = "/tmp/ferix-sound-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        samples_path = folder + "/samples.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", samples_path.c_str(), 1);
        clear_words();
        sound_reset();
    }
    void TearDown() override {
        sound_reset();
        clear_words();
        unlink(samples_path.c_str());
        rmdir(folder.c_str());
    }
    static void clear_words() {
        pending_error = 0;
        check_pending = 0;
        stop_requested = 0;
    }

    void play(const std::string& commands) {
        play_string(reinterpret_cast<const uint8_t*>(commands.data()), int32_t(commands.size()));
    }
    int32_t error() const { return pending_error.load(); }

    // Lets everything queued render, closes the device, which writes out
    // what it holds, and measures what it played.
    std::vector<HeardNote> heard() {
        int32_t error_before = pending_error.exchange(0);
        sound_wait_until_left(0, false);
        sound_wait_until_left(0, true);
        pending_error = error_before;
        rate = sound_output_rate();
        sound_reset();
        return heard_notes(read_samples(samples_path), rate);
    }
    int32_t rate = 44100;
};

// 440 x 2^((n - 46) / 12): the pitch of note n, twelve to the octave.
inline double pitch_of(int n) { return 440.0 * std::pow(2.0, (n - 46) / 12.0); }
