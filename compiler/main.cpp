// ferixc [--name SYMBOL] [--file-size BYTES] [--part-statements N] [--no-fast-loops] input.bas -o output.cpp
//
// With --file-size a long program's translation is shared out among files
// of about BYTES of C++ each, to be compiled side by side: output.cpp holds
// the variables and the program's entry, output.1.cpp, output.2.cpp, ...
// the rest of the functions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compiler/emit.h"
#include "compiler/translate.h"

namespace {

int usage() {
    std::cerr << "usage: ferixc [--name SYMBOL] [--file-size BYTES] input.bas -o output.cpp\n";
    return 2;
}

// Writes through a temporary file, so that a reader never sees half.
bool write_whole(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// output.cpp's k-th companion: output.k.cpp.
std::string companion(const std::string& output, size_t k) {
    const bool cpp = output.size() > 4 && output.compare(output.size() - 4, 4, ".cpp") == 0;
    return (cpp ? output.substr(0, output.size() - 4) : output) + "." + std::to_string(k) + ".cpp";
}

bool valid_symbol(const std::string& s) {
    if (s.empty() || !(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_')) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output, symbol = ferixc::DEFAULT_SYMBOL;
    long long file_size = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) output = argv[++i];
        else if (a == "--name" && i + 1 < argc) symbol = argv[++i];
        else if (a == "--file-size" && i + 1 < argc) file_size = std::atoll(argv[++i]);
        else if (a == "--part-statements" && i + 1 < argc) ferixc::set_part_statements(std::atoi(argv[++i]));
        else if (a == "--no-fast-loops") ferixc::set_fast_loops(false);
        else if (!a.empty() && a[0] == '-') return usage();
        else if (input.empty()) input = a;
        else return usage();
    }
    if (input.empty() || output.empty()) return usage();
    if (!valid_symbol(symbol)) {
        std::cerr << "ferixc: error: '" << symbol << "' is not a C++ name\n";
        return 2;
    }
    ferixc::Source source;
    if (!ferixc::read_source(input, source)) {
        std::cerr << "ferixc: error: cannot read " << input << "\n";
        return 1;
    }
    std::vector<std::string> files;
    const bool translated = ferixc::translate_files(source, symbol, file_size > 0 ? size_t(file_size) : 0, files);
    // Warnings too, when there are only warnings.
    std::cerr << source.report();
    if (!translated) return 1;
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string path = k ? companion(output, k) : output;
        if (!write_whole(path, files[k])) {
            std::cerr << "ferixc: error: cannot write " << path << "\n";
            return 1;
        }
    }
    // Companions of an earlier, longer translation would be taken for part
    // of this one.
    for (size_t k = files.size(); std::remove(companion(output, k).c_str()) == 0; ++k) {
    }
    return 0;
}
