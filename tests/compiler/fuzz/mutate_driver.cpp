// Seeded driver for the translator: random bytes, and the corpus programs
// mutated (bytes changed, lines dropped, duplicated or swapped, tokens
// spliced in, includes of a few files beside them: a library, one that
// includes it, one that includes itself, a broken one, and now and then a
// mutant). Accepted mutants are sampled evenly over the run (a
// reservoir of <keep>) and written out so that the script can compile what
// the translator emitted for them.
// usage: driver <seconds> <corpus dir> <accepted dir> [keep]
// The seed comes from FERIX_FUZZ_SEED, else from the clock; it is printed
// so that a failing run can be replayed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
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
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2])) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) return 2;
    // The files the mutants may include, in a folder beside the kept ones.
    const std::filesystem::path includes = std::filesystem::path(argv[3]) / "includes";
    std::filesystem::create_directories(includes);
    const std::pair<const char*, const char*> FILES[] = {
        {"lib.bi", "DECLARE SUB Greet (n$)\nCONST LIBVAL = 3\nSUB Greet (n$)\n    PRINT \"hi \"; n$\nEND SUB\n"},
        {"Nested.BI", "'$INCLUDE: 'lib.bi'\nDIM SHARED table(LIBVAL)\n"},
        {"self.bi", "'$INCLUDE: 'self.bi'\n"},
        {"broken.bi", "x = (\nEND IF\n"},
        {"mutant.bi", "' replaced by mutants\n"}};
    for (const auto& [name, text] : FILES) std::ofstream(includes / name, std::ios::binary) << text;
    const std::string fuzz_path = (includes / "fuzz.bas").string();
    static const char* const PIECES[] = {"IF ", " THEN ", "ELSE", "END IF", "FOR i = 1 TO ", "NEXT", "DO", "LOOP",
                                         "SELECT CASE ", "CASE ", "END SELECT", "SUB s", "END SUB", "GOSUB ",
                                         "RETURN", "(", ")", ",", ";", ":", "\"", "$", "%", "&H", "1E", "#", "'",
                                         "FUNCTION f", "END FUNCTION", "GOTO ", "x = ", "DIM a(", "REDIM ", "DATA ",
                                         "ON ERROR GOTO ", "RESUME", "WHILE", "WEND", "EXIT FOR", "EXIT DO",
                                         "'$INCLUDE: 'lib.bi'\n", "REM $INCLUDE: 'nested.bi'\n",
                                         "'$INCLUDE: 'self.bi'\n", "'$INCLUDE: 'broken.bi'\n",
                                         "'$INCLUDE: 'mutant.bi'\n", "'$INCLUDE: 'gone.bi'\n", "'$DYNAMIC\n",
                                         "'$STATIC\n", "'$HUGE\n", "? ", " _\n", "my.var", "p.x", "OPTION BASE 1",
                                         "USING \"##.#\"; ", "TAB(", "SPC(", "INPUT$(1, #1)", "SCREEN(1, 1)",
                                         "SWAP a, b", "LEN(", "AS STRING * ", "READ a$, n", "RESTORE", "\xEF\xBB\xBF"};
    const size_t keep = argc > 4 ? size_t(std::atol(argv[4])) : 4;
    const char* given = std::getenv("FERIX_FUZZ_SEED");
    const uint64_t seed = given && *given ? std::strtoull(given, nullptr, 10)
                                          : uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    std::printf("seed %llu (FERIX_FUZZ_SEED=%llu replays it)\n", (unsigned long long)seed, (unsigned long long)seed);
    std::fflush(stdout);
    std::mt19937_64 random(seed);
    auto pick = [&](size_t n) { return size_t(random() % (n ? n : 1)); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t runs = 0, accepted = 0;
    std::vector<std::string> kept_bas(keep), kept_cpp(keep);
    std::set<size_t> seen;  // hashes of the accepted texts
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
        // Now and then a mutant becomes the file that mutants include.
        if (runs % 64 == 1) std::ofstream(includes / "mutant.bi", std::ios::binary) << text;
        const bool mutant = runs % 8 != 0;
        ++runs;
        if (!mutant || !keep) {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            continue;
        }
        // The fuzz target's checks, keeping the C++ of what is accepted.
        ferixc::Source source;
        source.path = fuzz_path;
        source.text = text;
        std::string cpp;
        const bool ok = ferixc::translate(source, "FUZZ_PROGRAM", cpp);
        if (ok == source.failed() || (ok && cpp.find("FUZZ_PROGRAM") == std::string::npos)) __builtin_trap();
        if (!ok || !seen.insert(std::hash<std::string>{}(text)).second) continue;
        // Reservoir sampling: each distinct accepted mutant is kept with
        // the same chance.
        ++accepted;
        size_t slot = accepted <= keep ? accepted - 1 : pick(accepted);
        if (slot < keep) {
            kept_bas[slot] = text;
            kept_cpp[slot] = cpp;
        }
    }
    size_t written = 0;
    for (size_t i = 0; i < keep && i < accepted; ++i, ++written) {
        std::string base = std::string(argv[3]) + "/mutant" + std::to_string(i);
        std::ofstream(base + ".bas", std::ios::binary) << kept_bas[i];
        std::ofstream(base + ".cpp", std::ios::binary) << kept_cpp[i];
    }
    std::printf("%zu inputs, %zu distinct mutants accepted, %zu kept\n", runs, accepted, written);
    return 0;
}
