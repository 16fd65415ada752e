// Opens the window and runs the event loop; the display callback draws
// the newest frame of the frame ring.
#include "runtime/window/window.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/environment.h"
#include "platform/sleep.h"
#include "platform/window_events.h"
#include "runtime/core/clock.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/frame.h"
#include "runtime/window/icon.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/paste.h"

std::string& window_title = *new std::string("Untitled");
std::atomic<int32_t> mouse_x{0}, mouse_y{0};

namespace {

constexpr int INITIAL_WIDTH = 1024, INITIAL_HEIGHT = 552;
constexpr GLuint FRAME_TEXTURE = 4294967295u;

// The title travels from the program thread to the main thread, which
// alone may talk to the window.
std::mutex title_lock;
bool title_changed = false;
bool window_exists = false;

// Window state (main thread).
int window_width = 640, window_height = 400;
int previous_width = 640, previous_height = 400;
int frame_width = 640, frame_height = 400;
double frame_aspect = 1.6;
double given_aspect = 1.6;
bool resize_pending = true;
// Whole redraws (each with a swap) owed whatever the frames do. A
// reshape owes three: a software GL learns the drawable's new size only
// at a swap after it, and at a window's first resize the second picture
// still lands in a buffer of the old size; the rows drawn later alone
// must not land there.
constexpr int RESHAPE_REDRAWS = 3;
int forced_redraw = 0;
std::atomic<int32_t> auto_fit{1};
std::atomic<int32_t> resize_mode{0};
std::atomic<int32_t> full_screen_request{-1};
std::atomic<int32_t> full_screen{0};
std::atomic<int32_t> full_screen_smooth{0};
int target_width = 0, target_height = 0;
int saved_window = 0;
// Full screen without game mode: the window itself covers the desktop
// (a window manager is asked to make it full screen; without one it is
// moved and sized to the screen), and the target is its size.
bool full_screen_window = false;

std::atomic<int32_t> reshape_event{0};
std::atomic<int32_t> reshape_width{0}, reshape_height{0};

// Mouse mapping from window pixels to page pixels.
struct MouseMapping {
    double offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
    int largest_x = 639, largest_y = 399;
} mapping;

MouseMessage mouse_ring[MOUSE_RING_SIZE];
std::atomic<int32_t> mouse_write{0}, mouse_read{0};
int32_t mouse_buttons = 0;

// Set once the display failed (the window was destroyed from outside, the
// connection broke, the server refused a request): the main thread stops
// touching the window, and the program ends.
std::atomic<bool> display_lost{false};

void on_display_failure(bool stuck) {
    display_lost = true;
    std::fprintf(stderr, "%s: the window or its display is gone; the program ends\n", program_name().c_str());
    end_after_display_failure(stuck);
}

// freeglut ends the process with exit() after its error function returns,
// while the other threads run: this one never returns.
[[noreturn]] void on_window_library_error(const char* format, va_list arguments) {
    std::fprintf(stderr, "%s: ", program_name().c_str());
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    platform_window_library_failed();
}

void on_window_library_warning(const char*, va_list) {}

void on_window_event(WindowEventKind kind) {
    switch (kind) {
        case WindowEventKind::close_request: window_close_requested(); break;
        case WindowEventKind::pause_down: key_down(KEY_PAUSE); break;
        case WindowEventKind::pause_up: key_up(KEY_PAUSE); break;
        case WindowEventKind::break_down: key_down(KEY_BREAK); break;
        case WindowEventKind::break_up: key_up(KEY_BREAK); break;
        case WindowEventKind::exposed:
            // Nothing keeps the picture of a covered window: draw it again.
            forced_redraw = std::max(forced_redraw, 1);
            glutPostRedisplay();
            break;
    }
}

void register_callbacks();

// Window options: the picture's scale in a window, and whether the user
// may resize it.
std::atomic<int32_t> window_scale{1};
std::atomic<bool> window_resizable{false};

// When the window last asked for a size: until the reshape that answers
// comes, nothing is fitted or drawn (a fit against the old size would ask
// again, wrongly). A window manager that never answers is given up on
// after a while.
int64_t resize_asked_ms = 0;
constexpr int64_t RESHAPE_WAIT_MS = 500;

bool waiting_for_reshape() { return resize_pending && clock_ms() - resize_asked_ms < RESHAPE_WAIT_MS; }

// Asks for the window size w × h; a fixed frame follows the size. True
// when the size differs from the present one.
bool ask_window_size(int w, int h) {
    if (w == window_width && h == window_height) return false;
    if (!window_resizable.load()) platform_window_fix_size(w, h, true);
    glutReshapeWindow(w, h);
    resize_pending = true;
    resize_asked_ms = clock_ms();
    glutPostRedisplay();
    return true;
}

// No frame has been fitted yet: the first one sets the size whatever the
// auto-fit flag says.
bool first_fit = true;

// Step 5 of the display callback. True when it asked for a resize and
// the frame is to be drawn after the reshape.
bool fit_window(const FrameSlot& frame) {
    bool frame_size_changed = first_fit || frame.width != frame_width || frame.height != frame_height;
    first_fit = false;
    frame_width = frame.width;
    frame_height = frame.height;
    frame_aspect = double(frame_width) / double(frame_height ? frame_height : 1);
    int scale = window_scale.load();
    int fit_width = frame_width * scale, fit_height = frame_height * scale;
    double window_aspect = double(window_width) / double(window_height ? window_height : 1);
    if (frame_size_changed || resize_mode.load() == 0 || window_aspect == given_aspect ||
        window_aspect == frame_aspect) {
        if ((auto_fit.load() || frame_size_changed) && ask_window_size(fit_width, fit_height)) {
            given_aspect = frame_aspect;
            return true;
        }
        return false;
    }
    // A stretch mode and a window the user gave another aspect: keep the
    // side the user changed most and fit the other to the frame's aspect.
    int w = window_width, h = window_height;
    bool width_changed = w != previous_width, height_changed = h != previous_height;
    if (height_changed && (!width_changed || std::abs(h - previous_height) >= std::abs(w - previous_width)))
        w = int(std::lround(frame_aspect * h));
    else
        h = int(std::lround(w / frame_aspect));
    given_aspect = double(w) / double(h ? h : 1);
    ask_window_size(w, h);
    return false;
}

bool try_game_mode(int w, int h, int32_t request) {
    char mode[64];
    std::snprintf(mode, sizeof mode, "%dx%d:32", w, h);
    glutGameModeString(mode);
    if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) return false;
    if (full_screen.load() == 0) saved_window = glutGetWindow();
    glutEnterGameMode();
    target_width = w;
    target_height = h;
    register_callbacks();
    full_screen = request;
    full_screen_request = -1;
    forced_redraw = RESHAPE_REDRAWS;
    return true;
}

