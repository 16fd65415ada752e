// PLAY's command reader against a model written from the language's rules:
// random strings are generated token by token, each token knowing what it
// means (or that it is malformed), and the events read must match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/screen/draw_string.h"
#include "runtime/sound/music.h"
#include "runtime/values/basic_string.h"

namespace {

struct Heard {
    std::vector<MusicEvent> events;
};

bool collect(const MusicEvent& e, void* context) {
    static_cast<Heard*>(context)->events.push_back(e);
    return true;
}

struct Reading {
    std::vector<MusicEvent> events;
    int32_t code;
    MusicState state;
};

Reading read(const std::string& text, MusicState state = {}) {
    Heard heard;
    int32_t code = read_music(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &state, collect, &heard);
    return {heard.events, code, state};
}

// ---- The model: what the rules say each command does.
struct Model {
    int octave = 4, length = 4, dots = 0, tempo = 120;
    double sounding = 7.0 / 8;
    bool background = false;
    std::vector<MusicEvent> events;

    // A note of length L with d dots: 4/L quarter notes of 60/T seconds,
    // each dot adding half of what the one before added.
    double seconds(int l, int d) const {
        double whole = 4.0 / l * 60.0 / tempo, add = whole, total = whole;
        for (int i = 0; i < d; ++i) add /= 2, total += add;
        return total;
    }
    void note(int n, int l, int d) { events.push_back({n, seconds(l, d), n ? sounding : 0.0, background}); }
};

// Builds a random string and the model's reading of it.
struct Generator {
    std::mt19937 random;
    Model model;
    std::string text;
    int expected_code = 0;

    explicit Generator(uint32_t seed) : random(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Blanks may stand anywhere; the reader also takes lower case.
    void blanks() {
        while (chance(15)) text += chance(80) ? ' ' : '\t';
    }
    void letter(char c) {
        blanks();
        text += chance(40) ? char(std::tolower(c)) : c;
        blanks();
    }
    void number(int n) {
        std::string digits = std::to_string(n);
        if (chance(10)) digits = "0" + digits;
        for (char d : digits) {
            text += d;
            if (chance(5)) text += ' ';
        }
        blanks();
    }
    int dots() {
        int d = chance(70) ? 0 : pick(1, 3);
        for (int i = 0; i < d; ++i) text += '.', blanks();
        return d;
    }

    // One command; false when it was malformed (the end of the string).
    bool command() {
        static const int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};
        switch (pick(0, 13)) {
        case 0: case 1: case 2: case 3: case 4: {  // a note
            int which = pick(0, 6);
            letter(char('A' + which));
            int n = 12 * model.octave + SEMITONE[which] + 1;
            if (int a = pick(0, 5); a == 1) text += '#', ++n;
            else if (a == 2) text += '+', ++n;
            else if (a == 3) text += '-', --n;
            blanks();
            int l = model.length, d = model.dots;
            if (chance(40)) {
                l = chance(95) ? pick(1, 64) : (chance(50) ? 0 : pick(65, 200));
                number(l);
                d = 0;
                if (l < 1 || l > 64) return false;
            }
            d += dots();
            if (n < 1 || n > 84) return false;
            model.note(n, l, d);
            return true;
        }
        case 5: {
            int o = chance(95) ? pick(0, 6) : 7;
            letter('O');
            number(o);
            if (o > 6) return false;
            model.octave = o;
            return true;
        }
        case 6:
            if (chance(50)) letter('<'), model.octave = std::max(0, model.octave - 1);
            else letter('>'), model.octave = std::min(6, model.octave + 1);
            return true;
        case 7: {
            int l = chance(95) ? pick(1, 64) : 0;
            letter('L');
            number(l);
            if (l < 1) return false;
            model.length = l;
            model.dots = dots();
            return true;
        }
        case 8: {
            int t = chance(90) ? pick(32, 255) : (chance(50) ? pick(0, 31) : pick(256, 999));
            letter('T');
            number(t);
            if (t < 32 || t > 255) return false;
            model.tempo = t;
            return true;
        }
        case 9: {
            int n = chance(95) ? pick(0, 84) : 85;
            letter('N');
            number(n);
            if (n > 84) return false;
            model.note(n, model.length, model.dots + dots());
            return true;
        }
        case 10: {
            int p = chance(95) ? pick(1, 64) : 0;
            letter('P');
            number(p);
            if (p < 1) return false;
            int d = dots();
            model.events.push_back({0, model.seconds(p, d), 0.0, model.background});
            return true;
        }
        case 11: {
            const char* kinds = "NLSFBX";
            char k = kinds[pick(0, 5)];
            letter('M');
            letter(k);
            if (k == 'N') model.sounding = 7.0 / 8;
            else if (k == 'L') model.sounding = 1;
            else if (k == 'S') model.sounding = 3.0 / 4;
            else if (k == 'F') model.background = false;
            else if (k == 'B') model.background = true;
            else return false;
            return true;
        }
        case 12:
            text += ';';
            blanks();
            return true;
        default: {
            // A letter that is no command, or a number with no command.
            const char* junk = "HIJKQRSUVWYZ!?";
            char c = junk[pick(0, int(std::strlen(junk)) - 1)];
            // (after a ";", so that it does not lengthen a number before it)
            if (chance(30)) text += ";" + std::to_string(pick(0, 99));
            else text += c;
            return false;
        }
        }
    }

