// ferix: translates a BASIC program with ferixc, compiles it with the C++
// compiler against the runtime's headers and static libraries, and runs it
// or leaves the executable.
//
//   ferix run [options] program.bas [arguments...]
//   ferix build [options] program.bas -o program
//   ferix --help | --version
//
// A program run this way that RUNs or CHAINs to another .bas has it built
// and run the same way (the runtime calls back through FERIX_RUNNER); a
// build of a program that names such targets as texts builds them too,
// beside it.
//
// Builds are cached under $XDG_CACHE_HOME/ferix (or ~/.cache/ferix), keyed
// by the source, the options and the runtime build, so a second run of an
// unchanged program starts at once. Every tool is started with its
// arguments as a vector, never through a shell.
//
// This is a build tool, not part of the runtime: it links nothing of it,
// and it is the one place outside the platform layer that starts processes.
#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Where the build tree keeps everything; baked in at configure time.
#ifndef FERIX_SOURCE_DIR
#define FERIX_SOURCE_DIR ""
#endif
#ifndef FERIX_RUNTIME_LIBRARY
#define FERIX_RUNTIME_LIBRARY ""
#endif
#ifndef FERIX_PLATFORM_LIBRARY
#define FERIX_PLATFORM_LIBRARY ""
#endif
#ifndef FERIX_FERIXC
#define FERIX_FERIXC ""
#endif
#ifndef FERIX_CXX
#define FERIX_CXX "g++"
#endif
#ifndef FERIX_INSTALL_LIBDIR
#define FERIX_INSTALL_LIBDIR "lib"
#endif
#ifndef FERIX_BUILD_FLAGS
#define FERIX_BUILD_FLAGS ""
#endif
#ifndef FERIX_VERSION
#define FERIX_VERSION "unknown"
#endif

// The system libraries a program links with, each with the file the linker
// needs and the Debian package that has it, to name when it is missing.
struct SystemLibrary {
    const char *flag, *file, *package;
};
constexpr SystemLibrary SYSTEM_LIBRARIES[] = {
    {"-lglut", "libglut.so", "freeglut3-dev"}, {"-lGLU", "libGLU.so", "libglu1-mesa-dev"},
    {"-lGL", "libGL.so", "libgl-dev"},         {"-lX11", "libX11.so", "libx11-dev"},
    {"-lSDL2", "libSDL2.so", "libsdl2-dev"},   {"-lncursesw", "libncursesw.so", "libncurses-dev"},
    {"-pthread", nullptr, nullptr},
};
constexpr const char* COMPILER_PACKAGE = "g++";
constexpr const char* PROGRAM_SYMBOL = "BASIC_PROGRAM";
// About how much C++ each file of a translation holds: a long program's
// files are compiled side by side, and each stays small enough that the
// compiler's cost per line does not grow with the program.
constexpr size_t TRANSLATION_FILE_SIZE = 262144;

// Every option, for --help; whoever adds an option adds its line here.
struct OptionHelp {
    const char *name, *text;
};
constexpr OptionHelp OPTIONS[] = {
    {"--console", "no window: the full text screen in a terminal; in a pipe or file, PRINT as"},
    {"", "text on standard output and INPUT from standard input"},
    {"--terminal", "the same: plays in the terminal it is started from (over SSH too)"},
    {"--raw", "a console program writes code page 437 bytes, not UTF-8 (also FERIX_RAW=1)"},
    {"--scale N", "the window shows the picture N times its size (1 to 8)"},
    {"--resizable", "the window may be resized; the picture keeps its aspect"},
    {"--speed N", "run: at most about N statements a second, as on an old PC"},
    {"-o FILE", "build: where the executable goes"},
    {"-h, --help", "show this help and end"},
    {"--version", "show the version of ferix and end"},
};

void usage() {
    std::fprintf(stderr,
                 "usage: ferix run [--console | --terminal] [--raw] [--scale N] [--resizable] [--speed N] program.bas [arguments...]\n"
                 "       ferix build [--console | --terminal] [--raw] [--scale N] [--resizable] program.bas -o program\n"
                 "       ferix --help\n");
}

