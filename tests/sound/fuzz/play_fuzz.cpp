// Fuzz target: PLAY strings, random bytes and mutated tunes, with VARPTR$
// references into the conventional data area anywhere. The reader must
// end, hand over only notes it can time, and the synthesis must render
// them without going past the square wave's level.
//
// Input: byte 0 says whether to render; bytes 1 and 2 place a blob of up
// to 16 bytes (byte 3 its size: a descriptor and a short text, say) in
// the conventional data area; the rest is the PLAY string.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/sound/music.h"
#include "runtime/sound/note_queue.h"

namespace {

constexpr int32_t RATE = 44100;
constexpr size_t MOST_EVENTS = 200000;
constexpr int32_t MOST_RENDERED = 40000;

struct Run {
    size_t events = 0;
    bool render = false;
    int32_t rendered = 0;
    int16_t samples[1024];
};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "PLAY fuzz: %s\n", what);
    std::abort();
}

void render(Run& run) {
    while (run.rendered < MOST_RENDERED && note_queue_count(false) > 0) {
        note_queue_fill(run.samples, 1024);
        run.rendered += 1024;
        for (int16_t s : run.samples)
            if (std::abs(int32_t(s)) > SQUARE_LEVEL + 1) fault("a sample beyond the level");
    }
}

bool take(const MusicEvent& e, void* context) {
    Run& run = *static_cast<Run*>(context);
    if (e.note < 0 || e.note > 84) fault("a note number out of range");
    if (!(e.seconds > 0 && e.seconds <= 240.0 / 32 * 2)) fault("a note length out of range");
    if (!(e.sounding >= 0 && e.sounding <= 1) || (e.note == 0 && e.sounding != 0)) fault("a bad sounding part");
    if (run.render && run.rendered < MOST_RENDERED) {
        Note note{};
        note.frequency = e.note ? note_frequency(e.note) : 0;
        note.frames = std::max<uint32_t>(1, uint32_t(std::lround(e.seconds * RATE)));
        note.tone_frames = std::min(note.frames, uint32_t(std::lround(e.seconds * e.sounding * RATE)));
        if (!note_queue_add(note)) {
            render(run);
            note_queue_reset();
            note_queue_add(note);
        }
    }
    return ++run.events < MOST_EVENTS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static bool started = false;
    if (!started) note_queue_start(RATE), started = true;
    pending_error = 0;
    Run run;
    run.render = data[0] & 1;
    uint16_t at = uint16_t(data[1] | data[2] << 8);
    const uint8_t* rest = data + 4;
    size_t rest_size = size - 4;
    size_t blob = std::min<size_t>(std::min<size_t>(16, data[3]), rest_size);
    uint8_t* area = conventional_data_area();
    size_t room = std::min<size_t>(blob, CONVENTIONAL_DATA_SIZE - at);
    std::memcpy(area + at, rest, room);
    MusicState state;
    int32_t code = read_music(rest + blob, int32_t(rest_size - blob), &state, take, &run);
    if (code != 0 && code != 5 && code != 6) fault("an error code PLAY does not raise");
    if (state.octave < 0 || state.octave > 6 || state.tempo < 32 || state.tempo > 255 || state.length < 1 ||
        state.length > 64)
        fault("a setting out of range");
    render(run);
    note_queue_reset();
    std::memset(area + at, 0, room);
    return 0;
}

#ifndef FERIX_LIBFUZZER
// Without libFuzzer: the regression tunes, then seeded random inputs that
// are either made of PLAY's own letters or tunes of the regression folder
// mutated (bytes changed, put in, taken out, pieces spliced).
int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    std::vector<std::vector<uint8_t>> tunes;
    for (int a = 2; a < argc; ++a) {
        if (!std::filesystem::is_directory(argv[a])) continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[a])) {
            std::ifstream in(entry.path(), std::ios::binary);
            tunes.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(tunes.back().data(), tunes.back().size());
        }
    }
    static const char ALPHABET[] = "ABCDEFGabcdefgNOPLTMXnlsfb<>#+-.=0123456789 ;\t\x03";
    const char* seed_text = std::getenv("FERIX_FUZZ_SEED");
    std::mt19937_64 random(seed_text ? std::strtoull(seed_text, nullptr, 10) : 20261211);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t runs = tunes.size();
    std::vector<uint8_t> input;
    while (std::chrono::steady_clock::now() < deadline) {
        for (int batch = 0; batch < 64; ++batch, ++runs) {
            if (tunes.empty() || random() % 2) {
                input.resize(4 + random() % 96);
                for (size_t i = 0; i < input.size(); ++i) {
                    uint64_t r = random();
                    input[i] = i < 4 || r % 16 == 0 ? uint8_t(r >> 8) : uint8_t(ALPHABET[(r >> 8) % (sizeof ALPHABET - 1)]);
                }
            } else {
                input = tunes[random() % tunes.size()];
                for (int edits = 1 + int(random() % 4); edits > 0 && !input.empty(); --edits) {
                    size_t at = random() % input.size();
                    switch (random() % 4) {
                    case 0: input[at] = uint8_t(random()); break;
                    case 1: input.insert(input.begin() + long(at), uint8_t(ALPHABET[random() % (sizeof ALPHABET - 1)])); break;
                    case 2: input.erase(input.begin() + long(at)); break;
                    default: {
                        const auto& other = tunes[random() % tunes.size()];
                        size_t from = random() % other.size(), n = std::min<size_t>(other.size() - from, random() % 16);
                        input.insert(input.begin() + long(at), other.begin() + long(from), other.begin() + long(from + n));
                    }
                    }
                }
            }
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
    }
    std::printf("random driver: %zu inputs, no fault\n", runs);
    return 0;
}
#endif
