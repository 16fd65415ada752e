// Measures what a stream of mono 16-bit samples plays: the stretches of
// sound between silences, with the length and the frequency of each.
// Silence is a run of exact zeros at least a millisecond long, which the
// square wave never gives while a tone sounds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct HeardNote {
    int64_t start = 0, frames = 0;  // in samples
    double start_ms = 0, length_ms = 0;
    double frequency = 0;           // Hz, from the rising zero crossings; 0 when too short to tell
};

inline std::vector<int16_t> read_samples(const std::string& path) {
    std::vector<int16_t> samples;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int16_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, sizeof(int16_t), 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return samples;
}

// The frequency of samples[from, to): rising crossings placed between
// samples by linear interpolation, whole periods between the first and
// the last.
inline double measured_frequency(const std::vector<int16_t>& s, int64_t from, int64_t to, int32_t rate) {
    double first = -1, last = -1;
    int64_t periods = -1;
    for (int64_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++periods;
        }
    }
    return periods > 0 ? periods * rate / (last - first) : 0;
}

inline std::vector<HeardNote> heard_notes(const std::vector<int16_t>& s, int32_t rate) {
    std::vector<HeardNote> notes;
    const int64_t silence = rate / 1000;
    int64_t n = int64_t(s.size()), i = 0;
    while (i < n) {
        while (i < n && s[i] == 0) ++i;
        if (i >= n) break;
        int64_t start = i, zeros = 0, end = i;
        for (; i < n; ++i) {
            if (s[i] != 0) {
                zeros = 0;
                end = i + 1;
            } else if (++zeros >= silence) {
                break;
            }
        }
        HeardNote note;
        note.start = start;
        note.frames = end - start;
        note.start_ms = start * 1000.0 / rate;
        note.length_ms = note.frames * 1000.0 / rate;
        note.frequency = measured_frequency(s, start, end, rate);
        notes.push_back(note);
    }
    return notes;
}

// Silent frames between the end of one heard note and the start of the next.
inline double gap_ms(const HeardNote& a, const HeardNote& b, int32_t rate) {
    return double(b.start - (a.start + a.frames)) * 1000.0 / rate;
}
