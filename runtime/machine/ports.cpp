// Port emulation.
#include "runtime/machine/ports.h"

#include "platform/clock.h"
#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/palette.h"
#include "runtime/window/keyboard.h"

int32_t port_unhandled = 0;

namespace {

constexpr int32_t TIMER_COUNTER = 0x40;
constexpr int32_t TIMER_CONTROL = 0x43;
constexpr int32_t KEYBOARD_DATA = 0x60;
constexpr int32_t DAC_READ_INDEX = 0x3C7;
constexpr int32_t DAC_WRITE_INDEX = 0x3C8;
constexpr int32_t DAC_DATA = 0x3C9;
constexpr int32_t INPUT_STATUS = 0x3DA;
constexpr int32_t VERTICAL_RETRACE = 8;

// The retrace mark last reported: a newer mark means "retrace seen".
uint32_t reported_mark = 0;

bool in_range(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The PC's timer chip, counter 0: it counts down from 65535 at 1,193,182
// a second and starts again, and is read a byte at a time, low byte
// first. Programs take it for fine timing and as a seed; a latch command
// (OUT &H43 with counter 0's latch bits) holds a count for the next two
// reads.
constexpr int64_t TIMER_HZ = 1193182;
bool timer_high_next = false;
bool timer_latched = false;
uint16_t timer_latch = 0;

uint16_t timer_count() {
    int64_t ticks = platform_monotonic_us() * TIMER_HZ / 1000000;
    return uint16_t(65535 - (ticks & 0xFFFF));
}

int32_t timer_read() {
    uint16_t count = timer_latched ? timer_latch : timer_count();
    int32_t byte = timer_high_next ? count >> 8 : count & 255;
    if (timer_high_next) timer_latched = false;
    else if (!timer_latched) timer_latch = count, timer_latched = true;  // the high byte of this count
    timer_high_next = !timer_high_next;
    return byte;
}

void timer_control(int32_t value) {
    if ((value & 0xC0) != 0 || (value & 0x30) != 0) return;  // another counter, or not a latch
    timer_latch = timer_count();
    timer_latched = true;
    timer_high_next = false;
}

}  // namespace

int32_t port_in(int32_t port) {
    port_unhandled = 0;
    if (!in_range(port, -65536, 65535)) {
        raise_error(6);
        return 0;
    }
    switch (port & 0xFFFF) {
    case DAC_DATA: return vga_colour_port_in();
    case INPUT_STATUS: {
        uint32_t mark = retrace_mark.load();
        bool seen = mark != reported_mark;
        if (!seen && !retrace_in_progress.load()) return 0;
        reported_mark = mark;
        return VERTICAL_RETRACE;
    }
    case KEYBOARD_DATA: return take_scan_code();
    case TIMER_COUNTER: return timer_read();
    default: port_unhandled = 1; return 0;
    }
}

void port_out(int32_t port, int32_t value) {
    if (pending_error.load()) return;
    port_unhandled = 0;
    switch (port & 0xFFFF) {
    case DAC_READ_INDEX:
    case DAC_WRITE_INDEX:
    case DAC_DATA: vga_colour_port_out(port & 0xFFFF, value & 255); return;
    case TIMER_CONTROL: timer_control(value & 255); return;
    default: port_unhandled = 1; return;
    }
}

void port_wait(int32_t port, int32_t and_mask, int32_t xor_mask, int32_t xor_given) {
    if (pending_error.load()) return;
    if (!in_range(port, -65536, 65535) || !in_range(and_mask, -32768, 65535) ||
        (xor_given && !in_range(xor_mask, -32768, 65535)))
        return raise_error(6);
    for (;;) {
        int32_t v = port_in(port & 0xFFFF);
        if (xor_given) v ^= xor_mask & 255;
        if ((and_mask & 255) & v) return;
        if (port_unhandled || stop_requested.load() || (exit_request.load() & 1)) return;
        platform_sleep_ms(1);
    }
}
