// An integer division by zero shows the "Division by zero" box and ends the
// process with exit code 0, whichever thread faults. The box is shown
// outside the signal handler, by the thread that waits for faults.
#include <thread>

#include "core_fixture.h"
#include "platform/fpu.h"

namespace {

__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int divide(int a, int b) { return a / b; }

volatile int zero = 0;

[[noreturn]] void fault_on(bool other_thread) {
    platform_set_message_box_hook(recording_box);
    platform_install_arithmetic_fault_handler(arithmetic_fault_handler);
    if (other_thread) {
        std::thread([] { volatile int r = divide(7, zero); (void)r; }).join();
    } else {
        volatile int r = divide(7, zero);
        (void)r;
    }
    std::fprintf(stderr, "the division returned\n");
    _exit(1);
}

class ArithmeticFault : public CoreTest {};

TEST_F(ArithmeticFault, ShowsTheBoxAndExitsWithZeroFromAnyThread) {
    for (bool other_thread : {false, true})
        EXPECT_EXIT(fault_on(other_thread), ::testing::ExitedWithCode(0),
                    "\\[Critical Error\\|Division by zero\\|OK\\]")
            << (other_thread ? "another thread" : "the test's thread");
}

}  // namespace
