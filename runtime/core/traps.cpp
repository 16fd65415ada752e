/*
 * Holds the tables of timer, key, controller-button and music traps and moves each trap from due
 * to handled. The timer thread calls advance_timer_traps to mark timers pending and set
 * check_pending. The program thread later calls check_events, which drains button traps, then key
 * traps, then the music trap, then each pending timer, all through the function given to
 * set_trap_dispatch. The button_dispatch, key_dispatch and play_dispatch words keep a handler of
 * one kind from starting while another of that kind runs. wake_timer_thread and
 * wait_for_timer_work share a flag under a mutex so an idle timer thread can be woken early.
 */
#include "runtime/core/traps.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"

TimerTrap timer_traps[TIMER_TRAP_CAPACITY];
std::atomic<int32_t> timer_trap_count{0};
KeyTrap key_traps[KEY_TRAP_COUNT];
DeviceButtonTrap device_button_traps[DEVICE_BUTTON_TRAP_COUNT];
PlayTrap play_trap;
DeviceRecord device_records[DEVICE_RECORD_COUNT];
int32_t device_count = 0;
int32_t button_dispatch = 0;
int32_t key_dispatch = 0;
int32_t play_dispatch = 0;
std::atomic<int32_t> sleep_wake{0};

static TrapDispatch trap_dispatch = nullptr;

void set_trap_dispatch(TrapDispatch dispatch) { trap_dispatch = dispatch; }

// Does nothing while no dispatch function is set, yet the callers have already cleared the pending
// mark, so such a trap is used up without a handler running.
static void dispatch(int32_t handler, int64_t argument) {
    if (trap_dispatch) trap_dispatch(handler, argument);
}

void init_trap_tables() {
    // Slots 1 to 10 get codes a step of 0x100 apart: slot 1 gets 0x3B00 and slot 10 gets 0x4400.
    for (int n = 1; n <= 10; ++n) key_traps[n].key_code = 0x3B00 + (n - 1) * 0x100;
    key_traps[11].key_code = 0x4800;  // Up
    key_traps[12].key_code = 0x4B00;  // Left
    key_traps[13].key_code = 0x4D00;  // Right
    key_traps[14].key_code = 0x5000;  // Down
    // Only the four arrow slots get a second code; every other slot keeps the zero it starts with
    // as a static.
    key_traps[11].second_key_code = 100264;
    key_traps[12].second_key_code = 100260;
    key_traps[13].second_key_code = 100262;
    key_traps[14].second_key_code = 100258;
    key_traps[30].key_code = 0x8500;  // F11
    key_traps[31].key_code = 0x8600;  // F12

    // Slot 0 is in use but has handler 0, so timer_traps_running and advance_timer_traps never
    // treat it as due, though the count covers it.
    TimerTrap& t = timer_traps[0];
    t.handler = 0;
    t.state = 0;
    t.pending = 0;
    t.in_use = 1;
    timer_trap_count = 1;
}

// Any non-zero state counts, so a stopped trap (state neither 0 nor 1) still counts as running.
bool timer_traps_running() {
    int32_t count = timer_trap_count.load();
    for (int32_t i = 0; i < count; ++i) {
        const TimerTrap& t = timer_traps[i];
        if (t.in_use && t.handler && t.state) return true;
    }
    return false;
}

namespace {
// Never destroyed: the timer thread may wait on them while the process ends.
std::mutex& timer_wake_mutex = *new std::mutex;
std::condition_variable& timer_wake_signal = *new std::condition_variable;
bool timer_woken = false;
}  // namespace

// The flag is set under the lock before the notify, so a wake sent before the timer thread starts
// waiting is not lost: the wait's predicate sees it.
void wake_timer_thread() {
    {
        std::lock_guard<std::mutex> lock(timer_wake_mutex);
        timer_woken = true;
    }
    timer_wake_signal.notify_one();
}

void wait_for_timer_work(uint32_t ms) {
    std::unique_lock<std::mutex> lock(timer_wake_mutex);
    timer_wake_signal.wait_for(lock, std::chrono::milliseconds(ms), [] { return timer_woken; });
    // Cleared whether the wait ended by a wake or by the timeout, so the next wait starts fresh.
    timer_woken = false;
}

