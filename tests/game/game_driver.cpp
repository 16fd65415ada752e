#include "game_driver.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "game/program.h"
#include "platform/clock.h"
#include "runtime/core/clock.h"
#include "runtime/core/program.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/window/frame.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/timing.h"
#include <array>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include "runtime/screen/text.h"
#include "runtime/values/basic_string.h"

namespace game_driver {

namespace {

// The game's clock moves only when the game waits (and when a test moves
// it), so what the countdown shows does not depend on how fast this
// machine runs the game. Microseconds, for the fast waits below.
std::atomic<int64_t> virtual_us{1000000};
int64_t game_clock() { return virtual_us.load() / 1000; }
std::atomic<bool> fast_waits{false};

// Fast waits let the game run flat out, taking a tenth of each wait off
// its clock, and that clock runs at most two minutes ahead of the real
// time spent meanwhile. A flood of keys costs the game a pass (33 ms) a
// key, and polling for one in a tight loop a millisecond a poll: at the
// full wait its clock went past its ten minutes while the test waited (the
// game then ended, and a test of its screen passed without looking at it).
constexpr int64_t FAST_CLOCK_SHARE = 10;
constexpr int64_t FAST_LEAD_MS = 120000;
std::atomic<int64_t> fast_from_virtual_ms{0}, fast_from_real_ms{0};
int64_t real_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void game_wait(uint32_t ms) {
    int64_t lead = (game_clock() - fast_from_virtual_ms.load()) - (real_ms() - fast_from_real_ms.load());
    bool fast = fast_waits.load() && lead < FAST_LEAD_MS;
    virtual_us.fetch_add(int64_t(ms) * 1000 / (fast ? FAST_CLOCK_SHARE : 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(fast ? 0 : ms));
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using Bitmap = std::array<uint8_t, 16>;

const std::map<Bitmap, char>& glyph_map() {
    static const std::map<Bitmap, char> map = [] {
        std::map<Bitmap, char> m;
        for (int code = 126; code >= 32; --code) {
            Bitmap b{};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    if (GLYPHS_8X16[code * 128 + y * 8 + x]) b[y] |= uint8_t(0x80 >> x);
            m[b] = char(code);
        }
        return m;
    }();
    return map;
}

// The driver reads what the player would see: the newest finished frame.
// A thread stands in for the window's display callback (the frame ring's
// one reader): every 8 ms it copies the newest frame and flags the older
// ones superseded, so the builder can recycle them. The test thread reads
// only that copy, never the page the program thread is drawing.
struct Frame {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};
std::mutex frame_lock;
Frame shown_frame;

void display_loop() {
    int32_t shown = 0;
    for (;;) {
        int32_t newest = supersede_older_frames();
        if (newest && newest != shown) {
            const FrameSlot& slot = frame_ring[newest];
            std::lock_guard<std::mutex> guard(frame_lock);
            shown_frame.pixels.assign(slot.pixels, slot.pixels + size_t(slot.width) * slot.height);
            shown_frame.width = slot.width;
            shown_frame.height = slot.height;
            shown = newest;
        }
        pause_ms(8);
    }
}

Frame frame() {
    std::lock_guard<std::mutex> guard(frame_lock);
    return shown_frame;
}

// Ink is anything but the black of colour 0.
bool lit(uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }

}  // namespace

void start() {
    set_clock_source(game_clock);
    set_wait_function(game_wait);
    static char name[] = "feastmoor";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, &FEASTMOOR_PROGRAM);
    // Noon by the game's TIMER, whenever the tests run: its countdown
    // meets midnight only where a test takes it there.
    start_of_day_ms = 12 * 3600 * 1000;
    runtime_start_threads();
    std::thread(display_loop).detach();
}

void advance_clock(int64_t ms) { virtual_us.fetch_add(ms * 1000); }
void set_fast_waits(bool fast) {
    fast_from_virtual_ms = game_clock();
    fast_from_real_ms = real_ms();
    fast_waits.store(fast);
}

void press(int32_t key_code) {
    key_down(key_code);
    pause_ms(5);
    key_up(key_code);
    // The command reader takes one key per pass, 30 passes a second.
    pause_ms(40);
}

void type(const std::string& text) {
    for (unsigned char c : text) press(c);
}

void enter() { press(13); }
void backspace() { press(8); }

std::vector<std::string> rows() {
    std::vector<std::string> out(30, std::string(80, ' '));
    const Frame page = frame();
    if (page.width < 640 || page.height < 480) return out;
    const auto& glyphs = glyph_map();
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 80; ++c) {
            Bitmap b{};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    if (lit(page.pixels[size_t(r * 16 + y) * page.width + c * 8 + x])) b[y] |= uint8_t(0x80 >> x);
            auto found = glyphs.find(b);
            out[r][c] = found == glyphs.end() ? '?' : found->second;
        }
    return out;
}

int32_t row_colour(int row) {
    const Frame page = frame();
    if (page.height < row * 16) return 0;
    for (int y = (row - 1) * 16; y < row * 16; ++y)
        for (int x = 0; x < page.width; ++x)
            if (uint32_t p = page.pixels[size_t(y) * page.width + x]; lit(p)) {
                // The game keeps the standard colours.
                for (int32_t i = 1; i < 16; ++i)
                    if ((standard_colour(i) & 0xFFFFFF) == (p & 0xFFFFFF)) return i;
                return -1;
            }
    return 0;
}

bool wait_for(int row, int column, const std::string& text, double seconds) {
    if (row < 1 || row > 30 || column < 1 || column > 80) return false;
    for (double waited = 0; waited < seconds; waited += 0.01) {
        std::string line = rows()[row - 1];
        if (line.compare(column - 1, text.size(), text) == 0) return true;
        pause_ms(10);
    }
    return false;
}

int wait_for_line(const std::string& text, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.01) {
        auto lines = rows();
        for (int r = 0; r < 30; ++r)
            if (lines[r].compare(0, text.size(), text) == 0) return r + 1;
        pause_ms(10);
    }
    return 0;
}

