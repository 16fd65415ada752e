// Background music: the queue of 32 notes, PLAY(n), ON PLAY with PLAY
// ON/OFF/STOP, SOUND 0, and the silent stand-in when there is no device.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "runtime/core/console.h"
#include "runtime/core/errors.h"
#include "tests/sound/sound_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The handler ON PLAY runs: it notes the queue's count when it ran.
std::vector<int32_t> trap_runs;
void record_trap(int32_t handler, int64_t) {
    if (handler == 7) trap_runs.push_back(play_count(0));
}

// Waits as a program between statements does, until the queue is empty
// and a little longer, so that a late trap would show.
void run_until_quiet() {
    auto idle_since = Clock::now();
    for (;;) {
        if (check_pending.load()) statement_hook(0);
        if (play_count(0) > 0) idle_since = Clock::now();
        else if (ms_since(idle_since) > 60) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class Queue : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        trap_runs.clear();
        set_trap_dispatch(record_trap);
    }
    void TearDown() override {
        set_trap_dispatch(nullptr);
        SoundTest::TearDown();
    }
};

TEST_F(Queue, BackgroundMusicReturnsAtOnceAndPlaysInOrder) {
    // MB: PLAY returns with its notes still queued, the first one sounding.
    play("MB T255 L8 O3 C D E F");
    EXPECT_EQ(play_count(0), 4);
    // The mode lasts: the next PLAY and SOUND queue too.
    play("G");
    sound_statement(440, 0.5);
    EXPECT_EQ(play_count(0), 6);
    run_until_quiet();
    EXPECT_EQ(play_count(0), 0);
    auto notes = heard();
    ASSERT_EQ(notes.size(), 6u);
    const int order[] = {37, 39, 41, 42, 44};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(notes[i].frequency, pitch_of(order[i]), pitch_of(order[i]) * 0.005);
    EXPECT_NEAR(notes[5].frequency, 440, 2.2);
}

TEST_F(Queue, TheQueueHolds32Notes) {
    std::string tune = "MB T255 L64";
    for (int i = 0; i < 40; ++i) tune += " C";
    auto start = Clock::now();
    play(tune);
    double waited = ms_since(start);
    EXPECT_LE(play_count(0), 32);
    EXPECT_GE(play_count(0), 30);
    // Eight notes had to end before the last found room.
    EXPECT_GT(waited, 7 * 240000.0 / (255 * 64) / 1000 * 1000 - 15);
    EXPECT_EQ(heard().size(), 40u);
}

TEST_F(Queue, OnPlayFiresOnceWhenTheQueueFallsBelowN) {
    on_play(3, 7);
    play_trap_switch(1);
    play("MB T255 L32 C D E F G A B");
    run_until_quiet();
    ASSERT_EQ(trap_runs.size(), 1u);
    EXPECT_LE(trap_runs[0], 2);

    // Fewer notes than n never fall below it from n.
    trap_runs.clear();
    play("C D");
    run_until_quiet();
    EXPECT_TRUE(trap_runs.empty());

    // A handler that refills the queue is called for each fall.
    trap_runs.clear();
    play("C D E F");
    run_until_quiet();
    play("C D E F");
    run_until_quiet();
    EXPECT_EQ(trap_runs.size(), 2u);
}

TEST_F(Queue, PlayStopKeepsTheEventAndPlayOffForgetsIt) {
    on_play(1, 7);
    play_trap_switch(2);
    play("MB T255 L64 C D");
    run_until_quiet();
    EXPECT_TRUE(trap_runs.empty());
    play_trap_switch(1);
    EXPECT_EQ(check_pending.load(), 1) << "the kept event is looked at after PLAY ON";
    statement_hook(0);
    EXPECT_EQ(trap_runs.size(), 1u);

    trap_runs.clear();
    play_trap_switch(0);
    play("C D");
    run_until_quiet();
    play_trap_switch(1);
    run_until_quiet();
    EXPECT_TRUE(trap_runs.empty());

    // Foreground notes are no background queue: no trap.
    play("MF C");
    run_until_quiet();
    EXPECT_TRUE(trap_runs.empty());
}

TEST_F(Queue, OnPlayTakes1To32) {
    for (double n : {0.0, 33.0, -1.0, double(NAN)}) {
        on_play(n, 7);
        EXPECT_EQ(error(), 5) << n;
        pending_error = 0;
    }
    on_play(32, 7);
    on_play(1, 7);
    EXPECT_EQ(error(), 0);
}

TEST_F(Queue, SoundZeroStopsWhatPlays) {
    play("MB T60 L1 C D E");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sound_statement(440, 0);
    EXPECT_EQ(play_count(0), 0);
    auto notes = heard();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_LT(notes[0].length_ms, 2000) << "the four-second note was cut";
}

TEST_F(Queue, NoStatementThatPlaysNoSoundOpensTheDevice) {
    on_play(4, 7);
    play_trap_switch(1);
    play_trap_switch(2);
    play_trap_switch(0);
    EXPECT_EQ(play_count(0), 0);
    EXPECT_FALSE(sound_output_opened());
    struct stat st;
    EXPECT_NE(stat(samples_path.c_str(), &st), 0) << "SDL wrote a file: the device was opened";
}

// Without a device the notes keep their time; a console program is told
// once on standard error.
class NoDevice : public Queue {
protected:
    void SetUp() override {
        Queue::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        console_program = 0;
        Queue::TearDown();
    }
};

TEST_F(NoDevice, ForegroundNotesTakeTheirTime) {
    console_program = 1;
    testing::internal::CaptureStderr();
    auto start = Clock::now();
    play("T240 L16 C D E F");  // four notes of 62.5 ms
    double played = ms_since(start);
    sound_statement(1000, 1.82);  // 100 ms
    double sounded = ms_since(start) - played;
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sound_output_audible());
    EXPECT_EQ(error(), 0);
    // A statement returns once its last 1,024 frames (23 ms) are to be
    // rendered; the stand-in renders every 5 ms.
    EXPECT_GE(played, 250 - 24 - 6);
    EXPECT_LT(played, 250 + 300);
    EXPECT_GE(sounded, 100 - 24 - 6);
    EXPECT_LT(sounded, 100 + 300);
    EXPECT_NE(told.find("No audio device"), std::string::npos) << told;
    EXPECT_EQ(told.find("No audio device"), told.rfind("No audio device")) << "told once: " << told;

    // Background music drains in its time too, and traps fire.
    on_play(1, 7);
    play_trap_switch(1);
    play("MB T255 L32 C D");
    EXPECT_EQ(play_count(0), 2);
    run_until_quiet();
    EXPECT_EQ(trap_runs.size(), 1u);
}

TEST_F(NoDevice, AWindowedProgramSaysNothing) {
    testing::internal::CaptureStderr();
    sound_statement(440, 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
