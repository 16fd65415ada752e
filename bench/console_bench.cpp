// Console programs, each beside its reference in the same run:
// - 200,000 PRINT lines into a pipe through the console stream beside
//   printf of the same lines from C (goal: within 2 times);
// - a full 80 x 25 redraw of the terminal form (every cell changed) beside
//   write(2) of the bytes that redraw sent, into the same pseudo-terminal
//   (goal: within 3 times).
// The idle CPU at an INPUT prompt in the terminal form is measured by
// bench/terminal_idle_cpu.sh.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/screen/console_stream.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text.h"
#include "runtime/values/numbers.h"
#include "runtime/window/terminal_screen.h"

namespace {

constexpr int32_t LINES = 200000;

void start_screen() {
    static bool started = false;
    if (started) return;
    started = true;
    font_metrics_startup();
    image_table_startup();
    screen_startup();
}

// Standard output into a pipe that a thread empties, for the body.
class OutputIntoPipe {
public:
    OutputIntoPipe() {
        std::fflush(stdout);
        if (pipe(pipe_) != 0) std::abort();
        saved_ = dup(1);
        dup2(pipe_[1], 1);
        drain_ = std::thread([this] {
            char buffer[65536];
            while (read(pipe_[0], buffer, sizeof buffer) > 0) {}
        });
    }
    ~OutputIntoPipe() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        close(pipe_[1]);
        drain_.join();
        close(pipe_[0]);
    }

private:
    int pipe_[2];
    int saved_;
    std::thread drain_;
};

// PRINT "line"; i  as the translated statement does it.
void BM_ConsolePrintLinesToPipe(benchmark::State& state) {
    start_screen();
    OutputIntoPipe pipe;
    console_stream_start(false);
    static const uint8_t word[] = {'l', 'i', 'n', 'e'};
    for (auto _ : state) {
        for (int32_t i = 1; i <= LINES; ++i) {
            start_print_bytes(sizeof word);
            print_bytes(word, sizeof word, 0);
            print_number(i);
            print_bytes(nullptr, 0, 1);
        }
        platform_flush_standard_output();
    }
    console_stream_stop();
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_ConsolePrintLinesToPipe)->Unit(benchmark::kMillisecond);

