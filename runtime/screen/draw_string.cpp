// DRAW: a small interpreter over the command string. The pen works in
// absolute pixels as doubles; the graphics cursor takes its last point
// only when the whole string has run.
#include "runtime/screen/draw_string.h"

#include <cmath>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/paint.h"
#include "runtime/values/basic_string.h"

namespace {

// Turns degrees into the radians that cos and sin take.
constexpr double DEGREE = 0.0174532925199433;

// Copies n bytes at an offset of the conventional data area.
void read_area(uint32_t offset, void* out, size_t n) {
    // The offset counts from CONVENTIONAL_DATA_AREA within ConventionalMemory.
    shared_memory_copy(out, ConventionalMemory + CONVENTIONAL_DATA_AREA + offset, n);
}

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

struct Vector {
    double x, y;
};

// The pen holds its point in absolute pixels, plus four direction vectors: u up, r right, e
// up-right and f down-right. Opposite moves negate one of them.
struct Pen {
    ImageRecord* image;
    double aspect, inverse;
    Vector u, r, e, f;
    double px, py;
    uint32_t colour;
    double scale, angle;
    bool blank = false, no_update = false;

    // Rotates the vectors counterclockwise as seen on screen (y grows downward). At angle 90, u
    // {0, -1} becomes {-1, 0}, so U moves left, and r becomes {0, -aspect}.
    void make_vectors() {
        u = {0, -1}, r = {aspect, 0}, e = {aspect, -1}, f = {aspect, 1};
        if (angle == 0) return;
        double c = std::cos(angle * DEGREE), s = std::sin(angle * DEGREE);
        for (Vector* v : {&u, &r, &e, &f}) *v = {v->x * c + v->y * s, v->y * c - v->x * s};
    }
    // B skips drawing and N keeps the old point; both hold only for this one move and are cleared
    // after it.
    void move_to(double qx, double qy) {
        if (!blank)
            draw_unrounded_line(px, py, qx, qy, colour, 0xFFFF);
        if (!no_update) px = qx, py = qy;
        blank = no_update = false;
    }
    void move_by(Vector v, double n) {
        // x is multiplied by inverse to cancel the aspect in r, e and f. At angle 0, R n moves n *
        // scale pixels right and U n moves n * scale pixels up.
        move_to(px + v.x * n * inverse * scale, py + v.y * n * scale);
    }
    // The pen point in the program's coordinates.
    void to_graphics(float* gx, float* gy) const {
        // This undoes the mapping that draw_string applies when it places the pen: mode 2 removes
        // the window scaling and offsets, and mode 1 removes only the view origin.
        const ImageRecord* w = image;
        double x = px, y = py;
        if (w->coordinate_mode == 2) {
            x = (x - w->view_origin_x - w->offset_x) / w->scale_x;
            y = (y - w->view_origin_y - w->offset_y) / w->scale_y;
        } else if (w->coordinate_mode == 1) {
            x -= w->view_origin_x, y -= w->view_origin_y;
        }
        *gx = float(x), *gy = float(y);
    }
};

struct Source {
    const uint8_t* bytes;
    int32_t length, position;
};

// Holds the outer source of each X in progress; depth counts its used entries.
Source draw_stack[DRAW_STACK_DEPTH];

double mode_aspect(int32_t mode) { return default_aspect(mode); }

// Integral and within int64 range, so colour_value's conversion to int64 is defined.
bool whole(double n) { return std::trunc(n) == n && std::fabs(n) < 9.2e18; }
// Truncates through int64 and keeps the low 32 bits: -1 gives 0xFFFFFFFF.
uint32_t colour_value(double n) { return uint32_t(int64_t(n)); }

}  // namespace

// Each type code picks a width and signedness. Only that many bytes are read, into a zeroed
// buffer. An unknown code returns false and leaves *value untouched.
bool reference_value(uint8_t code, uint16_t offset, double* value) {
    uint8_t raw[16] = {};
    auto get = [&](auto sample) {
        read_area(offset, raw, sizeof sample);
        std::memcpy(&sample, raw, sizeof sample);
        *value = double(sample);
    };
    switch (code) {
    case 1: get(int8_t()); break;
    case 129: get(uint8_t()); break;
    case 2: get(int16_t()); break;
    case 130: get(uint16_t()); break;
    case 20: get(int32_t()); break;
    case 148: get(uint32_t()); break;
    case 5: get(int64_t()); break;
    case 133: get(uint64_t()); break;
    case 4: get(float()); break;
    case 8: get(double()); break;
    // Ten bytes are copied into the long double.
    case 6: {
        long double extended = 0;
        read_area(offset, raw, 10);
        std::memcpy(&extended, raw, 10);
        *value = double(extended);
        break;
    }
    default: return false;
    }
    return true;
}

