// Stand-in for libFuzzer where it is missing: runs the regression inputs,
// then seeded random inputs, mostly of a target's own alphabet, until time
// is up. usage: driver <seconds> [input dir...]
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

struct RandomInputs {
    const char* alphabet;  // the bytes most inputs are made of
    size_t least;          // an input's size: least + a random number below spread
    size_t spread;
    size_t raw_head;       // this many leading bytes are any byte
    uint32_t raw_one_in;   // and one other byte in raw_one_in
    int batch;             // inputs between looks at the clock
    double seconds;        // when no time is given
};

inline int run_random_driver(int argc, char** argv, const RandomInputs& how) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : how.seconds;
    size_t runs = 0;
    for (int a = 2; a < argc; ++a) {
        if (!std::filesystem::is_directory(argv[a])) continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[a])) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    const size_t letters = std::strlen(how.alphabet);
    std::mt19937_64 random(20261211);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<uint8_t> input;
    while (std::chrono::steady_clock::now() < deadline) {
        for (int batch = 0; batch < how.batch; ++batch) {
            input.resize(how.least + random() % how.spread);
            for (size_t i = 0; i < input.size(); ++i) {
                uint64_t r = random();
                input[i] = (i < how.raw_head || r % how.raw_one_in == 0) ? uint8_t(r >> 8)
                                                                          : uint8_t(how.alphabet[(r >> 8) % letters]);
            }
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++runs;
        }
    }
    std::printf("random driver: %zu inputs, no fault\n", runs);
    return 0;
}