void settle(int passes) { pause_ms(passes * 34); }

namespace {
int shown_prompt_row(const std::vector<std::string>& lines) {
    for (int r = 19; r < 30; ++r)
        if (lines[r].compare(0, 2, "> ") == 0) return r + 1;
    return 0;
}
}  // namespace

// A frame caught while the room is being drawn again has no prompt yet, so
// look for a while before reporting none (0).
int prompt_row() {
    for (int i = 0; i < 500; ++i) {
        if (int row = shown_prompt_row(rows())) return row;
        pause_ms(10);
    }
    return 0;
}

// The command reader runs with nothing typed yet: the countdown is on row 2
// (the screen before the reader's first pass has none) and the prompt row
// holds the prompt alone. Keys sent earlier would be drained by the reader.
bool reading() {
    auto lines = rows();
    int row = shown_prompt_row(lines);
    return row && lines[1][35] == ':' && lines[row - 1].find_first_not_of(' ', 1) == std::string::npos;
}

void wait_for_introduction() {
    // Start-up waits for a second boundary; a loaded machine (or a
    // sanitizer) takes a while longer.
    for (int i = 0; i < 3000; ++i) {
        bool shown = false;
        for (const auto& p : printed()) shown |= p.text == "What could possibly go wrong?";
        if (shown) {
            // ... and shown in a frame.
            for (int j = 0; j < 3000; ++j) {
                for (const auto& line : rows())
                    if (line.find("What could possibly go wrong?") != std::string::npos) return;
                pause_ms(10);
            }
            break;
        }
        pause_ms(10);
    }
    GAME_CHECK(!"the introduction was printed");
}

void skip_introduction() {
    wait_for_introduction();
    press('x');
    for (int i = 0; i < 1000 && !reading(); ++i) pause_ms(10);
    GAME_CHECK(reading());
}

void command(const std::string& text) {
    clear_printed();
    type(text);
    enter();
    // Wait for the room screen to be drawn again, then for the reader.
    for (int i = 0; i < 1000; ++i) {
        bool redrawn = false;
        for (const auto& p : printed()) redrawn |= p.text == "If you are stuck just type HELP.";
        if (redrawn && reading()) return;
        pause_ms(10);
    }
    GAME_CHECK(!"the game came back to its prompt");
}

namespace {
std::mutex printed_lock;
std::vector<Printed> printed_log;
}  // namespace

std::vector<Printed> printed() {
    std::lock_guard<std::mutex> guard(printed_lock);
    return printed_log;
}

void clear_printed() {
    std::lock_guard<std::mutex> guard(printed_lock);
    printed_log.clear();
}

void record_print(const BasicString* text, int32_t newline) {
    std::lock_guard<std::mutex> guard(printed_lock);
    if (!text || text->length == 0) {
        // PRINT ends its line by printing "" with a line end.
        if (newline && !printed_log.empty()) printed_log.back().newline = true;
        return;
    }
    printed_log.push_back({current_row(), std::string(reinterpret_cast<const char*>(text->chars), size_t(text->length)),
                           newline != 0});
}

std::string dump() {
    std::string out;
    auto lines = rows();
    for (int r = 0; r < 30; ++r) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d|", r + 1);
        out += number + lines[r] + "|\n";
    }
    return out;
}

}  // namespace game_driver