// Blanks are skipped anywhere inside the number. Signs may repeat before the digits, and each '-'
// flips the sign. For "- -1.5" the sign flips twice and the digits give 1 then 1.5, so the value
// is +1.5. Ending on a sign or on a point after digits ("1.") is a syntax error. A lone "." is no
// number.
DrawNumber read_draw_number(const uint8_t* bytes, int32_t length, int32_t* position, double* value) {
    int32_t i = *position;
    double number = 0, place = 0.1, sign = 1;
    bool digit = false, point = false, sign_seen = false, owed_digit = false;
    for (; i < length; ++i) {
        uint8_t c = bytes[i];
        if (is_blank(c)) continue;
        if (c >= '0' && c <= '9') {
            if (point) number += (c - '0') * place, place /= 10;
            else number = number * 10 + (c - '0');
            digit = true, owed_digit = false;
        } else if (c == '+' || c == '-') {
            if (digit || point) break;
            if (c == '-') sign = -sign;
            sign_seen = owed_digit = true;
        } else if (c == '.') {
            if (point) break;
            point = true;
            if (digit) owed_digit = true;
        } else if (c == '=') {
            if (sign_seen || point || digit || length - i - 1 < 3) return *position = i, DrawNumber::syntax_error;
            uint16_t offset = uint16_t(bytes[i + 2] | bytes[i + 3] << 8);
            if (!reference_value(bytes[i + 1], offset, value)) return *position = i, DrawNumber::syntax_error;
            *position = i + 4;
            return DrawNumber::value;
        } else {
            break;
        }
    }
    *position = i;
    // A sign with no digits, or a point after digits with none following, is owed a digit.
    if (owed_digit) return DrawNumber::syntax_error;
    if (!digit) return DrawNumber::none;
    *value = number * sign;
    return DrawNumber::value;
}

// The offset keeps only its low 16 bits.
BasicString* reference_text(int32_t type_code, int32_t offset) {
    uint8_t bytes[3] = {uint8_t(type_code), uint8_t(offset), uint8_t(offset >> 8)};
    return string_from_bytes(bytes, 3);
}