// Where game mode is not possible (a display that cannot change its
// mode), the window covers the desktop instead.
void enter_full_screen_window(int32_t request) {
    platform_window_fix_size(0, 0, false);
    glutFullScreen();
    full_screen_window = true;
    full_screen = request;
    full_screen_request = -1;
    forced_redraw = RESHAPE_REDRAWS;
    glutPostRedisplay();
}

void leave_full_screen() {
    if (full_screen_window) {
        glutLeaveFullScreen();
        full_screen_window = false;
        int scale = window_scale.load();
        platform_window_fix_size(frame_width * scale, frame_height * scale, !window_resizable.load());
    } else if (full_screen.load()) {
        glutLeaveGameMode();
        if (saved_window) glutSetWindow(saved_window);
        register_callbacks();
    }
    full_screen = 0;
    full_screen_request = -1;
    forced_redraw = RESHAPE_REDRAWS;
    glutPostRedisplay();
}

// Step 6. True when the callback is to return.
bool switch_full_screen() {
    int32_t request = full_screen_request.load();
    if (waiting_for_reshape() || request < 0) return false;
    if (request == 0) {
        leave_full_screen();
        return true;
    }
    if (full_screen.load()) {  // from one full-screen kind to the other
        full_screen = request;
        full_screen_request = -1;
        forced_redraw = RESHAPE_REDRAWS;
        return false;
    }
    if (try_game_mode(frame_width, frame_height, request)) return true;
    if (try_game_mode(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT), request)) return true;
    enter_full_screen_window(request);
    return true;
}

