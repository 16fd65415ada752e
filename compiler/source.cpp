// Reading the .bas file and reporting diagnostics as a compiler does.
#include "compiler/source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ferixc {

void Source::add(int line, int column, const std::string& message, bool warning) {
    // One message per place is enough: recovery may revisit it.
    if (places_.count({line, column})) return;
    if (!warning && stopped()) return;
    places_.insert({line, column});
    diagnostics.push_back({line, column, message, warning});
    if (!warning) ++errors_;
}

void Source::error(int line, int column, const std::string& message) { add(line, column, message, false); }

void Source::warning(int line, int column, const std::string& message) { add(line, column, message, true); }

const std::string& Source::file_name(int line) const {
    const size_t file = size_t(file_of_line(line));
    return file > 0 && file < files.size() ? files[file] : path;
}

int Source::program_line(int line) const {
    // An included file's statements report the line of the $INCLUDE in the
    // program, which is where a reader of the program finds them.
    for (int guard = 0; file_of_line(line) != 0 && guard < 64; ++guard) {
        const size_t file = size_t(file_of_line(line));
        if (file >= included_at.size()) return line_in_file(line);
        line = included_at[file];
    }
    return line_in_file(line);
}

std::string Source::report() const {
    std::vector<Diagnostic> sorted = diagnostics;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::ostringstream out;
    for (const auto& d : sorted)
        out << file_name(d.line) << ':' << line_in_file(d.line) << ':' << d.column
            << (d.warning ? ": warning: " : ": error: ") << d.message << '\n';
    if (stopped())
        out << path << ": too many errors; stopped after " << ERROR_LIMIT << '\n';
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
