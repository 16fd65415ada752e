// Measures the time from a key press sent to a window to the letter
// appearing in it: the text cell (ROW, COLUMN; 1-based, 8 × 16 cells) is
// read back until it is lit, then Backspace clears it again. Between
// trials it waits a random time (seeded; the seed is printed, and SEED
// repeats a run), so that the presses fall evenly over the program's own
// cycles. Prints every trial, the median and the 90th percentile in
// milliseconds.
//   key_latency WINDOW ROW COLUMN [TRIALS [SEED]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void send_key(Display* d, Window w, KeySym sym) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(d, sym);
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(d);
}

bool cell_lit(Display* d, Window w, int row, int column) {
    XImage* image = XGetImage(d, w, (column - 1) * 8, (row - 1) * 16, 8, 16, AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < 16 && !lit; ++y)
        for (int x = 0; x < 8 && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

// Milliseconds until the cell is in the wanted state, or -1 after 2 s.
double wait_cell(Display* d, Window w, int row, int column, bool lit, Clock::time_point start) {
    while (Clock::now() - start < std::chrono::seconds(2)) {
        if (cell_lit(d, w, row, column) == lit)
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: key_latency WINDOW ROW COLUMN [TRIALS [SEED]]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    Window w = Window(std::strtoul(argv[1], nullptr, 0));
    int row = std::atoi(argv[2]), column = std::atoi(argv[3]);
    int trials = argc > 4 ? std::atoi(argv[4]) : 60;
    unsigned seed = argc > 5 ? unsigned(std::strtoul(argv[5], nullptr, 0)) : std::random_device{}();
    std::printf("seed: %u\n", seed);
    std::mt19937 random(seed);
    // Up to 100 ms: three of the command reader's passes, so every phase
    // of its 33 ms cycle is as likely as any other.
    std::uniform_int_distribution<int> pause_us(0, 100000);
    std::vector<double> times;
    for (int i = 0; i < trials; ++i) {
        auto start = Clock::now();
        send_key(d, w, XK_n);
        double ms = wait_cell(d, w, row, column, true, start);
        if (ms < 0) {
            std::fprintf(stderr, "the letter did not appear\n");
            return 1;
        }
        times.push_back(ms);
        send_key(d, w, XK_BackSpace);
        if (wait_cell(d, w, row, column, false, Clock::now()) < 0) return 1;
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    }
    std::sort(times.begin(), times.end());
    for (double t : times) std::printf("%.1f ", t);
    // Nearest rank: the smallest time that at least p % of the trials reach.
    auto percentile = [&](double p) {
        size_t rank = size_t(std::ceil(p / 100 * double(times.size())));
        return times[rank ? rank - 1 : 0];
    };
    std::printf("\nmedian: %.1f ms\n90th percentile: %.1f ms\n", percentile(50), percentile(90));
    XCloseDisplay(d);
    return 0;
}
