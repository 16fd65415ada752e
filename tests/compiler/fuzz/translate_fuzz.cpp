// Fuzz target: the translator takes any bytes without crashing or
// hanging; what it accepts it turns into C++.
#include <cstdint>
#include <string>

#include "compiler/translate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ferixc::Source source;
    source.path = "fuzz.bas";
    source.text.assign(reinterpret_cast<const char*>(data), size);
    std::string cpp;
    bool ok = ferixc::translate(source, "FUZZ_PROGRAM", cpp);
    if (ok == source.failed() || (ok && cpp.find("FUZZ_PROGRAM") == std::string::npos)) __builtin_trap();
    return 0;
}