    void build(int commands) {
        for (int i = 0; i < commands; ++i) {
            if (!command()) {
                expected_code = 5;
                // What follows the bad command is never read.
                for (int j = pick(0, 3); j > 0; --j) text += "CDE"[pick(0, 2)];
                return;
            }
        }
    }
};

void expect_same(const std::vector<MusicEvent>& got, const std::vector<MusicEvent>& want, const std::string& text) {
    ASSERT_EQ(got.size(), want.size()) << "\"" << text << "\"";
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].note, want[i].note) << "event " << i << " of \"" << text << "\"";
        EXPECT_NEAR(got[i].seconds, want[i].seconds, 1e-9) << "event " << i << " of \"" << text << "\"";
        EXPECT_DOUBLE_EQ(got[i].sounding, want[i].sounding) << "event " << i << " of \"" << text << "\"";
        EXPECT_EQ(got[i].background, want[i].background) << "event " << i << " of \"" << text << "\"";
    }
}

TEST(MusicReader, RandomStringsReadAsTheRulesSay) {
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        Generator g(seed);
        g.build(g.pick(1, 25));
        Reading r = read(g.text);
        EXPECT_EQ(r.code, g.expected_code) << "\"" << g.text << "\"";
        expect_same(r.events, g.model.events, g.text);
        if (r.code == 0) {
            EXPECT_EQ(r.state.octave, g.model.octave) << g.text;
            EXPECT_EQ(r.state.tempo, g.model.tempo) << g.text;
            EXPECT_EQ(r.state.length, g.model.length) << g.text;
            EXPECT_EQ(r.state.background, g.model.background) << g.text;
        }
        if (HasFailure()) break;
    }
}

TEST(MusicReader, DefaultsAndNamedPitches) {
    // Defaults: octave 4, L4, T120, MN, MF: a quarter note lasts half a
    // second and sounds for seven eighths of it.
    Reading r = read("C");
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].note, 49);
    EXPECT_DOUBLE_EQ(r.events[0].seconds, 0.5);
    EXPECT_DOUBLE_EQ(r.events[0].sounding, 0.875);
    EXPECT_FALSE(r.events[0].background);
    // O3 A and N46 are the same 440 Hz note; middle C is O3 C.
    Reading a = read("O3 A N46 O3 C");
    ASSERT_EQ(a.events.size(), 3u);
    EXPECT_EQ(a.events[0].note, 46);
    EXPECT_EQ(a.events[1].note, 46);
    EXPECT_DOUBLE_EQ(note_frequency(46), 440.0);
    EXPECT_NEAR(note_frequency(a.events[2].note), 261.626, 0.001);
    // The state lasts from one PLAY to the next.
    Reading first = read("O2 T60 L8 MS MB");
    Reading second = read("D", first.state);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].note, 27);
    EXPECT_DOUBLE_EQ(second.events[0].seconds, 0.5);
    EXPECT_DOUBLE_EQ(second.events[0].sounding, 0.75);
    EXPECT_TRUE(second.events[0].background);
}

