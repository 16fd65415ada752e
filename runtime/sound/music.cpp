// PLAY's command reader. Blanks may stand anywhere, letters in either
// case; ";" may separate commands. Numbers are whole and unsigned, or "="
// with a VARPTR$ reference to a numeric variable.
#include "runtime/sound/music.h"

#include <cmath>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/screen/draw_string.h"

namespace {

// A string being read and the read position within it; X saves the current one on a stack and
// switches to the referenced string.
struct Source {
    const uint8_t* bytes;
    int32_t length, position;
};

// Semitones above C of the notes A to G.
constexpr int32_t SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

void skip_blanks(Source& s) {
    while (s.position < s.length && is_blank(s.bytes[s.position])) ++s.position;
}

// The next byte of the current string after blanks, upper-cased, without
// taking it; 0 at its end.
uint8_t peek(Source& s) {
    skip_blanks(s);
    return s.position < s.length ? upper(s.bytes[s.position]) : 0;
}

// none when there is neither a digit nor "=", bad when a "=" reference cannot be read or is not
// finite.
enum class Number { none, value, bad };

constexpr int64_t NUMBER_CEILING = 1000000000;

// A number at the current position.
Number read_number(Source& s, int64_t* value) {
    skip_blanks(s);
    if (s.position < s.length && s.bytes[s.position] == '=') {
        // "=" is followed by a type byte and a two-byte little-endian offset, four bytes in all;
        // fewer left is bad.
        if (s.length - s.position < 4) return Number::bad;
        double v;
        uint16_t offset = uint16_t(s.bytes[s.position + 2] | s.bytes[s.position + 3] << 8);
        if (!reference_value(s.bytes[s.position + 1], offset, &v) || !std::isfinite(v)) return Number::bad;
        s.position += 4;
        // Rounded under the current rounding mode, then clamped to plus or minus the ceiling; with
        // the default mode 2.5 becomes 2.
        v = std::nearbyint(v);
        *value = v < -NUMBER_CEILING ? -NUMBER_CEILING : v > NUMBER_CEILING ? NUMBER_CEILING : int64_t(v);
        return Number::value;
    }
    bool digit = false;
    int64_t n = 0;
    for (; s.position < s.length; ++s.position) {
        uint8_t c = s.bytes[s.position];
        // Blanks between digits are skipped, so "1 2" reads as 12.
        if (is_blank(c)) continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Clamping stops a long run of digits from overflowing; the callers' range checks then
        // reject the ceiling.
        if (n > NUMBER_CEILING) n = NUMBER_CEILING;
        digit = true;
    }
    if (!digit) return Number::none;
    *value = n;
    return Number::value;
}

// A number the command cannot do without, within low to high.
bool required(Source& s, int64_t low, int64_t high, int64_t* value) {
    // A missing number, an unreadable reference and a value out of range all fail alike.
    return read_number(s, value) == Number::value && *value >= low && *value <= high;
}

int32_t read_dots(Source& s) {
    int32_t dots = 0;
    while (peek(s) == '.') ++dots, ++s.position;
    return dots;
}

// Length 1 (whole) to 64 at the tempo, each dot adding half the one before.
double length_seconds(const MusicState& state, int64_t length, int32_t dots) {
    // A whole note is four quarters at tempo quarters a minute: tempo 120, length 4 gives 240 /
    // 480 = 0.5 seconds.
    double seconds = 240.0 / (double(state.tempo) * double(length));
    // The factor is 2 - 2^-dots: one dot gives 1.5, two give 1.75; dots are capped at 60 for
    // ldexp.
    return seconds * (2.0 - std::ldexp(1.0, -(dots < 60 ? dots : 60)));
}

// The text of the string variable whose descriptor sits at the offset of
// the conventional data area.
Source referenced_string(uint16_t offset) {
    uint8_t descriptor[4];
    // The descriptor holds the length in bytes 0 and 1 and the text's offset in bytes 2 and 3,
    // both little-endian.
    shared_memory_copy(descriptor, conventional_data_area() + offset, sizeof descriptor);
    uint16_t text = uint16_t(descriptor[2] | descriptor[3] << 8);
    return {conventional_data_area() + text, int32_t(descriptor[0] | descriptor[1] << 8), 0};
}

}  // namespace

