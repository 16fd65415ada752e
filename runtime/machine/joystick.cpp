// STICK and STRIG: a thread of their own polls the joysticks (every call
// into the system's joystick support is made there) and publishes what it
// reads; the program reads the published words.
#include "runtime/machine/joystick.h"

#include <algorithm>
#include <atomic>

#include "platform/joystick.h"
#include "platform/sleep.h"
#include "platform/thread.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"

namespace {

constexpr uint32_t POLL_MS = 8;
constexpr uint32_t START_WAIT_MS = 3000;
constexpr int32_t BUTTONS = 4;  // A1, B1, A2, B2: the order of STRIG's n / 2

enum : int32_t { NOT_STARTED, STARTING, RUNNING, NONE };
std::atomic<int32_t> service{NOT_STARTED};

std::atomic<int32_t> stick_values[4];
std::atomic<uint32_t> buttons_held{0};
std::atomic<uint32_t> button_presses[BUTTONS];
std::atomic<uint8_t> trap_states[BUTTONS];  // as STRIG ON, OFF, STOP left them
uint32_t presses_seen[BUTTONS];             // the program's, for STRIG (even n)

int32_t stick_value(int16_t axis) { return 1 + int32_t((int64_t(axis) + 32768) * 199 / 65535); }

// The four DOS axes and buttons from one or two joysticks.
void publish(const PlatformJoystickState* a, const PlatformJoystickState* b) {
    int16_t axes[4] = {0, 0, 0, 0};
    bool have[4] = {false, false, false, false};
    uint32_t held = 0;
    auto axis = [&](int slot, const PlatformJoystickState* s, int32_t index) {
        if (s && index < s->axis_count) axes[slot] = s->axes[index], have[slot] = true;
    };
    auto button = [&](int slot, const PlatformJoystickState* s, int32_t index) {
        if (s && index < s->button_count && (s->buttons >> index & 1)) held |= 1u << slot;
    };
    axis(0, a, 0), axis(1, a, 1);
    if (b) axis(2, b, 0), axis(3, b, 1);
    else axis(2, a, 2), axis(3, a, 3);
    button(0, a, 0), button(2, a, 1);
    if (b) button(1, b, 0), button(3, b, 1);
    else button(1, a, 2), button(3, a, 3);
    for (int k = 0; k < 4; ++k) stick_values[k] = have[k] ? stick_value(axes[k]) : 0;
    uint32_t before = buttons_held.exchange(held);
    for (int k = 0; k < BUTTONS; ++k) {
        if (!((held & ~before) >> k & 1)) continue;
        button_presses[k].fetch_add(1);
        // A press while the trap is on or stopped waits for its handler.
        if (trap_states[k].load() != 0) {
            device_button_traps[k].pending_count.fetch_add(1);
            check_pending = 1;
        }
    }
}

void poll(void*) {
    int32_t count = platform_joystick_open();
    if (count == 0) {
        service = NONE;
        return;
    }
    PlatformJoystickState states[2];
    bool first = true;
    while (!stop_requested.load()) {
        bool a = platform_joystick_read(0, &states[0]);
        bool b = count > 1 && platform_joystick_read(1, &states[1]);
        publish(a ? &states[0] : nullptr, b ? &states[1] : nullptr);
        if (first) service = RUNNING, first = false;
        platform_sleep_ms(POLL_MS);
    }
}

// Starts the poller at the first use and waits for its first reading.
bool running() {
    int32_t expected = NOT_STARTED;
    if (service.compare_exchange_strong(expected, STARTING)) {
        if (!platform_thread_start(poll, nullptr)) service = NONE;
        for (uint32_t waited = 0; service.load() == STARTING && waited < START_WAIT_MS; ++waited)
            platform_sleep_ms(1);
        if (service.load() == RUNNING) {
            // The first controller device: its traps are STRIG's.
            device_records[1].kind = DEVICE_KIND_CONTROLLER;
            device_count = std::max(device_count, 1);
            for (int k = 0; k < BUTTONS; ++k) presses_seen[k] = button_presses[k].load();
        }
    }
    return service.load() == RUNNING;
}

bool trap_number(int32_t n) {
    if (n >= 0 && n <= 7 && n % 2 == 0) return true;
    raise_error(5);
    return false;
}

}  // namespace

int32_t stick(int32_t n) {
    if (n < 0 || n > 3) {
        raise_error(5);
        return 0;
    }
    return running() ? stick_values[n].load() : 0;
}

int32_t strig(int32_t n) {
    if (n < 0 || n > 7) {
        raise_error(5);
        return 0;
    }
    if (!running()) return 0;
    int32_t k = n / 2;
    if (n % 2) return (buttons_held.load() >> k & 1) ? -1 : 0;
    uint32_t total = button_presses[k].load();
    bool pressed = total != presses_seen[k];
    presses_seen[k] = total;
    return pressed ? -1 : 0;
}

void set_strig_handler(int32_t n, int32_t handler) {
    if (pending_error.load(std::memory_order_relaxed) || !trap_number(n)) return;
    device_button_traps[n / 2].handler = handler;
}

void set_strig_state(int32_t n, int32_t state) {
    if (pending_error.load(std::memory_order_relaxed) || !trap_number(n)) return;
    DeviceButtonTrap& trap = device_button_traps[n / 2];
    trap.state = uint8_t(state);
    trap_states[n / 2] = uint8_t(state);
    if (state == 0) trap.pending_count = 0;
    if (state != 0) running();
}