void reset_gl_state() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

// Where the frame goes in the drawable: copied 1:1, or as a texture on a
// quad at (x, y) of size w × h, with bars around it where the drawable's
// aspect differs (keep-aspect full screen; a window, unless its resize
// mode stretches smoothly).
struct Placement {
    bool pixel_copy;
    int target_width, target_height;  // the drawable
    double x, y, w, h;                // the picture in it
    bool smooth;
    bool operator==(const Placement&) const = default;
};

Placement place(const FrameSlot& frame) {
    bool windowed = full_screen.load() == 0;
    int32_t mode = resize_mode.load();
    Placement p{};
    p.target_width = windowed || full_screen_window ? window_width : target_width;
    p.target_height = windowed || full_screen_window ? window_height : target_height;
    p.w = frame.width;
    p.h = frame.height;
    p.pixel_copy = windowed && mode == 0 && window_scale.load() == 1;
    if (p.pixel_copy) return p;
    p.smooth = windowed ? mode == 2 : full_screen_smooth.load() != 0;
    double W = p.target_width, H = p.target_height;
    p.w = W;
    p.h = H;
    double target_aspect = W / (H > 0 ? H : 1), aspect = double(frame.width) / double(frame.height);
    bool keep_aspect = windowed ? mode != 2 : full_screen.load() == 2;
    if (keep_aspect && target_aspect != aspect) {
        if (target_aspect > aspect) {
            p.w = double(std::lround(aspect * H));
            p.x = std::floor((W - p.w) / 2);
        } else {
            p.h = double(std::lround(W / aspect));
            p.y = std::floor((H - p.h) / 2);
        }
    }
    return p;
}

