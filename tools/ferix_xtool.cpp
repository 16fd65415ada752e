// Reads a window back for end-to-end tests.
//   ferix_xtool capture WINDOW FILE.ppm      the window's picture
//   ferix_xtool text WINDOW [FONT_HEIGHT]     its text rows, by glyph matching
//   ferix_xtool compare WINDOW FILE.ppm [S]   exit 0 when the pictures are equal
//                                             (S: the window shows each pixel of
//                                             the file as an S × S block)
//   ferix_xtool xwd FILE.xwd FILE.ppm X Y S   exit 0 when the screen dump (xwd -root)
//                                             shows the picture at (X, Y), each pixel
//                                             an S × S block, and black elsewhere
//   ferix_xtool blocks WINDOW S FILE.ppm      exit 0 when every S × S block of the
//                                             window is of one colour; writes the
//                                             picture of one pixel per block
//   ferix_xtool above WINDOW OTHER            exit 0 when WINDOW is above OTHER in the
//                                             stacking order of the screen's windows
//   ferix_xtool size WINDOW                   "width height"
//   ferix_xtool hints WINDOW                  "min W H max W H" of the size hints
// WINDOW is an X window id, decimal or 0x hex.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/screen/font.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
};

bool grab(Display* d, Window w, Picture* p) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    p->width = a.width;
    p->height = a.height;
    p->rgb.resize(size_t(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) p->rgb[size_t(y) * a.width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

bool write_ppm(const char* path, const Picture& p) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    for (uint32_t c : p.rgb) {
        uint8_t bytes[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(bytes, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

bool read_ppm(const char* path, Picture* p) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    int max = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &p->width, &p->height, &max) == 3 && max == 255;
    std::fgetc(f);
    if (ok) {
        p->rgb.resize(size_t(p->width) * p->height);
        for (uint32_t& c : p->rgb) {
            uint8_t b[3];
            if (std::fread(b, 1, 3, f) != 3) ok = false;
            c = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
        }
    }
    std::fclose(f);
    return ok;
}

// A dump written by xwd: a big-endian header, the colour map, then the
// pixels in the byte order the header names. Only the depths of a true
// colour screen (24 or 32 bits a pixel) are read.
bool read_xwd(const char* path, Picture* p) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    auto field = [&](size_t k) -> uint32_t {
        size_t at = k * 4;
        if (at + 4 > bytes.size()) return 0;
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    uint32_t header_size = field(0), width = field(4), height = field(5), byte_order = field(7);
    uint32_t bits_per_pixel = field(11), bytes_per_line = field(12), colours = field(19);
    uint32_t red_mask = field(13 + 1), green_mask = field(13 + 2), blue_mask = field(13 + 3);
    if (field(1) != 7 || (bits_per_pixel != 32 && bits_per_pixel != 24)) return false;
    size_t data = size_t(header_size) + size_t(colours) * 12;
    if (data + size_t(bytes_per_line) * height > bytes.size()) return false;
    auto shift_of = [](uint32_t mask) { int s = 0; while (mask && !(mask & 1)) mask >>= 1, ++s; return s; };
    p->width = int(width);
    p->height = int(height);
    p->rgb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* b = &bytes[data + size_t(y) * bytes_per_line + size_t(x) * (bits_per_pixel / 8)];
            uint32_t v = 0;
            for (uint32_t i = 0; i < bits_per_pixel / 8; ++i)
                v |= uint32_t(b[i]) << (byte_order == 0 ? 8 * i : 8 * (bits_per_pixel / 8 - 1 - i));
            uint32_t r = (v & red_mask) >> shift_of(red_mask), g = (v & green_mask) >> shift_of(green_mask),
                     bl = (v & blue_mask) >> shift_of(blue_mask);
            p->rgb[size_t(y) * width + x] = r << 16 | g << 8 | bl;
        }
    return true;
}

// The character whose glyph makes the cell's pattern: ink is every pixel
// that differs from the cell's top-left pixel (or, failing that, the same
// with ink and paper swapped, for glyphs that fill their top row).
int match_cell(const Picture& p, int cx, int cy, int font_height) {
    const uint8_t* rows = font_height == 8 ? GLYPH_ROWS_8X8 : GLYPH_ROWS_8X16;
    int glyph_rows = font_height == 8 ? 8 : 16, skip = font_height == 14 ? 1 : 0;
    uint32_t paper = p.rgb[size_t(cy) * p.width + cx];
    uint8_t pattern[16] = {};
    for (int y = 0; y < font_height; ++y)
        for (int x = 0; x < 8; ++x)
            if (p.rgb[size_t(cy + y) * p.width + cx + x] != paper) pattern[y] |= uint8_t(0x80 >> x);
    for (int inverse = 0; inverse < 2; ++inverse) {
        // Printable ASCII first, so that a blank cell reads as a space.
        for (int k = 0; k < 256; ++k) {
            int code = (k + 32) % 256;
            const uint8_t* g = rows + code * glyph_rows + skip;
            bool same = true;
            for (int y = 0; y < font_height && same; ++y) same = uint8_t(inverse ? ~g[y] : g[y]) == pattern[y];
            if (same) return code;
        }
    }
    return -1;
}

void put_utf8(uint32_t u, std::string* out) {
    if (u < 0x80) {
        *out += char(u);
    } else if (u < 0x800) {
        *out += char(0xC0 | u >> 6);
        *out += char(0x80 | (u & 0x3F));
    } else {
        *out += char(0xE0 | u >> 12);
        *out += char(0x80 | (u >> 6 & 0x3F));
        *out += char(0x80 | (u & 0x3F));
    }
}

int print_text(const Picture& p, int font_height) {
    for (int cy = 0; cy + font_height <= p.height; cy += font_height) {
        std::string line;
        for (int cx = 0; cx + 8 <= p.width; cx += 8) {
            int code = match_cell(p, cx, cy, font_height);
            if (code < 0) line += '?';
            else put_utf8(code < 32 || code == 127 ? '.' : CODEPAGE_TO_UNICODE[code], &line);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: ferix_xtool capture|text|compare|size|hints WINDOW [ARG]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "xwd" && argc == 7) {
        Picture screen, frame;
        if (!read_xwd(argv[2], &screen) || !read_ppm(argv[3], &frame)) {
            std::fprintf(stderr, "ferix_xtool: cannot read %s or %s\n", argv[2], argv[3]);
            return 2;
        }
        int x0 = std::atoi(argv[4]), y0 = std::atoi(argv[5]), scale = std::atoi(argv[6]);
        size_t differ = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                int fx = x - x0, fy = y - y0;
                bool inside = fx >= 0 && fy >= 0 && fx < frame.width * scale && fy < frame.height * scale;
                uint32_t expected = inside ? frame.rgb[size_t(fy / scale) * frame.width + size_t(fx / scale)] : 0;
                differ += screen.rgb[size_t(y) * screen.width + x] != expected;
            }
        std::printf("%zu pixels differ\n", differ);
        return differ ? 1 : 0;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "ferix_xtool: no display\n");
        return 1;
    }
    Window w = Window(std::strtoul(argv[2], nullptr, 0));
    if (command == "above" && argc == 4) {
        // The root's children come bottom first.
        Window other = Window(std::strtoul(argv[3], nullptr, 0)), root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 2;
        int at = -1, other_at = -1;
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == w) at = int(i);
            if (children[i] == other) other_at = int(i);
        }
        if (children) XFree(children);
        std::printf("stacked at %d and %d of %u\n", at, other_at, count);
        return at >= 0 && other_at >= 0 && at > other_at ? 0 : 1;
    }
    if (command == "size" || command == "hints") {
        if (command == "size") {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, w, &a)) return 1;
            std::printf("%d %d\n", a.width, a.height);
            return 0;
        }
        XSizeHints hints;
        long supplied = 0;
        if (!XGetWMNormalHints(d, w, &hints, &supplied)) return 1;
        std::printf("min %d %d max %d %d\n", hints.flags & PMinSize ? hints.min_width : -1,
                    hints.flags & PMinSize ? hints.min_height : -1, hints.flags & PMaxSize ? hints.max_width : -1,
                    hints.flags & PMaxSize ? hints.max_height : -1);
        return 0;
    }
    Picture shot;
    if (!grab(d, w, &shot)) {
        std::fprintf(stderr, "ferix_xtool: cannot read window %s\n", argv[2]);
        return 1;
    }
    if (command == "capture" && argc == 4) return write_ppm(argv[3], shot) ? 0 : 1;
    if (command == "blocks" && argc == 5) {
        int scale = std::atoi(argv[3]);
        if (scale < 1 || shot.width % scale || shot.height % scale) {
            std::printf("%dx%d is no multiple of %d\n", shot.width, shot.height, scale);
            return 1;
        }
        Picture small;
        small.width = shot.width / scale;
        small.height = shot.height / scale;
        small.rgb.resize(size_t(small.width) * small.height);
        size_t mixed = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                uint32_t c = shot.rgb[size_t(y) * shot.width + x];
                uint32_t& block = small.rgb[size_t(y / scale) * small.width + size_t(x / scale)];
                if (x % scale == 0 && y % scale == 0) block = c;
                else mixed += c != block;
            }
        std::printf("%zu pixels differ from their block\n", mixed);
        return write_ppm(argv[4], small) && !mixed ? 0 : 1;
    }
    if (command == "text") return print_text(shot, argc > 3 ? std::atoi(argv[3]) : 16);
    if (command == "compare" && (argc == 4 || argc == 5)) {
        Picture expected;
        if (!read_ppm(argv[3], &expected)) return 2;
        if (int scale = argc == 5 ? std::atoi(argv[4]) : 1; scale > 1) {
            Picture scaled;
            scaled.width = expected.width * scale;
            scaled.height = expected.height * scale;
            scaled.rgb.resize(size_t(scaled.width) * scaled.height);
            for (int y = 0; y < scaled.height; ++y)
                for (int x = 0; x < scaled.width; ++x)
                    scaled.rgb[size_t(y) * scaled.width + x] = expected.rgb[size_t(y / scale) * expected.width + x / scale];
            expected = scaled;
        }
        if (expected.width != shot.width || expected.height != shot.height) {
            std::printf("size %dx%d, expected %dx%d\n", shot.width, shot.height, expected.width, expected.height);
            return 1;
        }
        size_t differ = 0;
        for (size_t i = 0; i < shot.rgb.size(); ++i) differ += shot.rgb[i] != expected.rgb[i];
        std::printf("%zu pixels differ\n", differ);
        return differ ? 1 : 0;
    }
    return usage();
}
