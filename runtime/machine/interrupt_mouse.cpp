// INT 33h: the mouse driver over the window's mouse.
//
// Positions are the driver's virtual coordinates: pixels of the page, but
// 640 across in the 320-pixel modes (x doubled), and 8 per character cell
// on a text screen (the cell's column and row times 8).
#include <algorithm>
#include <atomic>

#include "runtime/core/console.h"
#include "runtime/machine/interrupts.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/window/mouse_buttons.h"
#include "runtime/window/window.h"

namespace {

struct MouseDriver {
    int32_t shown = -1;  // the show counter: the pointer shows at 0
    int32_t min_x = 0, max_x = -1, min_y = 0, max_y = -1;  // max -1: the whole screen
    // A position the program set, reported until the real pointer moves.
    bool placed = false;
    int32_t placed_x = 0, placed_y = 0, real_x = 0, real_y = 0;
    uint32_t presses_seen[MOUSE_BUTTONS] = {}, releases_seen[MOUSE_BUTTONS] = {};
};
MouseDriver driver;

struct VirtualScreen {
    int32_t width, height;
};

VirtualScreen virtual_screen(const ImageRecord* image) {
    if (image->is_text) return {image->width * 8, image->height * 8};
    return {image->width == 320 ? 640 : image->width, image->height};
}

// A page pixel in virtual coordinates.
void to_virtual(const ImageRecord* image, int32_t px, int32_t py, int32_t* x, int32_t* y) {
    if (image->is_text) {
        int32_t w = cell_width(image), h = cell_height(image);
        *x = (w > 0 ? px / w : px) * 8;
        *y = (h > 0 ? py / h : py) * 8;
        return;
    }
    *x = image->width == 320 ? px * 2 : px;
    *y = py;
}

const ImageRecord* shown_page() { return display_image.load(); }

void clamp_to_range(const ImageRecord* image, int32_t* x, int32_t* y) {
    VirtualScreen v = virtual_screen(image);
    int32_t max_x = driver.max_x < 0 ? v.width - 1 : driver.max_x;
    int32_t max_y = driver.max_y < 0 ? v.height - 1 : driver.max_y;
    *x = std::clamp(*x, std::min(driver.min_x, max_x), max_x);
    *y = std::clamp(*y, std::min(driver.min_y, max_y), max_y);
}

void position(int32_t* x, int32_t* y) {
    const ImageRecord* image = shown_page();
    int32_t rx = mouse_x.load(), ry = mouse_y.load();
    if (driver.placed && rx == driver.real_x && ry == driver.real_y) {
        *x = driver.placed_x;
        *y = driver.placed_y;
    } else {
        driver.placed = false;
        to_virtual(image, rx, ry, x, y);
    }
    clamp_to_range(image, x, y);
}

void set_shown(int32_t counter) {
    driver.shown = std::min(counter, 0);
    mouse_pointer_wanted = driver.shown == 0 ? 1 : 0;
}

// Functions 5 and 6: the count since the last call and the place of the
// last press or release of the button in BX.
void button_history(InterruptRegisters& r, bool presses) {
    int32_t button = r.bx < MOUSE_BUTTONS ? r.bx : 0;
    MouseButtonRecord& record = mouse_button_records[button];
    uint32_t total = presses ? record.presses.load() : record.releases.load();
    uint32_t& seen = presses ? driver.presses_seen[button] : driver.releases_seen[button];
    uint32_t count = total - seen;
    seen = total;
    int32_t x = 0, y = 0;
    const ImageRecord* image = shown_page();
    to_virtual(image, presses ? record.press_x.load() : record.release_x.load(),
               presses ? record.press_y.load() : record.release_y.load(), &x, &y);
    clamp_to_range(image, &x, &y);
    r.ax = uint16_t(mouse_buttons_down.load());
    r.bx = uint16_t(std::min<uint32_t>(count, 0x7FFF));
    r.cx = uint16_t(x);
    r.dx = uint16_t(y);
}

}  // namespace

void mouse_driver_reset() {
    driver = MouseDriver{};
    for (int32_t b = 0; b < MOUSE_BUTTONS; ++b) {
        driver.presses_seen[b] = mouse_button_records[b].presses.load();
        driver.releases_seen[b] = mouse_button_records[b].releases.load();
    }
}

bool mouse_interrupt(InterruptRegisters& r) {
    int32_t x = 0, y = 0;
    switch (r.ax) {
    case 0:  // reset: installed, two buttons, pointer hidden
        if (console_program.load()) {
            r.ax = 0;
            r.bx = 0;
            return true;
        }
        mouse_driver_reset();
        set_shown(-1);
        r.ax = 0xFFFF;
        r.bx = 2;
        return true;
    case 1: set_shown(driver.shown + 1); return true;
    case 2:
    case 16:  // hide, and hide within a rectangle: the pointer is one
        set_shown(driver.shown - 1);
        return true;
    case 3:
        position(&x, &y);
        r.bx = uint16_t(mouse_buttons_down.load());
        r.cx = uint16_t(x);
        r.dx = uint16_t(y);
        return true;
    case 4:
        driver.placed = true;
        driver.placed_x = int16_t(r.cx);
        driver.placed_y = int16_t(r.dx);
        driver.real_x = mouse_x.load();
        driver.real_y = mouse_y.load();
        return true;
    case 5: button_history(r, true); return true;
    case 6: button_history(r, false); return true;
    case 7:
        driver.min_x = std::min<int16_t>(int16_t(r.cx), int16_t(r.dx));
        driver.max_x = std::max<int16_t>(int16_t(r.cx), int16_t(r.dx));
        return true;
    case 8:
        driver.min_y = std::min<int16_t>(int16_t(r.cx), int16_t(r.dx));
        driver.max_y = std::max<int16_t>(int16_t(r.cx), int16_t(r.dx));
        return true;
    case 9:   // graphics pointer shape: the system pointer stands for it
    case 10:  // text pointer
    case 15:  // mickeys per pixel
        return true;
    default: return false;
    }
}