void set_projection(int w, int h) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, w, h, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Rows [top, bottom) of the frame, copied 1:1.
void draw_pixels(const FrameSlot& frame, int top, int bottom) {
    glRasterPos2f(0, float(top));
    glPixelZoom(1, -1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(frame.width, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE, frame.pixels + size_t(top) * frame.width);
}

// Rows [top, bottom) of the frame through the texture (loaded whole when
// whole is set), drawn where the placement puts them.
void draw_texture(const FrameSlot& frame, const Placement& p, int top, int bottom, bool whole) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, FRAME_TEXTURE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (whole) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     frame.pixels);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, frame.width, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE,
                        frame.pixels + size_t(top) * frame.width);
    }
    double v0 = double(top) / frame.height, v1 = double(bottom) / frame.height;
    double y0 = p.y + p.h * v0, y1 = p.y + p.h * v1;
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2d(0, v0), glVertex2d(p.x, y0);
    glTexCoord2d(1, v0), glVertex2d(p.x + p.w, y0);
    glTexCoord2d(1, v1), glVertex2d(p.x + p.w, y1);
    glTexCoord2d(0, v1), glVertex2d(p.x, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// What the back buffer holds: the placement and the frame size it was
// drawn for, and whether the screen shows all of it (not after a draw
// during a pause).
Placement drawn_placement{};
int drawn_width = 0, drawn_height = 0;
bool screen_behind = true;

// Draws the frame: whole after a reshape, an exposure, a switch of
// placement or frame size, or where the back buffer cannot be shown in
// part; otherwise only its band of rows that differ from the frame drawn
// before. Only those rows are then shown.
void draw_frame(const FrameSlot& frame, bool redraw) {
    Placement p = place(frame);
    bool part = platform_window_can_present_part();
    bool whole = redraw || !part || screen_behind || !(p == drawn_placement) || frame.width != drawn_width ||
                 frame.height != drawn_height;
    int top = whole ? 0 : std::clamp(frame.band_top, 0, frame.height);
    int bottom = whole ? frame.height : std::clamp(frame.band_bottom, top, frame.height);
    // Smooth scaling blends each row with its neighbours.
    if (!whole && p.smooth) top = std::max(top - 1, 0), bottom = std::min(bottom + 1, frame.height);

    reset_gl_state();
    set_projection(p.target_width, p.target_height);
    bool covers = p.x <= 0 && p.y <= 0 && p.w >= p.target_width && p.h >= p.target_height;
    if (whole && !covers) {
        // The bars, and the window around a frame that does not fill it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (top < bottom) {
        if (p.pixel_copy) draw_pixels(frame, top, bottom);
        else draw_texture(frame, p, top, bottom, whole);
    }
    mapping = {-p.x, -p.y, frame.width / p.w, frame.height / p.h, frame.width - 1, frame.height - 1};
    drawn_placement = p;
    drawn_width = frame.width;
    drawn_height = frame.height;
    frame_drawn_build.store(frame.generation, std::memory_order_release);

    if (pause_flags.load()) {
        screen_behind = true;
        return;
    }
    if (whole) {
        // A swap also tells a software GL the drawable's new size.
        glutSwapBuffers();
        screen_behind = false;
        return;
    }
    if (top >= bottom) return;
    int y0 = int(std::floor(p.y + p.h * top / frame.height)), y1 = int(std::ceil(p.y + p.h * bottom / frame.height));
    platform_window_present_part(int(p.x), y0, int(std::ceil(p.w)), y1 - y0, p.target_height);
}

void on_display() {
    int32_t newest = supersede_older_frames();
    if (!newest) return;
    FrameSlot& frame = frame_ring[newest];
    bool redraw = forced_redraw > 0;
    if (frame.shown.load() && full_screen_request.load() < 0 && !redraw) return;
    if (forced_redraw) --forced_redraw;
    if (full_screen.load() == 0 && full_screen_request.load() < 0 && (waiting_for_reshape() || fit_window(frame)))
        return;
    if (switch_full_screen()) return;
    frame.shown = 1;
    draw_frame(frame, redraw);
    supersede_older_frames();
}

void apply_title() {
    std::lock_guard<std::mutex> guard(title_lock);
    if (!title_changed) return;
    title_changed = false;
    glutSetWindowTitle(window_title.c_str());
}

void on_reshape(int width, int height) {
    reshape_width = width;
    reshape_height = height;
    reshape_event = -1;
    previous_width = window_width;
    previous_height = window_height;
    window_width = width;
    window_height = height;
    resize_pending = false;
    forced_redraw = RESHAPE_REDRAWS;
    glutPostRedisplay();
}

void queue_mouse(int x, int y, int32_t buttons, int16_t wheel) {
    int32_t write = mouse_write.load(std::memory_order_relaxed);
    int32_t next = (write + 1) % MOUSE_RING_SIZE;
    if (next == mouse_read.load()) return;  // full: the reader is far behind
    mouse_ring[write] = {int16_t(x), int16_t(y), buttons, 0, wheel};
    mouse_write.store(next, std::memory_order_release);
}

void move_mouse(int x, int y) {
    int px = int((x + mapping.offset_x) * mapping.scale_x), py = int((y + mapping.offset_y) * mapping.scale_y);
    mouse_x = px < 0 ? 0 : px > mapping.largest_x ? mapping.largest_x : px;
    mouse_y = py < 0 ? 0 : py > mapping.largest_y ? mapping.largest_y : py;
}

void on_mouse(int button, int state, int x, int y) {
    move_mouse(x, y);
    int32_t bit = button == GLUT_LEFT_BUTTON ? 1 : button == GLUT_RIGHT_BUTTON ? 2 : button == GLUT_MIDDLE_BUTTON ? 4 : 0;
    if (button == 3 || button == 4) {  // wheel turns: 4 up, 5 down, as press and release
        if (state == GLUT_DOWN) queue_mouse(mouse_x, mouse_y, mouse_buttons, button == 3 ? 1 : -1);
        return;
    }
    if (state == GLUT_DOWN) mouse_buttons |= bit;
    else mouse_buttons &= ~bit;
    queue_mouse(mouse_x, mouse_y, mouse_buttons, 0);
}

void on_motion(int x, int y) { move_mouse(x, y); }

void on_wheel(int, int direction, int x, int y) {
    move_mouse(x, y);
    queue_mouse(mouse_x, mouse_y, mouse_buttons, int16_t(direction > 0 ? 1 : -1));
}

void on_key(unsigned char key, int, int) {
    int m = glutGetModifiers();
    // Alt+Enter switches between the window and full screen with the
    // aspect kept; the key itself goes no further (key_down drops it).
    if (key == 13 && (m & GLUT_ACTIVE_ALT)) {
        int32_t pending = full_screen_request.load();
        full_screen_request = (pending >= 0 ? pending : full_screen.load()) ? 0 : 2;
    }
    window_character_key(key, true, m & GLUT_ACTIVE_CTRL, m & GLUT_ACTIVE_SHIFT);
}
void on_key_up(unsigned char key, int, int) {
    int m = glutGetModifiers();
    window_character_key(key, false, m & GLUT_ACTIVE_CTRL, m & GLUT_ACTIVE_SHIFT);
}
// Shift+Insert pastes the clipboard; neither its press nor its release
// reaches the program.
bool insert_pasted = false;

void on_special(int key, int, int) {
    if (key == GLUT_KEY_INSERT && (glutGetModifiers() & GLUT_ACTIVE_SHIFT)) {
        insert_pasted = true;
        paste_clipboard();
        return;
    }
    window_special_key(key, true);
}
void on_special_up(int key, int, int) {
    if (key == GLUT_KEY_INSERT && insert_pasted) {
        insert_pasted = false;
        return;
    }
    window_special_key(key, false);
}

// Should the window manager destroy the window anyway, the program still
// ends through the exit sequence.
void on_close() { window_close_requested(); }

void register_callbacks() {
    glutDisplayFunc(on_display);
    glutKeyboardFunc(on_key);
    glutKeyboardUpFunc(on_key_up);
    glutSpecialFunc(on_special);
    glutSpecialUpFunc(on_special_up);
    glutMouseFunc(on_mouse);
    glutMotionFunc(on_motion);
    glutPassiveMotionFunc(on_motion);
    glutMouseWheelFunc(on_wheel);
    glutReshapeFunc(on_reshape);
    glutCloseFunc(on_close);
}

// Without a display there is no window to play in: say so and how to get
// one, and end at once.
[[noreturn]] void exit_without_display(const char* program) {
    // A program that `ferix run` built stands for its .bas file: the way
    // without a window is ferix's console form, not its cached build.
    const std::string& source = program_path_given();
    if (!source.empty())
        std::fprintf(stderr,
                     "%s: this program needs an X display, and none could be opened.\n"
                     "Start it from a desktop session, or run it without a window with: ferix run --console %s\n",
                     source.c_str(), source.c_str());
    else
        std::fprintf(stderr,
                     "%s: this program needs an X display, and none could be opened.\n"
                     "Start it from a desktop session, or try it headless with: xvfb-run %s\n",
                     program, program);
    exit_keeping_files(1);
}

}  // namespace

