// The worker threads, END, parking and the exit sequence.
#include <cstdio>

#include "platform/process.h"
#include "platform/standard_output.h"
#include "platform/sleep.h"
#include "platform/thread.h"
#include "runtime/core/clock.h"
#include "runtime/core/console.h"
#include "runtime/core/program.h"
#include "runtime/core/stack_guard.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"

void stop_program_thread() {
    parked_threads.fetch_or(1);
    while (!stop_requested.load()) platform_sleep_ms(16);
    for (;;) platform_sleep_ms(16);
}

// The idle timer thread's safety net: it looks again this often even when
// nobody wakes it.
constexpr uint32_t TIMER_IDLE_WAKE_MS = 250;

// Set by whoever starts to end the process; the others leave it to them.
static std::atomic<uint8_t> exit_started{0};
static thread_local bool on_program_thread = false;

[[noreturn]] static void leave_exit_to_other() {
    for (;;) platform_sleep_ms(1000);
}

static void request_stop() {
    stop_requested = 1;
    check_pending = 1;
    wake_timer_thread();
}

// Waits at most ms for the program thread to park; true when it has.
static bool program_thread_parked(uint32_t ms) {
    for (uint32_t waited = 0; !(parked_threads.load() & 1); waited += 16) {
        if (waited >= ms) return false;
        platform_sleep_ms(16);
    }
    return true;
}

// How long an ending from outside waits for the program thread. One stuck
// where it never looks at the stop request (a message box, a read from a
// device that does not answer) leaves its files alone: the box flushed
// them before it came up.
constexpr uint32_t PARK_WAIT_MS = 3000;

[[noreturn]] static void exit_sequence() {
    if (exit_started.exchange(1)) leave_exit_to_other();
    request_stop();
    while (parked_threads.load() != 3) platform_sleep_ms(16);
    close_all_files();
    printer_send_pending();
    sound_shutdown();
    platform_exit(process_exit_code.load());
}

// Ending from a thread other than the program's: the stop request, then a
// bounded wait for the program thread; true when it has parked, so that
// its files may be touched.
static bool stop_program_from_outside() {
    if (exit_started.exchange(1)) leave_exit_to_other();
    request_stop();
    return program_thread_parked(PARK_WAIT_MS);
}

// A request from outside to end (Ctrl+C, hang-up, kill): the exit
// sequence, and then the end the signal asks for. One that comes while
// an ending already waits for the program thread ends the wait.
static void termination_requested(int signal_number) {
    if (exit_started.load()) platform_exit_by_signal(signal_number);
    if (stop_program_from_outside()) close_all_files();
    printer_send_pending();
    platform_exit_by_signal(signal_number);
}

// Without a display no one can answer a box or close the window, so the
// end is bounded even when another ending waits for the program thread.
static void end_after_failure(void*) {
    if (exit_started.exchange(1)) {
        platform_sleep_ms(PARK_WAIT_MS);
        platform_exit(0);
    }
    request_stop();
    if (program_thread_parked(PARK_WAIT_MS)) close_all_files();
    platform_exit(0);
}

void end_after_display_failure(bool stuck) {
    // A program thread stuck in the display library (a message box) is as
    // good as parked: it never touches its files again.
    if (stuck && on_program_thread) parked_threads.fetch_or(1);
    // Output is in the files already: each statement wrote its own.
    if (!platform_thread_start(end_after_failure, nullptr)) platform_exit(0);
}

void exit_keeping_files(int32_t code) {
    // Every statement's output is in its file when the statement ends:
    // the program thread is let finish the one it is in.
    if (on_program_thread || !housekeeping_started.load()) platform_exit(code);
    stop_program_from_outside();
    platform_exit(code);
}

// Polls the timer traps. A pass sleeps a millisecond instead of yielding
// (a yield spins a core); while no trap is running the thread sleeps until
// woken, so a trap switched on starts at once.
static void timer_thread(void*) {
    for (;;) {
        int32_t expected = 1;
        timer_pause.compare_exchange_strong(expected, 2);
        bool running = timer_traps_running();
        if (timer_pause.load() == 0 && running) advance_timer_traps(double(clock_ms()) * 0.001);
        if (running)
            platform_sleep_ms(1);
        else if (!stop_requested.load())
            wait_for_timer_work(TIMER_IDLE_WAKE_MS);
        if (stop_requested.load()) {
            parked_threads.fetch_or(2);
            return;
        }
    }
}

static void housekeeping_thread(void*) {
    int toggle = 0;
    for (;;) {
        int32_t expected = 1;
        if (frame_pause.compare_exchange_strong(expected, 2))
            while (frame_pause.load() == 2) platform_sleep_ms(1);
        if (exit_request.load() && !exit_handled_by_program.load()) exit_sequence();

        update_bios_tick_count();
        if (int32_t shell = shell_running.load()) {
            if (shell == -1) {
                platform_sleep_ms(64);
            } else {
                shell_running = -1;
                if (auto_display.load()) housekeeping_build_frame();
                frame_counter.fetch_add(1);
                retrace_in_progress = 0;
            }
            continue;
        }

        // One sleep a pass: the port reports each retrace mark once, so
        // the mark needs no time of its own (a second sleep would cost an
        // idle program more than all else it does).
        platform_sleep_ms(16);
        retrace_in_progress = 1;
        retrace_mark.fetch_add(1);

        if (program_ended.load()) {
            frame_pause = 2;
            exit_sequence();
        }
        printer_housekeeping();
        toggle ^= 1;
        if (toggle == 1) {
            if (auto_display.load()) housekeeping_build_frame();
            frame_counter.fetch_add(1);
        }
        retrace_in_progress = 0;
        if (toggle == 0) housekeeping_sync_lock_keys();
    }
}

static void program_thread(void*) {
    on_program_thread = true;
    guard_thread_stack();
    running_program()->main_module(nullptr);
}

// The program cannot run without its threads; that is said, not passed
// off as a program that ended well.
[[noreturn]] static void threads_refused() {
    std::fprintf(stderr, "ferix: the system refused a thread the program needs; it was not run\n");
    platform_exit(1);
}

void runtime_start_threads() {
    platform_on_termination_request(termination_requested);
    if (!platform_thread_start(program_thread, nullptr, PROGRAM_STACK_BYTES) ||
        !platform_thread_start(timer_thread, nullptr))
        threads_refused();
    housekeeping_started = 1;
    if (!platform_thread_start(housekeeping_thread, nullptr)) threads_refused();
}

void end_program() {
    close_all_files();
    exit_handled_by_program = 0;
    // A console program's stream has no screen to keep and may run in a
    // pipe, where no key ever comes: it ends at once. The full-screen form
    // keeps the screen until a key, as the window does.
    if (console_program.load() && !console_terminal_form()) {
        platform_flush_standard_output();
        sound_end_of_program();
        program_ended = 1;
        stop_program_thread();
    }
    end_show_prompt();
    while (end_take_key()) platform_yield();
    auto_display = 1;
    for (;;) {
        platform_sleep_ms(1);
        if (stop_requested.load()) stop_program_thread();
        if (end_take_key()) break;
    }
    program_ended = 1;
    stop_program_thread();
}

int32_t exit_query() {
    exit_handled_by_program = 1;
    return int32_t(exit_request.exchange(0));
}
