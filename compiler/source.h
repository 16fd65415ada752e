// Source text and the diagnostics collected while translating it.
#pragma once
#include <string>
#include <vector>

namespace ferixc {

struct Diagnostic {
    int line;
    int column;
    std::string message;
};

struct Source {
    std::string path;  // as given; diagnostics name it
    std::string text;  // the whole file, line ends as found
    std::vector<Diagnostic> diagnostics;

    void error(int line, int column, const std::string& message);
    bool failed() const { return !diagnostics.empty(); }
    // "path:line:column: error: message\n" for each, in source order.
    std::string report() const;
};

// Reads a file; false when it cannot be read.
bool read_source(const std::string& path, Source& source);

}  // namespace ferixc