void window_close_requested() { exit_request.fetch_or(1); }

void window_listen_for_display_failure() { platform_on_display_failure(on_display_failure); }

void set_window_title(const BasicString* title) {
    if (pending_error.load()) return;
    std::lock_guard<std::mutex> guard(title_lock);
    window_title.assign(reinterpret_cast<const char*>(title->chars), size_t(title->length));
    // X titles end at the first zero byte, as the stored copy does.
    window_title.resize(std::char_traits<char>::length(window_title.c_str()));
    title_changed = window_exists;
    platform_window_wake();
}

void set_resize_mode(int32_t on, int32_t mode, int32_t mode_given) {
    if (pending_error.load()) return;
    auto_fit = on ? 0 : 1;
    resize_mode = mode_given ? mode : 0;
    platform_window_wake();
}

int32_t resize_event() {
    if (auto_fit.load()) return 0;
    return reshape_event.exchange(0);
}
int32_t resize_width() { return reshape_width.load(); }
int32_t resize_height() { return reshape_height.load(); }

void request_full_screen(int32_t request, int32_t smooth) {
    full_screen_smooth = smooth ? 1 : 0;
    full_screen_request = request;
    platform_window_wake();
}

void window_frame_published() { platform_window_wake(); }
int32_t full_screen_state() { return full_screen.load(); }
int32_t full_screen_pending() { return full_screen_request.load() >= 0 ? 1 : 0; }
int32_t full_screen_smoothing() { return full_screen_smooth.load(); }

