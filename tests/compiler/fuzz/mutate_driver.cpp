// Seeded driver for the translator: random bytes, and the corpus programs
// mutated (bytes changed, lines dropped, duplicated or swapped, tokens
// spliced in). A few accepted mutants are written out so that the script
// can compile what the translator emitted for them.
// usage: driver <seconds> <corpus dir> <accepted dir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "compiler/translate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == '\n') {
            lines.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const double seconds = std::atof(argv[1]);
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) return 2;
    static const char* const PIECES[] = {"IF ", " THEN ", "ELSE", "END IF", "FOR i = 1 TO ", "NEXT", "DO", "LOOP",
                                         "SELECT CASE ", "CASE ", "END SELECT", "SUB s", "END SUB", "GOSUB ",
                                         "RETURN", "(", ")", ",", ";", ":", "\"", "$", "%", "&H", "1E", "#", "'",
                                         "FUNCTION f", "END FUNCTION", "GOTO ", "x = ", "DIM a(", "REDIM ", "DATA ",
                                         "ON ERROR GOTO ", "RESUME", "WHILE", "WEND", "EXIT FOR", "EXIT DO"};
    std::mt19937_64 random(20261211);
    auto pick = [&](size_t n) { return size_t(random() % (n ? n : 1)); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t runs = 0, accepted = 0;
    // FERIX_FUZZ_TRACE: each input is written out first, to find a hang.
    const bool trace = std::getenv("FERIX_FUZZ_TRACE") != nullptr;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string text;
        if (runs % 8 == 0) {
            size_t n = pick(400);
            for (size_t i = 0; i < n; ++i) text += char(random());
        } else {
            std::vector<std::string> lines = split_lines(seeds[pick(seeds.size())]);
            int edits = 1 + int(pick(4));
            for (int e = 0; e < edits && !lines.empty(); ++e) {
                size_t l = pick(lines.size());
                switch (pick(5)) {
                case 0: lines.erase(lines.begin() + long(l)); break;
                case 1: lines.insert(lines.begin() + long(pick(lines.size())), lines[l]); break;
                case 2: std::swap(lines[l], lines[pick(lines.size())]); break;
                case 3:
                    if (!lines[l].empty()) lines[l][pick(lines[l].size())] = char(32 + pick(95));
                    break;
                default: lines[l].insert(pick(lines[l].size() + 1), PIECES[pick(std::size(PIECES))]); break;
                }
            }
            for (const auto& line : lines) text += line + "\n";
        }
        if (trace) std::ofstream(std::string(argv[3]) + "/current.bas", std::ios::binary) << text;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ++runs;
        if (accepted < 4 && runs % 8 != 0) {
            ferixc::Source source;
            source.path = "mutant.bas";
            source.text = text;
            std::string cpp;
            static std::vector<std::string> kept;
            if (ferixc::translate(source, "FUZZ_PROGRAM", cpp) && std::find(kept.begin(), kept.end(), text) == kept.end()) {
                kept.push_back(text);
                std::string base = std::string(argv[3]) + "/mutant" + std::to_string(accepted++);
                std::ofstream(base + ".bas", std::ios::binary) << text;
                std::ofstream(base + ".cpp", std::ios::binary) << cpp;
            }
        }
    }
    std::printf("%zu inputs, %zu accepted mutants kept\n", runs, accepted);
    return 0;
}