void help() {
    std::printf("usage: ferix run [options] program.bas [arguments...]\n"
                "       ferix build [options] program.bas -o program\n"
                "       ferix --help | --version\n\n"
                "Translates a BASIC program with ferixc, compiles it with the C++ compiler against\n"
                "the Ferix runtime, and runs it in its window (run, the arguments going to the\n"
                "program) or leaves the executable (build). Builds are cached under\n"
                "$XDG_CACHE_HOME/ferix (else ~/.cache/ferix): an unchanged program starts at once.\n\n"
                "options:\n");
    for (const OptionHelp& o : OPTIONS) std::printf("  %-14s %s\n", o.name, o.text);
    std::printf("\nenvironment:\n"
                "  FERIXC         the translator to use instead of the one beside ferix\n"
                "  FERIX_CXX      the C++ compiler to use instead of %s\n"
                "  XDG_CACHE_HOME where the cache of builds lives\n",
                FERIX_CXX);
}

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_executable(const std::string& path) { return is_file(path) && access(path.c_str(), X_OK) == 0; }

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> here(4096);
    while (!getcwd(here.data(), here.size())) {
        if (errno != ERANGE) return path;
        here.resize(here.size() * 2);
    }
    return std::string(here.data()) + "/" + path;
}

std::string own_folder() {
    std::vector<char> path(4096);
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    return folder_of(std::string(path.data(), size_t(n)));
}

// The translator, headers and libraries: an installed prefix around this
// executable (bin/, include/ferix/, lib/), else the build tree it was
// configured in.
struct Toolchain {
    std::string ferixc, include, runtime_library, platform_library;
};

bool find_toolchain(Toolchain* t) {
    std::string bin = own_folder();
    std::string prefix = folder_of(bin);
    std::string include = prefix + "/include/ferix";
    if (is_file(include + "/runtime/core/program.h")) {
        t->include = include;
        for (const char* dir : {FERIX_INSTALL_LIBDIR, "lib", "lib64"}) {
            std::string lib = std::string(dir);
            if (lib.empty() || lib[0] != '/') lib = prefix + "/" + lib;
            if (is_file(lib + "/libferix_runtime.a")) {
                t->runtime_library = lib + "/libferix_runtime.a";
                t->platform_library = lib + "/libferix_platform.a";
                break;
            }
        }
    } else {
        t->include = FERIX_SOURCE_DIR;
        t->runtime_library = FERIX_RUNTIME_LIBRARY;
        t->platform_library = FERIX_PLATFORM_LIBRARY;
    }
    if (const char* chosen = std::getenv("FERIXC"); chosen && *chosen)
        t->ferixc = chosen;
    else if (is_executable(bin + "/ferixc"))
        t->ferixc = bin + "/ferixc";
    else
        t->ferixc = FERIX_FERIXC;
    const char* missing = t->include.empty() || !is_file(t->include + "/runtime/core/program.h")
                              ? "the runtime's headers"
                          : !is_file(t->runtime_library) || !is_file(t->platform_library)
                              ? "the runtime's libraries"
                          : !is_executable(t->ferixc) ? "the translator ferixc"
                                                      : nullptr;
    if (missing) std::fprintf(stderr, "ferix: cannot find %s (looked beside %s)\n", missing, bin.c_str());
    return !missing;
}

bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return !in.bad();
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return bool(out);
}

// FNV-1a, 64 bits: enough to tell builds apart, not a defence.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void add(const std::string& bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 1099511628211ull;
        value = (value ^ 0xFF) * 1099511628211ull;  // ends each part
    }
    void add_file_identity(const std::string& path) {
        struct stat st{};
        stat(path.c_str(), &st);
        add(path + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec));
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

std::string cache_root() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ferix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/ferix";
}

bool make_folders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void remove_tree(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& f : files) unlink((folder + "/" + f).c_str());
    rmdir(folder.c_str());
}