bool advance_timer_traps(double now) {
    int32_t count = timer_trap_count.load();
    for (int32_t i = 0; i < count; ++i) {
        TimerTrap& t = timer_traps[i];
        // A trap that is still pending is skipped, so ticks never pile up. A stopped trap can
        // still become pending, but check_events runs only state 1, so its tick waits until the
        // trap is switched on.
        if (t.in_use && t.handler && t.state && !t.pending) {
            double interval = t.interval;
            double last = t.last.load(std::memory_order_relaxed);
            // Example with interval 1 and last 10: at now 11.2, last becomes 11 (0.2 behind),
            // which keeps the beat; at now 13.5, 11 is 2.5 behind, so last jumps to 13.5.
            if (now - last > interval) {
                if (last == 0) {
                    t.last = now;  // the first tick only starts the clock
                } else {
                    last += interval;
                    // A late tick does not cause a burst of catch-up ticks.
                    t.last = std::fabs(now - last) >= interval ? now : last;
                    t.pending = 1;
                    check_pending = 1;
                }
            }
        }
        // Checked after each slot, so a pause request ends the pass partway; the slots it did not
        // reach are looked at on a later pass.
        if (timer_pause.load() == 1) return true;
    }
    return false;
}

// Pass 1: controller buttons. Returns true when it dispatched one.
static bool dispatch_one_button() {
    int k = 0;
    // The k-th controller, counting only controllers from device 1, owns button traps k*256 to
    // k*256+255. For example, with a keyboard at 1, a mouse at 2 and a controller at 3, the
    // controller gets traps 0 to 255. Keeping k below 256 keeps the index below 65536.
    for (int32_t device = 1; device <= device_count && device < DEVICE_RECORD_COUNT && k < 256; ++device) {
        if (device_records[device].kind != DEVICE_KIND_CONTROLLER) continue;
        for (int b = k * 256; b < k * 256 + 256; ++b) {
            DeviceButtonTrap& trap = device_button_traps[b];
            // At most one handler runs per call, and it takes one unit from the count. The caller
            // loops, so the scan starts over from the first trap each time. While a button handler
            // runs, nothing matches, and the loop in check_events ends.
            if (trap.handler && trap.state == 1 && trap.pending_count && button_dispatch == 0) {
                button_dispatch = 1;
                trap.pending_count.fetch_sub(1);
                dispatch(trap.handler, trap.argument);
                button_dispatch = 0;
                return true;
            }
        }
        ++k;
    }
    return false;
}

// Pass 2: keys.
static bool dispatch_one_key() {
    // Slot 0 is never dispatched; lower slots are handled first because each call scans from slot
    // 1.
    for (int n = 1; n < KEY_TRAP_COUNT; ++n) {
        KeyTrap& trap = key_traps[n];
        if (trap.handler && trap.state == 1 && trap.pending_count && key_dispatch == 0) {
            key_dispatch = 1;
            trap.pending_count.fetch_sub(1);
            dispatch(trap.handler, trap.argument);
            key_dispatch = 0;
            return true;
        }
    }
    return false;
}

// The music trap, after the keys: it fires once for each fall of the queue.
static void dispatch_play() {
    // Pending is a flag, not a count, so several falls before one check_events give one run.
    if (play_trap.handler && play_trap.state == 1 && play_trap.pending && play_dispatch == 0) {
        play_dispatch = 1;
        play_trap.pending = 0;
        dispatch(play_trap.handler, play_trap.argument);
        play_dispatch = 0;
    }
}

void check_events() {
    // While an error handler runs, no trap is dispatched; the pending marks stay for a later call.
    if (error_handler_running) return;
    while (dispatch_one_button()) {
    }
    while (dispatch_one_key()) {
    }
    dispatch_play();
    int32_t count = timer_trap_count.load();
    for (int32_t i = 0; i < count; ++i) {
        TimerTrap& t = timer_traps[i];
        if (t.in_use && t.handler && t.state == 1 && t.pending == 1) {
            // Pending 2 during the handler keeps advance_timer_traps from marking this trap due
            // again until the handler returns.
            t.pending = 2;
            dispatch(t.handler, t.argument);
            t.pending = 0;
            sleep_wake = 1;
        }
    }
}
