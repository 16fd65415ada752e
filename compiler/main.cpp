// ferixc [--name SYMBOL] [--part-statements N] [--no-fast-loops] input.bas -o output.cpp
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "compiler/emit.h"
#include "compiler/translate.h"

namespace {

int usage() {
    std::cerr << "usage: ferixc [--name SYMBOL] input.bas -o output.cpp\n";
    return 2;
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
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) output = argv[++i];
        else if (a == "--name" && i + 1 < argc) symbol = argv[++i];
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
    std::string cpp;
    const bool translated = ferixc::translate(source, symbol, cpp);
    // Warnings too, when there are only warnings.
    std::cerr << source.report();
    if (!translated) return 1;
    std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << cpp;
        if (!out) {
            std::cerr << "ferixc: error: cannot write " << output << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "ferixc: error: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