void BM_PrintfLinesToPipe(benchmark::State& state) {
    OutputIntoPipe pipe;
    for (auto _ : state) {
        for (int32_t i = 1; i <= LINES; ++i) std::printf("line %d \n", i);
        std::fflush(stdout);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_PrintfLinesToPipe)->Unit(benchmark::kMillisecond);

// ---- the terminal form ----

// A pseudo-terminal of 80 x 25 as standard input and output; a thread
// reads what is sent to it (and can keep a copy).
class PseudoTerminal {
public:
    PseudoTerminal() {
        winsize size{25, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
        std::fflush(stdout);
        saved_in_ = dup(0);
        saved_out_ = dup(1);
        dup2(slave_, 0);
        dup2(slave_, 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        reader_ = std::thread([this] {
            char buffer[65536];
            for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
                received_ += uint64_t(n);
                std::lock_guard<std::mutex> guard(lock_);
                if (keeping_) kept_.append(buffer, size_t(n));
            }
        });
    }
    ~PseudoTerminal() {
        std::fflush(stdout);
        dup2(saved_in_, 0);
        dup2(saved_out_, 1);
        close(saved_in_);
        close(saved_out_);
        close(slave_);
        reader_.join();
        close(master_);
    }
    int slave() const { return slave_; }
    // Waits until the reader has taken at least bytes in all.
    void wait_received(uint64_t bytes) {
        while (received_.load() < bytes) std::this_thread::yield();
    }
    uint64_t received() const { return received_.load(); }
    void keep(bool on) {
        std::lock_guard<std::mutex> guard(lock_);
        keeping_ = on;
        if (on) kept_.clear();
    }
    std::string kept() {
        std::lock_guard<std::mutex> guard(lock_);
        return kept_;
    }

private:
    int master_, slave_, saved_in_, saved_out_;
    std::thread reader_;
    std::atomic<uint64_t> received_{0};
    std::mutex lock_;
    bool keeping_ = false;
    std::string kept_;
};

// Fills the 80 x 25 page with text that differs in every cell from the
// last fill. Screens of text: letters and box drawing in turn, a colour
// pair a row (state.range(0) 0); the worst case: every cell a colour of
// its own (1).
// The pages are made before the timing; the timed loop only copies one
// in, as a program's own writes would have changed it.
int32_t worst_case = 0;
void fill_page(int32_t round) {
    static uint8_t made[2][2][80 * 25 * 2];  // [worst_case][round odd]
    static bool ready = false;
    if (!ready) {
        ready = true;
        for (int32_t w = 0; w < 2; ++w)
            for (int32_t odd = 0; odd < 2; ++odd)
                for (int32_t i = 0; i < 80 * 25; ++i) {
                    made[w][odd][2 * i] = uint8_t(odd ? 'A' + (i + odd) % 26 : 176 + i % 48);
                    int32_t colour = w ? i + odd : i / 80 + odd;
                    made[w][odd][2 * i + 1] = uint8_t(1 + colour % 15);
                }
    }
    std::memcpy(image_at(page_image_index(0))->pixels, made[worst_case][round % 2], sizeof made[0][0]);
}

// The bytes of one full redraw, settled, for the reference.
std::string one_redraw(PseudoTerminal& terminal, int32_t round) {
    uint64_t before = terminal.received();
    terminal.keep(true);
    fill_page(round);
    terminal_screen_frame();
    // The redraw is at least the 2,000 characters.
    terminal.wait_received(before + 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    terminal.keep(false);
    return terminal.kept();
}

// The two redraws the timed loop sends in turn (letters, then box
// drawing), each from a page unlike the one before.
struct Redraws {
    std::string bytes[2];
    double mean_size() const { return double(bytes[0].size() + bytes[1].size()) / 2; }
};
Redraws two_redraws(PseudoTerminal& terminal) {
    static int32_t round = 1001;
    Redraws r;
    r.bytes[1] = one_redraw(terminal, round++);
    r.bytes[0] = one_redraw(terminal, round++);
    round += 2;  // the next pair differs from this one in every cell too
    return r;
}

// Both sides start the same: a text screen on a pseudo-terminal of its
// own and the two redraws written once; false (skipped) without one.
bool start_redraws(benchmark::State& state, PseudoTerminal& terminal, Redraws* redraws) {
    worst_case = int32_t(state.range(0));
    start_screen();
    set_screen_mode(0, 0, 0, 0, 0, 1);
    if (!terminal_screen_start()) {
        state.SkipWithError("no terminal");
        return false;
    }
    *redraws = two_redraws(terminal);
    return true;
}

void BM_TerminalFullRedraw(benchmark::State& state) {
    PseudoTerminal terminal;
    Redraws redraws;
    if (!start_redraws(state, terminal, &redraws)) return;
    int32_t round = 1;  // odd and even rounds differ in every cell
    for (auto _ : state) {
        fill_page(round++);
        terminal_screen_frame();
    }
    state.counters["bytes"] = benchmark::Counter(redraws.mean_size());
    platform_terminal_restore();
}
BENCHMARK(BM_TerminalFullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WriteRedrawBytes(benchmark::State& state) {
    PseudoTerminal terminal;
    Redraws redraws;
    if (!start_redraws(state, terminal, &redraws)) return;
    platform_terminal_restore();
    int32_t round = 1;
    for (auto _ : state) {
        const std::string& bytes = redraws.bytes[round++ % 2];
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = write(terminal.slave(), bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
    }
    state.counters["bytes"] = benchmark::Counter(redraws.mean_size());
}
BENCHMARK(BM_WriteRedrawBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
