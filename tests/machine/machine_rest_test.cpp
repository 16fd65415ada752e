// The rest of the machine: the BIOS keyboard ring words, the timer chip's
// counter at port &H40, TRON's line numbers, IOCTL, and STICK and STRIG
// with no joystick plugged in.
#include <chrono>
#include <thread>

#include "runtime/core/errors.h"
#include "runtime/core/pacing.h"
#include "runtime/files/device_control.h"
#include "runtime/files/files.h"
#include "runtime/machine/joystick.h"
#include "runtime/machine/ports.h"
#include "runtime/window/keyboard.h"
#include "tests/machine/machine_fixture.h"

namespace {

// Adds nothing to Machine; it only gives these tests their own suite name.
class MachineRest : public Machine {};

// Reads a little-endian word: the byte at offset is the low half and the next byte the high half.
int32_t peek_word_at(uint32_t offset) { return bios_load_byte(offset) | bios_load_byte(offset + 1) << 8; }

TEST_F(MachineRest, KeyboardRingWordsAreAPcs) {
    keyboard_startup();
    EXPECT_EQ(peek_word_at(0x480), 0x1E);
    EXPECT_EQ(peek_word_at(0x482), 0x3E);
}

int32_t timer_count() {
    // The low byte is read in its own statement so it comes before the high byte. Inside one
    // expression, the order of the two port_in calls would be unspecified.
    int32_t low_byte = port_in(0x40);
    return low_byte | port_in(0x40) << 8;
}

TEST_F(MachineRest, TimerCounterRunsDown) {
    // Two reads 2 ms apart: 1,193,182 counts a second make about 2,386
    // fewer (modulo the wrap at 65536).
    int32_t first = timer_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int32_t second = timer_count();
    // Adding 65536 before the modulo keeps the difference positive across a wrap: a first read of
    // 100 and a second of 63000 give (100 - 63000 + 65536) % 65536 = 2636.
    int32_t elapsed = (first - second + 65536) % 65536;
    EXPECT_GT(elapsed, 2000);
    EXPECT_LT(elapsed, 40000) << "well under a wrap";
    EXPECT_EQ(port_unhandled, 0);
    // A latch holds the count for the next two reads.
    port_out(0x43, 0);
    int32_t latched = timer_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(timer_count(), latched) << "after the latched pair, the counter runs again";
}

TEST_F(MachineRest, TronPrintsLineNumbersInBrackets) {
    // Each pair is a place in the file and its line number; place 5 has no entry.
    static const uint32_t lines[][2] = {{3, 10}, {4, 20}, {9, 100}};
    set_cursor(1, 1, 0, 0, 0, 3);
    trace_line(3);
    EXPECT_EQ(row_text(write_image, 1)[0], ' ') << "nothing before TRON";
    trace_on(lines, 3);
    for (uint32_t line : {3u, 3u, 4u, 5u, 9u}) trace_line(line);
    trace_off();
    // After trace_off nothing prints, so the four characters after the twenty traced ones stay
    // blank.
    trace_line(4);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 24), "[10][10][20][5][100]    ")
        << "each start of a line; a line without a number by its place in the file";
}

TEST_F(MachineRest, IoctlOnFilesIsError5AndOnNothingError52) {
    // File number 1 is open and 2 is not; both IOCTL forms on the open file are expected to raise
    // 5, and the statement on the unopened number 52.
    open_file(text("DATA.TXT"), 4, 0, 0, 1, -1, 0);
    ioctl_statement(1, text("RAW"));
    EXPECT_EQ(take_error(), 5);
    string_free(ioctl_text(1));
    EXPECT_EQ(take_error(), 5);
    ioctl_statement(2, text("RAW"));
    EXPECT_EQ(take_error(), 52);
    close_file(1, 1);
}

TEST_F(MachineRest, SticksAndTriggersWithoutAJoystick) {
    if (std::getenv("FERIX_TEST_JOYSTICK")) GTEST_SKIP() << "a joystick is plugged in";
    for (int32_t n = 0; n <= 3; ++n) EXPECT_EQ(stick(n), 0) << n;
    for (int32_t n = 0; n <= 7; ++n) EXPECT_EQ(strig(n), 0) << n;
    // Arming trigger 0 and turning it on with no joystick raises nothing, and no trap is ever
    // flagged in check_pending.
    set_strig_handler(0, 5);
    set_strig_state(0, 1);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(check_pending.load(), 0) << "no trap comes";
    set_strig_state(0, 0);
    set_strig_handler(0, 0);
    // Sticks run 0 to 3 and triggers 0 to 7; one step outside either range raises 5.
    for (int32_t bad : {-1, 4}) {
        stick(bad);
        EXPECT_EQ(take_error(), 5) << bad;
    }
    strig(8);
    EXPECT_EQ(take_error(), 5);
    set_strig_state(1, 1);
    EXPECT_EQ(take_error(), 5) << "traps are on the even numbers";
}

}  // namespace
