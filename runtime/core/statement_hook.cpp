// The statement hook: pause, stop, pending errors and event traps.
#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/pacing.h"
#include "runtime/core/program.h"
#include "runtime/core/state.h"

// The line whose statement end found the pending error, stored just before the error dialog.
std::atomic<uint32_t> error_line{0};
std::atomic<int32_t> retry_statement{0};

// Both flags are cleared first, so that pacing or a retry set during this call is still seen
// afterwards. A pause polls every 10 ms, and a stop request parks the thread for good.
void statement_hook(uint32_t line) {
    check_pending = 0;
    retry_statement = 0;
    while (pause_flags.load() || stop_requested.load()) {
        if (stop_requested.load()) stop_program_thread();
        platform_sleep_ms(10);
    }
    if (pending_error.load()) {
        error_line = line;
        show_error_dialog();
    } else {
        check_events();
    }
    if (pacing_on.load(std::memory_order_relaxed) && pace_statement(line)) check_pending = 1;
}