// One line on stderr once a build has taken more than about a second, so
// that a wait for the compiler is not taken for a hang; none for a build
// that is quick or cached.
struct BuildNote {
    std::string text;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool shown = false;
    void tick() {
        if (shown || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000)) return;
        std::fprintf(stderr, "%s\n", text.c_str());
        shown = true;
    }
};

// The argument vector exec wants: the strings' pointers and a null.
std::vector<char*> argument_vector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A waited-for child's exit code, or 128 + the signal that ended it.
int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

// Starts a tool with these arguments (no shell) and waits for it: its exit
// code, 128 + the signal that ended it, or 127 when it could not start.
// With capture, its standard output goes there instead.
int run_tool(const std::vector<std::string>& arguments, BuildNote* note = nullptr, std::string* capture = nullptr) {
    std::vector<char*> argv = argument_vector(arguments);
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        if (pipe(out) != 0) return 127;
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    pid_t child;
    int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) close(out[1]);
    if (error != 0) {
        if (capture) close(out[0]);
        else std::fprintf(stderr, "ferix: cannot start %s: %s\n", argv[0], std::strerror(error));
        return 127;
    }
    if (capture) {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0) capture->append(buffer, size_t(n));
            else if (errno != EINTR) break;
        }
        close(out[0]);
    }
    int status = 0;
    for (;;) {
        pid_t r = waitpid(child, &status, note ? WNOHANG : 0);
        if (r == child) break;
        if (r < 0 && errno != EINTR) return 127;
        if (r == 0) {
            note->tick();
            struct timespec pause = {0, 10000000};
            nanosleep(&pause, nullptr);
        }
    }
    return exit_code_of(status);
}

// Runs the commands, at most parallel of them at once, and waits for all
// that started: 0, or the first failing one's exit code (no more start
// after a failure).
int run_tools(const std::vector<std::vector<std::string>>& commands, size_t parallel, BuildNote* note) {
    std::vector<pid_t> running;
    size_t next = 0;
    int result = 0;
    while (next < commands.size() || !running.empty()) {
        while (result == 0 && next < commands.size() && running.size() < parallel) {
            std::vector<char*> argv = argument_vector(commands[next]);
            pid_t child;
            int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
            ++next;
            if (error != 0) {
                std::fprintf(stderr, "ferix: cannot start %s: %s\n", argv[0], std::strerror(error));
                result = 127;
                break;
            }
            running.push_back(child);
        }
        if (result != 0) next = commands.size();
        if (running.empty()) break;
        int status = 0;
        pid_t r = waitpid(-1, &status, WNOHANG);
        if (r < 0 && errno != EINTR) return result ? result : 127;
        if (r <= 0) {
            if (note) note->tick();
            struct timespec pause = {0, 10000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        auto it = std::find(running.begin(), running.end(), r);
        if (it == running.end()) continue;
        running.erase(it);
        int code = exit_code_of(status);
        if (code != 0 && result == 0) result = code;
    }
    return result;
}

// How many compilers run at once: one per processor.
size_t processors() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? size_t(n) : 1;
}

// The C++ compiler: FERIX_CXX, else the one the runtime was built with.
std::string compiler() {
    const char* chosen = std::getenv("FERIX_CXX");
    return chosen && *chosen ? chosen : FERIX_CXX;
}

bool on_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return is_executable(name);
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0;;) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (is_executable((folder.empty() ? "." : folder) + "/" + name)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The compiler and the system libraries are there, or the Debian packages
// that bring the missing ones are named.
bool toolchain_complete(const std::string& cxx) {
    if (!on_path(cxx)) {
        std::fprintf(stderr, "ferix: the C++ compiler %s is missing: install the Debian package %s\n"
                     "  (sudo apt-get install %s)\n", cxx.c_str(), COMPILER_PACKAGE, COMPILER_PACKAGE);
        return false;
    }
    std::string packages;
    for (const SystemLibrary& library : SYSTEM_LIBRARIES) {
        if (!library.file) continue;
        // The compiler prints the file's full path when it finds it, else
        // the bare name.
        std::string found;
        run_tool({cxx, std::string("-print-file-name=") + library.file}, nullptr, &found);
        if (found.find('/') != std::string::npos) continue;
        std::fprintf(stderr, "ferix: %s is missing: it comes with the Debian package %s\n", library.file,
                     library.package);
        packages += std::string(" ") + library.package;
    }
    if (packages.empty()) return true;
    std::fprintf(stderr, "  (sudo apt-get install%s)\n", packages.c_str());
    return false;
}

// A C++ string literal that holds exactly these bytes.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\%03o", c);
        out += escaped;
    }
    return out + "\"";
}

