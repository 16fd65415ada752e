// Port emulation.
#include "runtime/machine/ports.h"

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/palette.h"
#include "runtime/window/keyboard.h"

int32_t port_unhandled = 0;

namespace {

constexpr int32_t KEYBOARD_DATA = 0x60;
constexpr int32_t DAC_READ_INDEX = 0x3C7;
constexpr int32_t DAC_WRITE_INDEX = 0x3C8;
constexpr int32_t DAC_DATA = 0x3C9;
constexpr int32_t INPUT_STATUS = 0x3DA;
constexpr int32_t VERTICAL_RETRACE = 8;

// The retrace mark last reported: a newer mark means "retrace seen".
uint32_t reported_mark = 0;

bool in_range(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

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
