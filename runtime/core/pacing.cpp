// Pacing to a statement rate, and TRON.
#include "runtime/core/pacing.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/sleep.h"
#include "runtime/core/state.h"
#include "runtime/screen/text.h"

std::atomic<uint8_t> pacing_on{0};

namespace {

std::atomic<int64_t> rate{0};
int64_t counted = 0;       // statements since the base
int64_t base_us = 0;       // when counting began
int64_t chunk = 1;         // statements between looks at the clock
int64_t total = 0;         // statements since the rate was set

// Further behind than this, the program was waiting (INPUT, SLEEP): it
// starts counting again instead of racing to catch up.
constexpr int64_t BEHIND_LIMIT_US = 50000;

bool tracing = false;
const uint32_t (*trace_lines)[2] = nullptr;
int32_t trace_count = 0;

// Counts every statement but reads the clock only every chunk statements. The due time is base
// plus counted/rate seconds. At rate 5000, after 5000 statements a clock 300 ms early sleeps 300
// ms; over 50 ms late restarts the count.
void pace() {
    ++total;
    if (++counted % chunk) return;
    int64_t per_second = rate.load(std::memory_order_relaxed);
    int64_t now = platform_monotonic_us();
    int64_t due = base_us + counted * 1000000 / per_second;
    if (now - due > BEHIND_LIMIT_US) {
        base_us = now;
        counted = 0;
    } else if (due - now >= 1000) {
        platform_sleep_ms(uint32_t((due - now) / 1000));
    }
}

// Binary search on the first element of the sorted pairs. A line without an entry is returned
// unchanged.
uint32_t number_of(uint32_t line) {
    const uint32_t (*end)[2] = trace_lines + trace_count;
    auto found = std::lower_bound(trace_lines, end, line,
                                  [](const uint32_t (&pair)[2], uint32_t l) { return pair[0] < l; });
    return found != end && (*found)[0] == line ? (*found)[1] : line;
}

}  // namespace

void trace_line(uint32_t line) {
    if (!tracing) return;
    std::string text = "[" + std::to_string(number_of(line)) + "]";
    start_print_bytes(text.size());
    print_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
}

// A negative rate counts as 0. chunk is rate/1000, at least 1, so 2500 a second looks at the clock
// every 2 statements. check_pending is set so the statement hook runs.
void set_statement_rate(int64_t per_second) {
    rate = per_second > 0 ? per_second : 0;
    chunk = std::max<int64_t>(1, per_second / 1000);
    counted = 0;
    total = 0;
    base_us = platform_monotonic_us();
    pacing_on = rate.load() != 0;
    if (per_second > 0) check_pending = 1;
}

int64_t statement_rate() { return rate.load(); }
int64_t paced_statements() { return total; }

void pacing_startup() {
    const char* speed = platform_get_environment("FERIX_SPEED");
    // strtoll gives 0 for text that is not a number, which means full speed.
    if (speed && *speed) set_statement_rate(std::strtoll(speed, nullptr, 10));
}

void trace_on(const uint32_t (*line_numbers)[2], int32_t count) {
    trace_lines = line_numbers;
    trace_count = count;
    tracing = true;
}

void trace_off() { tracing = false; }

bool pace_statement(uint32_t line) {
    if (!rate.load(std::memory_order_relaxed)) return false;
    if (line != 0) pace();
    return true;
}