struct Request {
    bool run = false, console = false, raw = false;
    std::string speed;                  // --speed N: statements a second
    std::vector<std::string> passed;    // options a RUN or CHAIN target is run with too
    int scale = 0;           // --scale N: the window at N times the picture
    bool resizable = false;  // --resizable: the user may resize the window
    std::string source, output;        // output: build only
    std::vector<std::string> arguments;  // run only: for the program
};

// Parses the command line; false with a message (or none, for the usage).
bool parse(int argc, char** argv, Request* r) {
    if (argc < 2) return false;
    std::string verb = argv[1];
    if (verb != "run" && verb != "build") return false;
    r->run = verb == "run";
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (r->run && !r->source.empty()) {
            r->arguments.push_back(a);  // everything after the program is its own
        } else if (a == "--console" || a == "--terminal") {
            // One console program: the terminal's full screen when it has
            // one, a text stream otherwise.
            r->console = true;
            r->passed.push_back(a);
        } else if (r->run && (a == "--speed" || a.compare(0, 8, "--speed=") == 0)) {
            std::string n = a == "--speed" ? (i + 1 < argc ? argv[++i] : "") : a.substr(8);
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 12 ||
                std::strtoll(n.c_str(), nullptr, 10) < 1) {
                std::fprintf(stderr, "ferix: --speed needs a number of statements a second, such as 100000\n");
                return false;
            }
            r->speed = n;
        } else if (a == "--raw") {
            r->console = r->raw = true;
            r->passed.push_back(a);
        } else if (a == "--scale") {
            char* end = nullptr;
            long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || end == argv[i + 1] || *end || n < 1 || n > 8) {
                std::fprintf(stderr, "ferix: --scale takes a whole number from 1 to 8\n");
                return false;
            }
            r->scale = int(n);
            r->passed.push_back(a);
            r->passed.push_back(argv[++i]);
        } else if (a == "--resizable") {
            r->resizable = true;
            r->passed.push_back(a);
        } else if (!r->run && a == "-o" && i + 1 < argc) {
            r->output = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "ferix: unknown option %s\n", a.c_str());
            return false;
        } else if (r->source.empty()) {
            r->source = a;
        } else {
            std::fprintf(stderr, "ferix: more than one program: %s\n", a.c_str());
            return false;
        }
    }
    return !r->source.empty() && (r->run || !r->output.empty());
}

// window_options: "scale, resizable" given to the built program, or empty.
std::string entry_source(const Request& r, const std::string& program_path, const std::string& window_options) {
    std::string s = "#include \"runtime/core/program.h\"\n";
    s += "extern const TranslatedProgram " + std::string(PROGRAM_SYMBOL) + ";\n";
    s += "int main(int argc, char** argv) {\n";
    if (!program_path.empty()) s += "    set_program_path(" + literal(program_path) + ");\n";
    if (!window_options.empty()) s += "    set_window_options(" + window_options + ");\n";
    if (r.console) {
        // Its run-time errors name the .bas file.
        size_t slash = r.source.rfind('/');
        s += "    set_program_source(" + literal(slash == std::string::npos ? r.source : r.source.substr(slash + 1)) +
             ");\n";
        if (r.raw && !r.run) s += "    set_console_raw_output();\n";
    }
    s += std::string("    return ") + (r.console ? "ferix_console_main" : "ferix_main") + "(argc, argv, &" +
         PROGRAM_SYMBOL + ");\n}\n";
    return s;
}

