/*
 * Reads CLOCK_MONOTONIC for elapsed time and CLOCK_REALTIME or time() for calendar time. The
 * millisecond count subtracts an anchor taken when this file's statics are initialized, so it
 * starts near 0; the microsecond count does not, so the two share a clock but not an origin.
 */
#include "platform/clock.h"

#include <ctime>

static int64_t monotonic_now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Anchored at first use, which start-up makes early.
static const int64_t process_start_ms = monotonic_now_ms();

int64_t platform_monotonic_ms() { return monotonic_now_ms() - process_start_ms; }

int64_t platform_monotonic_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t platform_calendar_seconds() {
    time_t now = time(nullptr);
    return now == time_t(-1) ? -1 : int64_t(now);
}

int64_t platform_calendar_ms() {
    timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return -1;
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool platform_local_time(int64_t seconds, PlatformLocalTime* out) {
    time_t t = time_t(seconds);
    tm parts;
    // localtime_r fills a tm the caller owns, with the local zone applied.
    if (!localtime_r(&t, &parts)) return false;
    *out = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}
