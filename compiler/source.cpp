// Reading the .bas file and reporting diagnostics as a compiler does.
#include "compiler/source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ferixc {

void Source::error(int line, int column, const std::string& message) {
    // One message per place is enough: recovery may revisit it.
    for (const auto& d : diagnostics)
        if (d.line == line && d.column == column) return;
    diagnostics.push_back({line, column, message});
}

std::string Source::report() const {
    std::vector<Diagnostic> sorted = diagnostics;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::ostringstream out;
    for (const auto& d : sorted) out << path << ':' << d.line << ':' << d.column << ": error: " << d.message << '\n';
    return out.str();
}

bool read_source(const std::string& path, Source& source) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    source.path = path;
    source.text = text.str();
    return true;
}

}  // namespace ferixc