bool read_mouse_message(MouseMessage* message) {
    int32_t read = mouse_read.load();
    if (read == mouse_write.load(std::memory_order_acquire)) return false;
    *message = mouse_ring[read];
    mouse_read = (read + 1) % MOUSE_RING_SIZE;
    return true;
}

namespace {

// FERIX_SCALE=N (1 to 8) and FERIX_RESIZABLE=1 or 0 in the environment
// override the options the program was built with.
void read_window_options() {
    if (const char* text = platform_get_environment("FERIX_SCALE")) {
        char* end = nullptr;
        long scale = std::strtol(text, &end, 10);
        if (end != text && *end == 0 && scale >= 1 && scale <= MAX_WINDOW_SCALE) window_scale = int32_t(scale);
        else std::fprintf(stderr, "FERIX_SCALE=%s ignored: give a whole number from 1 to %d\n", text, MAX_WINDOW_SCALE);
    }
    if (const char* text = platform_get_environment("FERIX_RESIZABLE"))
        window_resizable = std::strcmp(text, "0") != 0 && *text != 0;
}

}  // namespace

void set_window_options(int32_t scale, int32_t resizable) {
    window_scale = std::clamp<int32_t>(scale, 1, MAX_WINDOW_SCALE);
    window_resizable = resizable != 0;
}

namespace {

// The loop waits for the display, a wake, or this long: a safety net only.
constexpr uint32_t IDLE_WAKE_MS = 250;
// While a paste is typed: how often the loop looks for room for its keys.
constexpr uint32_t PASTE_STEP_MS = 10;

// Whether the display callback has anything to do.
bool redraw_due() {
    int32_t newest = frame_newest.load(std::memory_order_acquire);
    return forced_redraw > 0 || full_screen_request.load() >= 0 || (newest && !frame_ring[newest].shown.load());
}

}  // namespace

int window_run(int argc, char** argv) {
    if (!platform_display_available()) exit_without_display(argc > 0 ? argv[0] : "ferix");
    read_window_options();
    bool resizable = window_resizable.load();
    // A window the user may resize keeps the size given and the aspect.
    if (resizable) auto_fit = 0, resize_mode = 1;
    platform_window_guard_faults();
    glutInitErrorFunc(on_window_library_error);
    glutInitWarningFunc(on_window_library_warning);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(INITIAL_WIDTH, INITIAL_HEIGHT);
    // At the top-left corner: without a window manager to place it, the
    // system's default position leaves the first row and column off screen.
    glutInitWindowPosition(0, 0);
    {
        std::lock_guard<std::mutex> guard(title_lock);
        glutCreateWindow(window_title.c_str());
        window_exists = true;
        resize_asked_ms = clock_ms();
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    static uint32_t icon[ICON_SIZE * ICON_SIZE];
    icon_pixels(icon);
    platform_window_set_identity(program_name().c_str(), icon, ICON_SIZE, ICON_SIZE);
    register_callbacks();
    platform_window_fix_size(INITIAL_WIDTH, INITIAL_HEIGHT, !resizable);

    // The display callback runs when there is something to draw: a frame
    // put into the ring wakes the loop at once.
    static const WindowEventSink sink{on_window_event};
    for (;;) {
        if (display_lost.load()) break;
        platform_window_take_events(&sink);
        if (display_lost.load()) break;
        apply_title();
        if (redraw_due()) glutPostRedisplay();
        glutMainLoopEvent();
        // A paste goes on as the program takes its keys.
        bool typing = type_pasted_keys();
        // Redraws still owed go on at once, unless the window waits for the
        // size it asked for (its answer is an event).
        bool owed = !waiting_for_reshape() && (forced_redraw > 0 || full_screen_request.load() >= 0);
        platform_window_wait(owed ? 0 : typing ? PASTE_STEP_MS : IDLE_WAKE_MS);
    }
    for (;;) platform_sleep_ms(1000);  // the exit sequence ends the process
}
