// The seeded random driver of the values, files and network targets:
// inputs mostly of format and number characters.
#include "tests/values/fuzz/random_driver.h"

int main(int argc, char** argv) {
    return run_random_driver(argc, argv, {"#.,+-^*$!&\\_ 0123456789EeDdHhOo:x", 0, 200, 13, 4, 256, 30});
}