// Builds the program into the cache unless it is there; its path in
// *executable. Returns 0 or the exit code to end with.
int cached_build(const Request& r, const Toolchain& t, std::string* executable) {
    std::string source_bytes;
    if (!read_file(r.source, &source_bytes)) {
        std::fprintf(stderr, "ferix: cannot read %s: %s\n", r.source.c_str(), std::strerror(errno));
        return 1;
    }
    // A run makes the .bas file's folder current; a build keeps the rule
    // of the executable's own folder.
    std::string program_path = r.run ? absolute(r.source) : std::string();
    // A run passes the window options and --raw in the environment (one
    // build serves every scale); a build keeps them.
    std::string window_options;
    if (!r.run && (r.scale || r.resizable))
        window_options = std::to_string(r.scale ? r.scale : 1) + ", " + (r.resizable ? "1" : "0");
    std::string main_cpp = entry_source(r, program_path, window_options);

    std::string root = cache_root();
    if (!make_folders(root)) {
        std::fprintf(stderr, "ferix: cannot make the cache folder %s: %s\n", root.c_str(), std::strerror(errno));
        return 1;
    }
    std::string work = root + "/build-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::fprintf(stderr, "ferix: cannot make a folder in %s: %s\n", root.c_str(), std::strerror(errno));
        return 1;
    }
    std::vector<std::string> made = {"program.cpp", "main.cpp", "main.o", "program.o", "program"};
    // A name that starts with "-" must not read as an option.
    std::string source = r.source[0] == '-' ? "./" + r.source : r.source;
    // Translated first, every time (it takes milliseconds): the translation
    // holds the files the program includes, whose changes a key made of
    // the .bas file alone would miss. A long program's comes in several
    // files (program.cpp, program.1.cpp, ...), compiled side by side.
    BuildNote note{"ferix: compiling " + r.source + " ..."};
    int code = run_tool({t.ferixc, "--file-size", std::to_string(TRANSLATION_FILE_SIZE), source, "-o",
                         work + "/program.cpp"},
                        &note);
    std::string translation;
    std::vector<std::string> units = {"program"};
    if (code == 0 && !read_file(work + "/program.cpp", &translation)) code = 1;
    for (size_t k = 1; code == 0; ++k) {
        std::string unit = "program." + std::to_string(k), text;
        if (!read_file(work + "/" + unit + ".cpp", &text)) break;
        units.push_back(unit);
        made.push_back(unit + ".cpp");
        made.push_back(unit + ".o");
        // Without its first line, which names the program's path.
        translation += text.substr(std::min(text.size(), text.find('\n')));
    }
    if (code != 0) {  // its diagnostics are on stderr already
        remove_tree(work, made);
        return code;
    }

    Hash key;
    key.add("ferix build 3");
    key.add(source_bytes);
    // Without its first line, which names the path the program was given by.
    key.add(translation.substr(std::min(translation.size(), translation.find('\n'))));
    key.add(main_cpp);
    key.add(compiler());
    key.add(FERIX_BUILD_FLAGS);
    key.add_file_identity(t.ferixc);
    key.add_file_identity(t.runtime_library);
    key.add_file_identity(t.platform_library);
    key.add_file_identity(t.include + "/runtime/core/program.h");

    std::string entry = root + "/" + key.hex();
    *executable = entry + "/program";
    if (is_executable(*executable)) {
        remove_tree(work, made);
        return 0;
    }
    if (!write_file(work + "/main.cpp", main_cpp)) {
        std::fprintf(stderr, "ferix: cannot write in %s\n", work.c_str());
        remove_tree(work, made);
        return 1;
    }
    const std::string cxx = compiler();
    if (!toolchain_complete(cxx)) {
        remove_tree(work, made);
        return 1;
    }
    // Without two of the costliest passes (global common subexpressions and
    // partial redundancy): they take about a fifth of the compiler's time
    // and leave translated loops as fast.
    std::vector<std::string> options = {"-std=c++20", "-O2", "-fno-gcse", "-fno-tree-pre"};
    std::istringstream flags(FERIX_BUILD_FLAGS);
    for (std::string f; flags >> f;) options.push_back(f);
    std::vector<std::vector<std::string>> compile;
    std::vector<std::string> link = {cxx};
    link.insert(link.end(), options.begin(), options.end());
    units.push_back("main");
    for (const std::string& unit : units) {
        std::vector<std::string> c = {cxx};
        c.insert(c.end(), options.begin(), options.end());
        c.insert(c.end(), {"-I" + t.include, "-c", work + "/" + unit + ".cpp", "-o", work + "/" + unit + ".o"});
        compile.push_back(c);
        link.push_back(work + "/" + unit + ".o");
    }
    link.insert(link.end(), {t.runtime_library, t.platform_library});
    for (const SystemLibrary& library : SYSTEM_LIBRARIES) link.push_back(library.flag);
    link.insert(link.end(), {"-o", work + "/program"});
    if (run_tools(compile, processors(), &note) != 0 || run_tool(link, &note) != 0) {
        std::fprintf(stderr, "ferix: compiling the translation of %s failed\n", r.source.c_str());
        remove_tree(work, made);
        return 1;
    }
    for (const std::string& f : made)
        if (f != "program") unlink((work + "/" + f).c_str());
    // The finished folder takes the entry's name in one step; a build that
    // finished first meanwhile is as good as this one.
    if (rename(work.c_str(), entry.c_str()) != 0) {
        if (is_executable(*executable))
            remove_tree(work, made);
        else  // a damaged entry is in the way: run this build where it is
            *executable = work + "/program";
    }
    return 0;
}

