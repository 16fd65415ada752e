// The process entry and the start-up sequence, in its order.
#include <cstdlib>
#include <cstring>
#include <vector>
#include <memory>

#include "platform/fpu.h"
#include "platform/process.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/traps.h"

// Set here or by set_running_program; the program thread later runs this program's main_module, so
// it must be set before runtime_start_threads.
static const TranslatedProgram* the_program = nullptr;
// Never destroyed: the program thread reads them while the process ends.
static std::string& command_line = *new std::string;

const TranslatedProgram* running_program() { return the_program; }
void set_running_program(const TranslatedProgram* program) { the_program = program; }
const std::string& command_line_text() { return command_line; }

// Scans from the end; a colon is kept and a slash or backslash dropped: "/a/b/x" gives "/a/b",
// "C:x" gives "C:", and "x" or "/x" give an empty string.
std::string program_folder_of(const std::string& path) {
    for (size_t i = path.size(); i-- > 0;) {
        char c = path[i];
        if (c == ':') return path.substr(0, i + 1);
        if (c == '\\' || c == '/') return path.substr(0, i);
    }
    return std::string();
}

// Joins the arguments after the program's own name with single spaces and no quoting; with argc 1
// the text is empty.
std::string command_line_of(int argc, char** argv) {
    std::vector<char> line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line.push_back(' ');
        line.insert(line.end(), argv[i], argv[i] + std::strlen(argv[i]));
    }
    return std::string(line.begin(), line.end());
}

// Empty means the platform's own path is used; set_program_path(nullptr) empties it.
static std::string& program_path_override = *new std::string;
void set_program_path(const char* path) { program_path_override = path ? path : ""; }
const std::string& program_path_given() { return program_path_override; }

// Drops the folder and the last extension: "/usr/bin/game.run" gives "game". A dot at the start
// stays, so ".rc" keeps its name; a path that yields nothing gives "ferix".
std::string program_name() {
    std::string path = program_path_override;
    if (path.empty()) {
        std::vector<char> buffer(65536);
        if (platform_program_path(buffer.data(), buffer.size())) path = buffer.data();
    }
    size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name.empty() ? std::string("ferix") : name;
}

// The buffer is allocated on the first call and never freed; an override that would not fit falls
// back to the platform's path.
static void enter_program_folder() {
    static char* path = new char[65536];
    if (program_path_override.empty() || program_path_override.size() >= 65536)
        platform_program_path(path, 65536);
    else
        std::memcpy(path, program_path_override.c_str(), program_path_override.size() + 1);
    std::string folder = program_folder_of(path);
    // A path without a separator leaves the directory as it was; a path
    // whose only separator is the root keeps the root.
    if (folder.empty() && path[0] == '/') folder.assign(1, '/');
    if (!folder.empty()) platform_change_directory(folder.c_str());
}

// The trailing numbers are the start-up steps. The command line text is stored before
// strings_startup, which makes the string of step 14 from it.
void runtime_startup(int argc, char** argv, const TranslatedProgram* program) {
    the_program = program;
    set_trap_dispatch(program ? program->dispatch_handler : nullptr);
    if (program && program->init_hook) program->init_hook();  // 1
    handle_lists_startup();                                    // 2
    frame_ring_startup();                                      // 3
    init_trap_tables();                                        // 4, 5
    enter_program_folder();                                    // 6
    environment_startup();                                     // 7
    font_metrics_startup();                                    // 8
    image_table_startup();                                     // 9
    machine_startup();                                         // 10
    scan_code_buffer_startup();                                // 11
    memory_startup();                                          // 12
    command_line = command_line_of(argc, argv);                // 14 (text)
    strings_startup();                                         // 13, 14 (strings)
    take_time_base();                                          // 15
    keyboard_startup();                                        // 16
    screen_startup();                                          // 17
}

// Only the first call returns true. Extended precision is what the ext arithmetic of translated
// code assumes, and the fault handler turns a hardware fault into error 11.
bool enter_main_module() {
    static bool entered = false;
    if (entered) return false;
    entered = true;
    platform_fpu_set_extended_precision();
    platform_install_arithmetic_fault_handler(arithmetic_fault_handler);
    return true;
}

// The program, timer and housekeeping threads start first; this thread then runs the window loop,
// and 0 is returned only if that loop returns.
int ferix_main(int argc, char** argv, const TranslatedProgram* program) {
    runtime_startup(argc, argv, program);
    runtime_start_threads();             // 18
    window_run(argc, argv);              // 19 to 21
    return 0;
}