// Commands move a pen set up from the image's stored colour, scale and angle. A failing command
// restores the graphics cursor before raising the error. On success only the final pen point is
// written back.
void draw_string(const uint8_t* bytes, int32_t length) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    if (w->is_text) return raise_error(5);
    if (length < 0) length = 0;
    float saved_x = w->graphics_x, saved_y = w->graphics_y;
    Pen pen{};
    pen.image = w;
    pen.aspect = mode_aspect(w->mode);
    pen.inverse = 1 / pen.aspect;
    pen.colour = w->draw_colour;
    pen.scale = w->draw_scale;
    pen.angle = w->draw_angle;
    pen.make_vectors();
    // The graphics cursor is in program coordinates; the pen needs absolute pixels.
    pen.px = w->graphics_x, pen.py = w->graphics_y;
    if (w->coordinate_mode == 2) {
        pen.px = pen.px * w->scale_x + w->offset_x + w->view_origin_x;
        pen.py = pen.py * w->scale_y + w->offset_y + w->view_origin_y;
    } else if (w->coordinate_mode == 1) {
        pen.px += w->view_origin_x, pen.py += w->view_origin_y;
    }

    Source s{bytes, length, 0};
    int32_t depth = 0;
    auto fail = [&](int32_t code) {
        w->graphics_x = saved_x, w->graphics_y = saved_y;
        raise_error(code);
    };
    // A number a command cannot do without.
    auto required = [&](double* n) {
        return read_draw_number(s.bytes, s.length, &s.position, n) == DrawNumber::value;
    };
    // When a source runs out, the X that entered it is resumed just past its reference; the
    // outermost source ending ends DRAW.
    for (;;) {
        if (s.position >= s.length) {
            if (depth == 0) break;
            s = draw_stack[--depth];
            continue;
        }
        uint8_t c = s.bytes[s.position++];
        // Lower-case commands act as upper-case ones.
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
        double n = 1, m = 0;
        switch (c) {
        case ' ': case '\t': case ';': continue;
        // The number is optional: with none, n stays 1. E and F use e and f; G and H negate them,
        // giving down-left and up-left.
        case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
            if (read_draw_number(s.bytes, s.length, &s.position, &n) == DrawNumber::syntax_error) return fail(5);
            Vector v = c == 'U' || c == 'D' ? pen.u : c == 'L' || c == 'R' ? pen.r : c == 'E' || c == 'G' ? pen.e : pen.f;
            if (c == 'D' || c == 'L' || c == 'G' || c == 'H') v = {-v.x, -v.y};
            pen.move_by(v, n);
            continue;
        }
        case 'M': {
            while (s.position < s.length && is_blank(s.bytes[s.position])) ++s.position;
            if (s.position >= s.length) return fail(5);
            // Only the sign of the first number decides relative or absolute. Absolute coordinates
            // are pixels, neither scaled nor rotated.
            bool relative = s.bytes[s.position] == '+' || s.bytes[s.position] == '-';
            if (!required(&n)) return fail(5);
            if (s.position >= s.length || s.bytes[s.position] != ',') return fail(5);
            ++s.position;
            if (!required(&m)) return fail(5);
            if (!relative) {
                pen.move_to(n, m);
                continue;
            }
            // At angle 0, dx = n and dy = m, so M+10,+5 moves 10 * scale right and 5 * scale down.
            // A rotation turns the move with the pen.
            double dx = n * pen.inverse * pen.r.x - m * pen.inverse * pen.u.x;
            double dy = n * pen.r.y - m * pen.u.y;
            pen.move_to(pen.px + dx * pen.scale, pen.py + dy * pen.scale);
            continue;
        }
        // These flags hold until the next move and are cleared there.
        case 'B': pen.blank = true; continue;
        case 'N': pen.no_update = true; continue;
        case 'C':
            if (!required(&n) || !whole(n)) return fail(5);
            pen.colour = w->draw_colour = colour_value(n);
            continue;
        case 'S':
            if (!required(&n) || n < 0) return fail(5);
            // Stored divided by 4, so S4 gives one pixel per unit. The image keeps the scale for
            // later DRAW strings.
            pen.scale = w->draw_scale = n / 4;
            continue;
        case 'A':
            // Only quarter turns 0 to 3 are allowed; they are stored as degrees, like TA.
            if (!required(&n) || !(n == 0 || n == 1 || n == 2 || n == 3)) return fail(5);
            pen.angle = w->draw_angle = n * 90;
            pen.make_vectors();
            continue;
        case 'T':
            while (s.position < s.length && is_blank(s.bytes[s.position])) ++s.position;
            // T must be followed by A; TA takes any angle in degrees, negative ones too.
            if (s.position >= s.length || (s.bytes[s.position] | 32) != 'a') return fail(5);
            ++s.position;
            if (!required(&n)) return fail(5);
            pen.angle = w->draw_angle = n;
            pen.make_vectors();
            continue;
        case 'P': {
            if (!required(&n) || !whole(n)) return fail(5);
            if (s.position >= s.length || s.bytes[s.position] != ',') return fail(5);
            ++s.position;
            if (!required(&m) || !whole(m)) return fail(5);
            float gx, gy;
            pen.to_graphics(&gx, &gy);
            // Paint starts from the pen point converted back to program coordinates. Its own
            // errors are already raised, so only the cursor is restored.
            paint_area(gx, gy, colour_value(n), colour_value(m), 6);
            if (pending_error.load()) return w->graphics_x = saved_x, w->graphics_y = saved_y, void();
            // The pen now draws in the paint colour, but the image's stored draw colour is left as
            // it was.
            pen.colour = colour_value(n);
            continue;
        }
        case 'X': {
            // The reference must carry type code 3 and its two offset bytes.
            if (s.length - s.position < 3 || s.bytes[s.position] != 3) return fail(5);
            uint16_t offset = uint16_t(s.bytes[s.position + 1] | s.bytes[s.position + 2] << 8);
            // The depth limit is checked before anything moves, so error 6 leaves the source as it
            // was.
            if (depth == DRAW_STACK_DEPTH) return fail(6);
            s.position += 3;
            draw_stack[depth++] = s;
            uint8_t descriptor[4];
            // The descriptor holds the length and then the text's offset, each two bytes with the
            // low byte first.
            read_area(offset, descriptor, 4);
            uint16_t text = uint16_t(descriptor[2] | descriptor[3] << 8);
            s = {ConventionalMemory + CONVENTIONAL_DATA_AREA + text, int32_t(descriptor[0] | descriptor[1] << 8), 0};
            continue;
        }
        default: return fail(5);
        }
    }
    // Runs only when the whole string succeeded: the cursor takes the last pen point, which N may
    // have held back.
    pen.to_graphics(&w->graphics_x, &w->graphics_y);
}