// The programs a BASIC source names in RUN "..." and CHAIN "...": the
// texts after those words, outside strings and comments.
std::vector<std::string> named_targets(const std::string& source) {
    std::vector<std::string> names;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    auto word_at = [&](size_t i, const char* w) {
        size_t n = std::strlen(w);
        if (i + n > source.size()) return false;
        for (size_t k = 0; k < n; ++k)
            if (upper(source[i + k]) != w[k]) return false;
        bool before = i == 0 || !std::isalnum((unsigned char)source[i - 1]);
        bool after = i + n == source.size() || !std::isalnum((unsigned char)source[i + n]);
        return before && after;
    };
    bool in_text = false, in_comment = false;
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        if (c == '\n') in_text = in_comment = false;
        if (in_comment) continue;
        if (c == '"') in_text = !in_text;
        if (in_text) continue;
        if (c == '\'' || word_at(i, "REM")) {
            in_comment = true;
            continue;
        }
        for (const char* w : {"CHAIN", "RUN"}) {
            if (!word_at(i, w)) continue;
            size_t k = i + std::strlen(w);
            while (k < source.size() && (source[k] == ' ' || source[k] == '\t')) ++k;
            if (k >= source.size() || source[k] != '"') continue;
            size_t end = source.find('"', k + 1);
            if (end == std::string::npos || source.find('\n', k + 1) < end) continue;
            names.push_back(source.substr(k + 1, end - k - 1));
        }
    }
    return names;
}

// The .bas file a DOS name stands for, beside the program: ".BAS" added
// without an extension, a drive and folders taken off, found in any case.
std::string target_source(const std::string& folder, std::string name) {
    size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.find('.') == std::string::npos) name += ".BAS";
    std::string exact = folder + "/" + name;
    if (is_file(exact)) return exact;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(dir)) {
            if (strcasecmp(e->d_name, name.c_str()) == 0) {
                std::string found = folder + "/" + e->d_name;
                closedir(dir);
                return found;
            }
        }
        closedir(dir);
    }
    return std::string();
}

int copy_executable(const std::string& from, const std::string& to);

