#include "runtime/core/clock.h"

#include "platform/clock.h"
#include "runtime/core/memory.h"

std::atomic<uint32_t> time_base_ms{0};
std::atomic<uint32_t> start_of_day_ms{0};

static std::atomic<ClockSource> clock_source{nullptr};

void set_clock_source(ClockSource source) { clock_source.store(source); }

int64_t clock_ms() {
    if (ClockSource source = clock_source.load(std::memory_order_relaxed)) return source();
    return platform_monotonic_ms();
}

// The base is the clock_ms value at which the current calendar second
// began, and the time of day of that second: TIMER and the tick count then
// change exactly when the calendar's second does. The calendar is read to
// the millisecond beside clock_ms, so no wait for the next second is needed.
void take_time_base() {
    const int64_t before = clock_ms();
    const int64_t calendar = platform_calendar_ms();
    const int64_t now = clock_ms();
    if (calendar < 0) {
        time_base_ms = uint32_t(now);
        start_of_day_ms = 0;
        return;
    }
    // Floor division: a calendar before 1970 still splits into a whole
    // second and the milliseconds since it began.
    int64_t seconds = calendar / 1000, into_second = calendar % 1000;
    if (into_second < 0) {
        seconds -= 1;
        into_second += 1000;
    }
    // The calendar was read between the two clock readings: take their middle.
    time_base_ms = uint32_t(before + (now - before) / 2 - into_second);
    PlatformLocalTime local;
    if (platform_local_time(seconds, &local))
        start_of_day_ms = uint32_t((local.second + local.hour * 3600 + local.minute * 60) * 1000);
    else
        start_of_day_ms = 0;
}

uint32_t ms_since_midnight() {
    uint32_t elapsed = uint32_t(clock_ms()) - time_base_ms.load();
    return (start_of_day_ms.load() + elapsed) % 86400000u;
}

uint32_t bios_ticks_of(uint32_t ms_of_day) { return uint32_t(double(ms_of_day) * 0.0182); }

void update_bios_tick_count() {
    uint32_t ticks = bios_ticks_of(ms_since_midnight());
    bios_byte(0x46C).store(uint8_t(ticks), std::memory_order_relaxed);
    bios_byte(0x46D).store(uint8_t(ticks >> 8), std::memory_order_relaxed);
    bios_byte(0x46E).store(uint8_t(ticks >> 16), std::memory_order_relaxed);
}