TEST(MusicReader, MalformedCommandsStopTheString) {
    const struct {
        const char* text;
        size_t events_before;
    } cases[] = {
        {"CDZ", 2},      {"O7C", 0},   {"O", 0},       {"O-1", 0},   {"L0C", 0},     {"L65", 0},
        {"C65", 0},      {"C0", 0},    {"T31", 0},     {"T256", 0},  {"N85", 0},     {"P0", 0},
        {"P65", 0},      {"P", 0},     {"MX", 0},      {"M", 0},     {"O6B#", 0},    {"O0C-", 0},
        {"CX", 1},       {"C=", 0},    {"EE#4.=", 2},  {"C 8 . Q", 1}, {"#", 0},     {"3", 0},
    };
    for (const auto& c : cases) {
        Reading r = read(c.text);
        EXPECT_EQ(r.code, 5) << c.text;
        EXPECT_EQ(r.events.size(), c.events_before) << c.text;
    }
}

// ---- VARPTR$ references: numbers after "=", substrings after X.
std::string number_variable(uint16_t offset, int16_t value) {
    std::memcpy(conventional_data_area() + offset, &value, sizeof value);
    BasicString* s = reference_text(2, offset);
    std::string text(reinterpret_cast<char*>(s->chars), size_t(s->length));
    string_free(s);
    return text;
}

std::string string_variable(uint16_t offset, uint16_t text_offset, const std::string& text) {
    uint8_t* area = conventional_data_area();
    std::memcpy(area + text_offset, text.data(), text.size());
    uint8_t descriptor[4] = {uint8_t(text.size()), uint8_t(text.size() >> 8), uint8_t(text_offset),
                             uint8_t(text_offset >> 8)};
    std::memcpy(area + offset, descriptor, 4);
    return std::string{char(3), char(offset & 255), char(offset >> 8)};
}

TEST(MusicReader, VariableReferences) {
    Reading r = read("T=" + number_variable(0xF000, 240) + ";L=" + number_variable(0xF010, 16) + "; C N=" +
                     number_variable(0xF020, 46));
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_DOUBLE_EQ(r.events[0].seconds, 240.0 / (240 * 16));
    EXPECT_EQ(r.events[1].note, 46);
    // A value out of range is as bad as a written one.
    EXPECT_EQ(read("O=" + number_variable(0xF030, 9)).code, 5);
    EXPECT_EQ(read("O=" + number_variable(0xF030, -1)).code, 5);

    std::string tune = string_variable(0xE000, 0xE010, "CD");
    std::string outer = string_variable(0xE100, 0xE110, "E X" + tune + "; F");
    Reading s = read("X" + outer + "G");
    EXPECT_EQ(s.code, 0);
    std::vector<int> notes;
    for (const auto& e : s.events) notes.push_back(e.note);
    EXPECT_EQ(notes, (std::vector<int>{53, 49, 51, 54, 56}));  // E C D F G of octave 4

    // X needs a string reference; "=" a numeric one.
    EXPECT_EQ(read("X" + number_variable(0xF040, 1)).code, 5);
    EXPECT_EQ(read("CX\x03").code, 5);
    EXPECT_EQ(read("T=" + tune).code, 5);
}

TEST(MusicReader, SelfReferenceOverflows) {
    std::string self = string_variable(0xE200, 0xE210, "");
    string_variable(0xE200, 0xE210, "C X" + self);
    Reading r = read("X" + self);
    EXPECT_EQ(r.code, 6);
    // One C for each level of the string reached.
    EXPECT_EQ(r.events.size(), size_t(MUSIC_STACK_DEPTH));
}

}  // namespace
