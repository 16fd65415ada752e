// INP, OUT and WAIT: the keyboard data port, the colour registers, the
// status port on the real housekeeping thread, and ports not emulated.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "runtime/machine/ports.h"
#include "runtime/window/keyboard.h"
#include "tests/screen/fixture.h"
#include "tests/system/real_threads.h"

namespace {

class Ports : public ::testing::Test {
protected:
    void SetUp() override {
        pending_error = 0;
        check_pending = 0;
        stop_requested = 0;
        exit_request = 0;
        keyboard_reset();
    }
    void TearDown() override {
        pending_error = 0;
        check_pending = 0;
        keyboard_reset();
    }
};

TEST_F(Ports, KeyboardDataPortFollowsPressAndRelease) {
    EXPECT_EQ(port_in(0x60), 129);
    EXPECT_EQ(port_in(0x60), 129);
    key_down('a');
    key_up('a');
    EXPECT_EQ(port_in(0x60), 30);
    EXPECT_EQ(port_in(0x60), 158);
    EXPECT_EQ(port_in(0x60), 158);
    EXPECT_EQ(port_in(0x60 - 65536), 158) << "the low 16 bits name the port";
    EXPECT_EQ(port_unhandled, 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Ports, PortRangeAndPortsNotEmulated) {
    struct Case {
        int32_t port;
        int32_t error, unhandled;
    };
    for (const Case& c : std::initializer_list<Case>{{0x378, 0, 1}, {65536, 6, 0}, {-65537, 6, 0},
                                                      {INT32_MAX, 6, 0}, {0x1F0, 0, 1}, {-1, 0, 1}}) {
        port_unhandled = 7;
        EXPECT_EQ(port_in(c.port), 0) << c.port;
        EXPECT_EQ(pending_error.exchange(0), c.error) << c.port;
        EXPECT_EQ(port_unhandled, c.unhandled) << c.port;
    }
    port_out(0x378, 1);
    EXPECT_EQ(port_unhandled, 1);
    port_out(0x3C8, 1);
    EXPECT_EQ(port_unhandled, 0);
}

TEST_F(Ports, ColourRegistersThroughOut) {
    fresh_screen(13);
    uint32_t* palette = write_image->palette;
    uint32_t before43 = palette[43], before45 = palette[45];
    port_out(0x3C8, 300);  // index 300 AND 255 = 44
    port_out(0x3C9, 63);
    port_out(0x3C9, 0);
    port_out(0x3C9, 32);
    EXPECT_EQ(palette[44] & 0xFFFFFF, 0xFF0082u);
    EXPECT_EQ(palette[43], before43);
    EXPECT_EQ(palette[45], before45);
    // Read back through &H3C7 and &H3C9: the six-bit components.
    port_out(0x3C7, 44);
    EXPECT_EQ(port_in(0x3C9), 63);
    EXPECT_EQ(port_in(0x3C9), 0);
    EXPECT_EQ(port_in(0x3C9), 32);
    // Nothing changes while an error is pending.
    pending_error = 5;
    port_out(0x3C8, 44);
    port_out(0x3C9, 0);
    pending_error = 0;
    EXPECT_EQ(palette[44] & 0xFFFFFF, 0xFF0082u);
}

TEST_F(Ports, WaitEndsAtOnceForAPortNotEmulated) {
    auto start = std::chrono::steady_clock::now();
    port_wait(0x378, 255, 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Ports, WaitMasksAndErrors) {
    // 0x81 with an empty scan-code buffer: bit 7 ends at once, and with
    // the xor mask so does a bit that is clear.
    port_wait(0x60, 0x80, 0, 0);
    port_wait(0x60, 0x02, 0x02, 1);
    port_wait(0x60 - 65536, 0x180, 0, 0);  // only the low 8 mask bits count
    EXPECT_EQ(pending_error.load(), 0);
    struct Case {
        int32_t port, and_mask, xor_mask, given;
    };
    for (const Case& c : std::initializer_list<Case>{{65536, 1, 0, 0}, {0x60, 65536, 0, 0},
                                                      {0x60, -32769, 0, 0}, {0x60, 1, 65536, 1}}) {
        port_wait(c.port, c.and_mask, c.xor_mask, c.given);
        EXPECT_EQ(pending_error.exchange(0), 6);
    }
    port_wait(0x60, 1, 99999, 0);  // an xor mask not given is not checked... and bit 0 is set
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Ports, WaitEndsWhenTheProgramIsStoppedOrTheWindowCloses) {
    for (int which = 0; which < 2; ++which) {
        std::thread stopper([which] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            if (which == 0) stop_requested = 1;
            else exit_request = 1;
        });
        auto start = std::chrono::steady_clock::now();
        port_wait(0x60, 0x40, 0, 0);  // 0x81 never shows bit 6
        auto took = std::chrono::steady_clock::now() - start;
        stopper.join();
        EXPECT_GE(took, std::chrono::milliseconds(50));
        EXPECT_LT(took, std::chrono::milliseconds(1000));
        stop_requested = 0;
        exit_request = 0;
    }
}

// The status port beside the real housekeeping thread, as a program
// waits for the start of a retrace: first until the bit is clear, then
// until it is set. That takes about one 16 ms pass each time.
int retrace_waits() {
    double total = 0, longest = 0;
    for (int i = 0; i < 20; ++i) {
        port_wait(0x3DA, 8, 8, 1);
        auto start = std::chrono::steady_clock::now();
        port_wait(0x3DA, 8, 0, 0);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        longest = std::max(longest, ms);
    }
    std::fprintf(stderr, "mean %.2f ms longest %.2f ms\n", total / 20, longest);
    if (longest > 50) return 20;
    if (total / 20 > 25) return 21;
    if (total / 20 < 5) return 22;  // the bit follows the passes
    return 0;
}

TEST(PortThreads, RetraceWaitEndsWithinAPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_on_real_threads(retrace_waits), ::testing::ExitedWithCode(0), "");
}

}  // namespace
