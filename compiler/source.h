// Source text and the diagnostics collected while translating it.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ferixc {

// A line number names its file too: the file's index (0 the program, the
// included files after it) above LINE_BITS, the line in that file below.
// Everything that carries a line carries this, so the stages need not know
// about includes; diagnostics and the statement hook take it apart.
constexpr int LINE_BITS = 24;
constexpr int LINE_MASK = (1 << LINE_BITS) - 1;
inline int located_line(int file, int line) { return (file << LINE_BITS) | (line & LINE_MASK); }
inline int file_of_line(int line) { return line >> LINE_BITS; }
inline int line_in_file(int line) { return line & LINE_MASK; }

struct Diagnostic {
    int line;  // located: file and line
    int column;
    std::string message;
    bool warning = false;
};

struct Source {
    // After this many errors the rest of a file is not looked at: a file
    // that is not BASIC at all gets a screenful, not thousands.
    static constexpr int ERROR_LIMIT = 100;

    std::string path;  // as given; diagnostics name it
    std::string text;  // the whole file, line ends as found
    std::vector<Diagnostic> diagnostics;
    // Every file read: [0] is path; the included files follow in the order
    // they were first included, each with the located line of the
    // $INCLUDE that brought it in (0 for the program).
    std::vector<std::string> files;
    std::vector<int> included_at;

    void error(int line, int column, const std::string& message);
    void warning(int line, int column, const std::string& message);
    bool failed() const { return errors_ > 0; }
    // True once ERROR_LIMIT errors are in: the stages stop early.
    bool stopped() const { return errors_ >= ERROR_LIMIT; }
    // "path:line:column: error: message\n" for each, in source order, and a
    // last line when the limit stopped the translation.
    std::string report() const;
    // The file a located line belongs to, as the diagnostics name it.
    const std::string& file_name(int line) const;
    // The line of the program itself that a statement reports to the
    // statement hook: its own, or that of the $INCLUDE it came through.
    int program_line(int line) const;

private:
    int errors_ = 0;
    std::set<std::pair<int, int>> places_;  // (line, column) already reported
    void add(int line, int column, const std::string& message, bool warning);
};

// Reads a file; false when it cannot be read.
bool read_source(const std::string& path, Source& source);

}  // namespace ferixc
