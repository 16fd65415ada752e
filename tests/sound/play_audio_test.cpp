// What BEEP, SOUND and PLAY put out, measured from the samples SDL's disk
// driver writes: pitches, lengths, gaps and what malformed statements leave.
#include <cmath>
#include <string>

#include "runtime/screen/text.h"
#include "tests/screen/fixture.h"
#include "tests/sound/sound_fixture.h"

namespace {

// A heard note against the length it should sound and the silence that
// should follow it (tolerances in ms: the samples are exact to a frame).
void expect_note(const HeardNote& note, double frequency, double tone_ms, const std::string& what) {
    if (frequency > 0) {
        EXPECT_NEAR(note.frequency, frequency, frequency * 0.005) << what;
    }
    EXPECT_NEAR(note.length_ms, tone_ms, 0.1) << what;
}

TEST_F(SoundTest, EveryNoteOfOctaves0To6HasItsPitch) {
    // Each octave at the shortest length that still holds a few periods of
    // its lowest note; sharps and flats spelled every way.
    static const char* const SPELLINGS[12] = {"C", "C#", "D", "E-", "E", "F", "F+", "G", "A-", "A", "B-", "B"};
    std::string tune = "T255";
    for (int octave = 0; octave <= 6; ++octave) {
        tune += " O" + std::to_string(octave) + (octave == 0 ? " L8" : octave == 1 ? " L16" : " L32");
        for (const char* note : SPELLINGS) tune += std::string(" ") + note;
    }
    play(tune);
    ASSERT_EQ(error(), 0);
    auto notes = heard();
    ASSERT_EQ(notes.size(), 84u);
    for (int octave = 0; octave <= 6; ++octave)
        for (int semitone = 0; semitone < 12; ++semitone) {
            int n = 12 * octave + semitone + 1;
            EXPECT_NEAR(notes[n - 1].frequency, pitch_of(n), pitch_of(n) * 0.005)
                << "O" << octave << " " << SPELLINGS[semitone];
        }
}

TEST_F(SoundTest, LengthsDotsTempoArticulationAndRests) {
    // Seconds of a note of length l with d dots at tempo t.
    auto whole = [](double t, double l, int d) { return 240.0 / (t * l) * (2 - std::pow(0.5, d)) * 1000; };
    struct Expected {
        double tone_ms, gap_ms;  // gap: silence until the next note (-1: the last)
    };
    const struct {
        const char* tune;
        std::vector<Expected> notes;
    } cases[] = {
        // MN: 7/8 sounds; MS: 3/4; tempo and L set the length.
        {"T240 L8 C D", {{whole(240, 8, 0) * 7 / 8, whole(240, 8, 0) / 8}, {whole(240, 8, 0) * 7 / 8, -1}}},
        {"T200 MS L16 E F", {{whole(200, 16, 0) * 3 / 4, whole(200, 16, 0) / 4}, {whole(200, 16, 0) * 3 / 4, -1}}},
        // A length after a note overrides L; each dot adds half the last.
        {"T180 L32 C8. D16.. E",
         {{whole(180, 8, 1) * 7 / 8, whole(180, 8, 1) / 8 + 0},
          {whole(180, 16, 2) * 7 / 8, whole(180, 16, 2) / 8},
          {whole(180, 32, 0) * 7 / 8, -1}}},
        // Rests: P with its own length and dots, N0 at the current length.
        {"T240 L16 MS C P8. D N0 E",
         {{whole(240, 16, 0) * 3 / 4, whole(240, 16, 0) / 4 + whole(240, 8, 1)},
          {whole(240, 16, 0) * 3 / 4, whole(240, 16, 0) / 4 + whole(240, 16, 0)},
          {whole(240, 16, 0) * 3 / 4, -1}}},
        // ML: legato notes run into each other, one stretch of sound.
        {"T240 L16 ML C D E MN F", {{whole(240, 16, 0) * 3 + whole(240, 16, 0) * 7 / 8, -1}}},
    };
    for (const auto& c : cases) {
        play(c.tune);
        ASSERT_EQ(error(), 0) << c.tune;
        auto notes = heard();
        ASSERT_EQ(notes.size(), c.notes.size()) << c.tune;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_NEAR(notes[i].length_ms, c.notes[i].tone_ms, 0.1) << c.tune << " note " << i;
            if (c.notes[i].gap_ms >= 0) {
                EXPECT_NEAR(gap_ms(notes[i], notes[i + 1], rate), c.notes[i].gap_ms, 0.1) << c.tune << " note " << i;
            }
        }
    }
}

TEST_F(SoundTest, SoundLastsItsTicks) {
    const struct {
        double frequency, ticks;
    } cases[] = {{440, 1}, {1000, 0.5}, {250, 3.64}, {37, 4}, {3000, 2}, {32767, 1}};
    // SOUND 32767 is beyond hearing: a silent pause that parts the others.
    for (const auto& c : cases) {
        sound_statement(c.frequency, c.ticks);
        sound_statement(32767, 0.2);
    }
    EXPECT_EQ(error(), 0);
    auto notes = heard();
    ASSERT_EQ(notes.size(), 5u);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(notes[i].length_ms, cases[i].ticks / 18.2 * 1000, 5) << "SOUND " << cases[i].frequency;
        EXPECT_NEAR(notes[i].frequency, cases[i].frequency, cases[i].frequency * 0.005);
        // The pause parts them (longer only when this thread was late to
        // queue the next SOUND).
        if (i + 1 < notes.size()) {
            EXPECT_GE(gap_ms(notes[i], notes[i + 1], rate), 0.2 / 18.2 * 1000 - 0.1);
        }
    }
}

TEST_F(SoundTest, BeepAndTheBellCharacter) {
    beep();
    beep();  // runs on into the first: one long tone
    sound_statement(32767, 1);
    fresh_screen(0);
    print("\x07");
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->cursor_column, 1) << "the bell draws nothing";
    auto notes = heard();
    ASSERT_EQ(notes.size(), 2u);
    expect_note(notes[0], 800, 500, "BEEP BEEP");
    expect_note(notes[1], 800, 250, "CHR$(7)");
}

TEST_F(SoundTest, OutOfRangeArgumentsAreError5AndSilent) {
    const struct {
        double frequency, ticks;
    } cases[] = {{36.9, 1}, {32768, 1}, {440, -0.1}, {440, 65535.5}, {NAN, 1}, {440, NAN}, {-440, 1}};
    for (const auto& c : cases) {
        sound_statement(c.frequency, c.ticks);
        EXPECT_EQ(error(), 5) << c.frequency << ", " << c.ticks;
        pending_error = 0;
    }
    EXPECT_FALSE(sound_output_opened()) << "nothing to play: no device";
    // The edges are in range.
    sound_statement(37, 0.1);
    sound_statement(32767, 0.1);
    EXPECT_EQ(error(), 0);
}

TEST_F(SoundTest, MalformedStringPlaysWhatCameBefore) {
    play("T255 L32 O2 C D Z E");
    EXPECT_EQ(error(), 5);
    // The statement is skipped while its error is pending.
    play("F");
    auto notes = heard();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(notes[0].frequency, pitch_of(25), pitch_of(25) * 0.005);
    EXPECT_NEAR(notes[1].frequency, pitch_of(27), pitch_of(27) * 0.005);
}

}  // namespace
