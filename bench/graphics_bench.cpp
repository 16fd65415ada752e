// Graphics on SCREEN 12, each beside a plain reference in the same run:
// PAINT of the whole page beside a memset of its 307,200 bytes (goal:
// within 15 times), 10,000 random lines beside setting as many pixels in a
// plain loop (within 2 times), CIRCLE of radius 200 beside setting its
// outline's pixels from a list (within 3 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/font.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/paint.h"
#include "runtime/screen/text.h"

namespace {

void screen12() {
    static bool started = false;
    if (!started) {
        started = true;
        font_metrics_startup();
        image_table_startup();
        screen_startup();
    }
    set_screen_mode(12, 0, 0, 0, 0, 1);
    clear_screen(0, 0, 3);
}

void BM_PageMemset(benchmark::State& state) {
    std::vector<uint8_t> page(307200);
    uint8_t value = 4;
    for (auto _ : state) {
        std::memset(page.data(), value ^= 1, page.size());
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageMemset);

void BM_PaintWholePage(benchmark::State& state) {
    screen12();
    uint32_t fill = 4;
    for (auto _ : state) {
        fill ^= 1;  // the page is all the other colour: the whole page fills
        paint_area(0, 0, fill, fill, 2 | 4);
        benchmark::DoNotOptimize(write_image->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintWholePage);

struct Line {
    int32_t x1, y1, x2, y2;
};

const std::vector<Line>& random_lines() {
    static std::vector<Line> lines = [] {
        std::mt19937 random(1211);
        std::vector<Line> v(10000);
        for (Line& l : v) l = {int32_t(random() % 640), int32_t(random() % 480), int32_t(random() % 640),
                               int32_t(random() % 480)};
        return v;
    }();
    return lines;
}

// The reference for the lines: each line's max(dx, dy) + 1 pixels set one
// at a time, walking from its first end along its longer axis (a stride of
// one byte or one row), which stays inside the page like the line itself.
// No division or modulo per pixel; only the other axis is left out.
void BM_LinePixelsPlainLoop(benchmark::State& state) {
    std::vector<uint8_t> page(307200);
    for (auto _ : state) {
        for (const Line& l : random_lines()) {
            int32_t dx = std::abs(l.x2 - l.x1), dy = std::abs(l.y2 - l.y1);
            ptrdiff_t stride = dy < dx ? (l.x2 < l.x1 ? -1 : 1) : (l.y2 < l.y1 ? -640 : 640);
            int32_t n = std::max(dx, dy) + 1;
            uint8_t* p = page.data() + size_t(l.y1) * 640 + size_t(l.x1);
            for (int32_t i = 0; i < n; ++i, p += stride) *p = 15;
        }
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LinePixelsPlainLoop);

void BM_RandomLines(benchmark::State& state) {
    screen12();
    for (auto _ : state) {
        for (const Line& l : random_lines())
            draw_line(float(l.x1), float(l.y1), float(l.x2), float(l.y2), 15, 0, 0, 1 | 8);
        benchmark::DoNotOptimize(write_image->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RandomLines);

void BM_CircleOutlineFromList(benchmark::State& state) {
    screen12();
    draw_circle(320, 240, 200, 0, 0, 0, 15, 2);
    std::vector<uint32_t> outline;
    for (uint32_t i = 0; i < 307200; ++i)
        if (write_image->pixels[i]) outline.push_back(i);
    std::vector<uint8_t> page(307200);
    for (auto _ : state) {
        for (uint32_t at : outline) page[at] = 15;
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(outline.size());
}
BENCHMARK(BM_CircleOutlineFromList);

void BM_Circle200(benchmark::State& state) {
    screen12();
    for (auto _ : state) {
        draw_circle(320, 240, 200, 0, 0, 0, 15, 2);
        benchmark::DoNotOptimize(write_image->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Circle200);

}  // namespace
