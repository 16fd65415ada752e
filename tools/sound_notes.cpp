// Lists the notes in a file of mono 16-bit samples (what SDL's disk audio
// driver writes): one line per stretch of sound between silences, with
// its start and length in milliseconds and its frequency in Hz.
// usage: sound_notes samples.raw [rate]
#include <cstdio>
#include <cstdlib>

#include "tools/note_analysis.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound_notes samples.raw [rate]\n");
        return 2;
    }
    int rate = argc > 2 ? std::atoi(argv[2]) : 44100;
    for (const HeardNote& n : heard_notes(read_samples(argv[1]), rate))
        std::printf("%.1f %.1f %.2f\n", n.start_ms, n.length_ms, n.frequency);
    return 0;
}