// ferix build of a program that RUNs or CHAINs to others by name: each of
// them (and theirs) is built beside the output, named as its .bas file
// without the extension, which is where the runtime looks for it.
int build_targets(const Request& first, const Toolchain& t) {
    auto identity = [](const std::string& path) {
        char* real = realpath(path.c_str(), nullptr);
        std::string key = real ? real : absolute(path);
        std::free(real);
        return key;
    };
    std::vector<std::string> pending{first.source};
    std::vector<std::string> done{identity(first.source)};
    const std::string out_folder = folder_of(first.output);
    while (!pending.empty()) {
        std::string source = pending.back();
        pending.pop_back();
        std::string bytes;
        if (!read_file(source, &bytes)) continue;
        for (const std::string& name : named_targets(bytes)) {
            std::string target = target_source(folder_of(source), name);
            if (target.empty()) {
                std::fprintf(stderr, "ferix: %s names %s, which is not there: not built\n", source.c_str(), name.c_str());
                continue;
            }
            std::string key = identity(target);
            if (std::find(done.begin(), done.end(), key) != done.end()) continue;
            done.push_back(key);
            Request r = first;
            r.source = target;
            std::string base = target.substr(target.rfind('/') + 1);
            r.output = out_folder + "/" + base.substr(0, base.rfind('.'));
            std::string executable;
            if (int code = cached_build(r, t, &executable)) return code;
            if (int code = copy_executable(executable, r.output)) return code;
            pending.push_back(target);
        }
    }
    return 0;
}

int copy_executable(const std::string& from, const std::string& to) {
    std::string bytes;
    std::string partial = to + ".partial";
    if (!read_file(from, &bytes) || !write_file(partial, bytes) || chmod(partial.c_str(), 0755) != 0 ||
        rename(partial.c_str(), to.c_str()) != 0) {
        std::fprintf(stderr, "ferix: cannot write %s: %s\n", to.c_str(), std::strerror(errno));
        unlink(partial.c_str());
        return 1;
    }
    return 0;
}

// A program is a .bas file (in any case, as DOS names are): a folder or
// another kind of file is refused before anything is built.
bool is_basic_program(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "ferix: %s is a folder, not a BASIC program\n", path.c_str());
        return false;
    }
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".bas") {
        std::fprintf(stderr, "ferix: %s is not a BASIC program: its name must end in .bas\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        // Asked for anywhere before the program, help and the version win.
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                help();
                return 0;
            }
            if (a == "--version") {
                std::printf("ferix %s\n", FERIX_VERSION);
                return 0;
            }
            if (i > 1 && a.size() > 0 && a[0] != '-' && std::string(argv[i - 1]) != "-o") break;
        }
    }
    Request request;
    if (!parse(argc, argv, &request)) {
        usage();
        return 2;
    }
    if (!is_basic_program(request.source)) return 2;
    const char* display = std::getenv("DISPLAY");
    if (request.run && !request.console && (!display || !*display)) {
        std::fprintf(stderr,
                     "ferix: there is no X display for the program's window (DISPLAY is not set).\n"
                     "Run it without a window with: ferix run --console %s\n",
                     request.source.c_str());
        return 1;
    }
    Toolchain toolchain;
    if (!find_toolchain(&toolchain)) return 1;
    std::string executable;
    if (int code = cached_build(request, toolchain, &executable)) return code;
    if (!request.run) {
        if (int code = copy_executable(executable, request.output)) return code;
        return build_targets(request, toolchain);
    }

    // The runtime starts the programs this one RUNs or CHAINs to through
    // this command, with the same options.
    std::vector<char> self(4096);
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n > 0) setenv("FERIX_RUNNER", std::string(self.data(), size_t(n)).c_str(), 1);
    std::string passed;
    for (const std::string& o : request.passed) passed += (passed.empty() ? "" : " ") + o;
    setenv("FERIX_RUNNER_OPTIONS", passed.c_str(), 1);
    if (!request.speed.empty()) setenv("FERIX_SPEED", request.speed.c_str(), 1);

    if (request.scale) setenv("FERIX_SCALE", std::to_string(request.scale).c_str(), 1);
    if (request.resizable) setenv("FERIX_RESIZABLE", "1", 1);
    if (request.raw) setenv("FERIX_RAW", "1", 1);
    std::vector<char*> program_argv{executable.data()};
    for (std::string& a : request.arguments) program_argv.push_back(a.data());
    program_argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(executable.c_str(), program_argv.data());
    std::fprintf(stderr, "ferix: cannot start %s: %s\n", executable.c_str(), std::strerror(errno));
    return 127;
}