// n = 46 gives 440 Hz, n = 58 an octave up gives 880 Hz.
double note_frequency(int32_t n) { return 440.0 * std::exp2((n - 46) / 12.0); }

int32_t read_music(const uint8_t* bytes, int32_t length, MusicState* state, MusicSink sink, void* context) {
    // A negative length reads as an empty string.
    Source s{bytes, length < 0 ? 0 : length, 0};
    // Substrings of X; a local stack, since a trap handler run while this
    // PLAY waits may PLAY too.
    std::vector<Source> stack;
    // Rests sound for 0 of their length; the sink's false result is handed back so the loop can
    // stop.
    auto emit = [&](int32_t note, int64_t length_value, int32_t dots, bool rest) {
        MusicEvent event{note, length_seconds(*state, length_value, dots),
                         rest ? 0.0 : state->sounding_eighths / 8.0, state->background};
        return sink(event, context);
    };
    for (;;) {
        skip_blanks(s);
        // At the end of a substring the outer string resumes just after its X; the end of the
        // outermost string is success.
        if (s.position >= s.length) {
            if (stack.empty()) return 0;
            s = stack.back();
            stack.pop_back();
            continue;
        }
        uint8_t c = upper(s.bytes[s.position++]);
        int64_t n = 0;
        switch (c) {
        case ';': continue;
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            // Octave 4, C gives 12 * 4 + 0 + 1 = 49; B# in octave 6 gives 85, which fails the
            // range check below.
            int32_t note = 12 * state->octave + SEMITONES[c - 'A'] + 1;
            uint8_t accidental = peek(s);
            if (accidental == '#' || accidental == '+') ++note, ++s.position;
            else if (accidental == '-') --note, ++s.position;
            if (note < 1 || note > 84) return 5;
            // Without a number the note takes L's length and dots; a number replaces both, and
            // dots after it add.
            int64_t note_length = state->length;
            int32_t dots = state->length_dots;
            switch (read_number(s, &n)) {
            case Number::bad: return 5;
            case Number::value:
                if (n < 1 || n > 64) return 5;
                note_length = n, dots = 0;
                break;
            case Number::none: break;
            }
            dots += read_dots(s);
            if (!emit(note, note_length, dots, false)) return 0;
            continue;
        }
        case 'N': {
            if (!required(s, 0, 84, &n)) return 5;
            int32_t dots = state->length_dots + read_dots(s);
            // N0 is a rest of the current length.
            if (!emit(int32_t(n), state->length, dots, n == 0)) return 0;
            continue;
        }
        case 'P': {
            if (!required(s, 1, 64, &n)) return 5;
            // P's dots count from zero; those given with L do not apply.
            if (!emit(0, n, read_dots(s), true)) return 0;
            continue;
        }
        case 'L':
            if (!required(s, 1, 64, &n)) return 5;
            state->length = int32_t(n);
            state->length_dots = read_dots(s);
            continue;
        case 'O':
            if (!required(s, 0, 6, &n)) return 5;
            state->octave = int32_t(n);
            continue;
        case 'T':
            if (!required(s, 32, 255, &n)) return 5;
            state->tempo = int32_t(n);
            continue;
        case '<':
            if (state->octave > 0) --state->octave;
            continue;
        case '>':
            if (state->octave < 6) ++state->octave;
            continue;
        case 'M': {
            // Any letter other than N, L, S, F or B after M, or none, is error 5.
            uint8_t m = peek(s);
            ++s.position;
            if (m == 'N') state->sounding_eighths = 7;
            else if (m == 'L') state->sounding_eighths = 8;
            else if (m == 'S') state->sounding_eighths = 6;
            else if (m == 'F') state->background = false;
            else if (m == 'B') state->background = true;
            else return 5;
            continue;
        }
        case 'X': {
            // X is followed by byte 3 and a two-byte offset of a string descriptor in the data
            // area.
            if (s.length - s.position < 3 || s.bytes[s.position] != 3) return 5;
            if (int32_t(stack.size()) == MUSIC_STACK_DEPTH) return 6;
            uint16_t offset = uint16_t(s.bytes[s.position + 1] | s.bytes[s.position + 2] << 8);
            s.position += 3;
            // The saved source already points past the reference, so the outer string resumes
            // after it.
            stack.push_back(s);
            s = referenced_string(offset);
            continue;
        }
        // Notes read before the bad character have already reached the sink.
        default: return 5;
        }
    }
}
