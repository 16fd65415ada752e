// SHELL: one launch procedure behind six members.
//
// On this system the command interpreter is /bin/sh. "Starting a file"
// means: an executable program (by path, or found on PATH) is started
// directly with its parameters split into arguments; an existing document
// or folder, or a URL, is opened with xdg-open; anything else fails that
// attempt. Only the last attempt hands the text to the interpreter.
#include "runtime/system/shell.h"

#include <cstring>

#include "platform/child_process.h"
#include "platform/sleep.h"
#include "runtime/core/console.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/window.h"

int32_t command_interpreter_state = -1;
int32_t program_has_console = 0;
std::atomic<int64_t> last_shell_child{0};

const char* const INTERNAL_COMMANDS[INTERNAL_COMMAND_COUNT] = {
    "ASSOC", "BREAK", "BCDBOOT", "BCDEDIT", "CALL", "CD", "CHDIR", "CLS", "COLOR", "COPY",
    "DATE", "DEFRAG", "DEL", "DIR", "ECHO", "ENDLOCAL", "ERASE", "FOR", "FTYPE", "GOTO",
    "GRAFTABL", "IF", "MD", "MKDIR", "MKLINK", "MOVE", "PATH", "PAUSE", "POPD", "PROMPT",
    "PUSHD", "RD", "REM", "REN", "RENAME", "RMDIR", "SET", "SETLOCAL", "SHIFT", "START",
    "TIME", "TITLE", "TYPE", "VER", "VERIFY", "VOL"};

namespace {

constexpr const char* INTERPRETER = "/bin/sh";

PlatformChild start_arguments(const std::string& path, const std::vector<std::string>& words,
                              bool hidden) {
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return platform_child_start(path.c_str(), argv.data(), nullptr, hidden);
}

// "--": a text beginning with "-" is the command, not options of sh.
PlatformChild start_interpreter(const std::string& text, bool hidden) {
    return start_arguments(INTERPRETER, {"sh", "-c", "--", text}, hidden);
}

bool find_program(const std::string& name, std::string* path) {
    char buffer[4096];
    if (!platform_find_program(name.c_str(), buffer, sizeof buffer)) return false;
    *path = buffer;
    return true;
}

// scheme://... (a scheme of two letters or more, so a drive letter is
// none) or mailto:.
bool is_url(std::string_view s) {
    size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = s[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return false;
    }
    std::string_view rest = s.substr(colon + 1);
    if (rest.substr(0, 2) == "//") return rest.size() > 2;
    return s.substr(0, colon) == "mailto" && !rest.empty();
}

// A file name in double quotes is the name inside them.
std::string unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// Starts file with the desktop's means: 0 when that is not possible.
PlatformChild shell_execute(std::string_view file, std::string_view parameters, bool hidden) {
    std::string name = unquote(file);
    if (name.empty() || name.find('\0') != std::string::npos) return 0;
    std::string path;
    if (find_program(name, &path)) {
        std::vector<std::string> words{name};
        for (std::string& w : shell_parameter_words(parameters)) words.push_back(std::move(w));
        return start_arguments(path, words, hidden);
    }
    if (platform_path_exists(name.c_str()) || is_url(name)) return platform_open_document(name.c_str(), hidden);
    return 0;
}

PlatformChild start_terminal_window() { return platform_terminal_window(INTERPRETER); }

// Waits for the child with shell_running set. When the program is being
// stopped meanwhile (the window was closed), the child is left to run on
// and the program thread parks.
int32_t wait_for_child(PlatformChild child) {
    shell_running = 1;
    int32_t code = 0;
    while (!platform_child_wait(child, 50, &code)) {
        if (stop_requested.load()) {
            platform_child_release(child);
            shell_running = 0;
            stop_program_thread();
        }
    }
    shell_running = 0;
    return code;
}

int64_t finish(PlatformChild child, bool wait) {
    if (wait) return wait_for_child(child);
    last_shell_child = child;
    platform_child_release(child);
    return 0;
}

// The three attempts for a non-empty command.
int64_t launch(std::string_view command, bool hidden, bool wait) {
    if (probe_command_interpreter() == 0) {
        PlatformChild child = start_interpreter(std::string(command), false);
        if (!child) return 1;  // not started: a failure, as the third attempt's
        finish(child, wait);
        return 0;
    }
    PlatformChild child = 0;
    if (!is_internal_command(command)) child = shell_execute(command, {}, hidden);
    if (!child) {
        ShellSplit split = split_shell_command(command);
        if (split.program.empty()) return 0;
        if (!split.parameters.empty() && !is_internal_command(split.program))
            child = shell_execute(split.program, split.parameters, hidden);
        if (!child) {
            std::string text(split.program);
            if (!split.parameters.empty()) text.append(" ").append(split.parameters);
            child = start_interpreter(text, hidden);
            if (!child) return 1;
        }
    }
    return finish(child, wait);
}

// A console program's command, as the C library's command runner runs
// it: -1 when the interpreter could not be started (the system refused the
// process: too large an environment, no processes left).
int64_t run_on_console(const std::string& text) {
    PlatformChild child = start_interpreter(text, false);
    return child ? wait_for_child(child) : -1;
}

int64_t interactive_interpreter() {
    PlatformChild child = program_has_console || platform_has_terminal()
                              ? start_arguments(INTERPRETER, {"sh"}, false)
                              : start_terminal_window();
    return child ? wait_for_child(child) : -1;
}

// The text of a command up to its first zero byte, as a C program sees it.
std::string command_text(const BasicString* command) {
    if (!command || command->length <= 0) return {};
    const char* chars = reinterpret_cast<const char*>(command->chars);
    return std::string(chars, strnlen(chars, size_t(command->length)));
}

// Waits, yielding, until the window has carried out a full-screen request.
void settle_full_screen() {
    while (full_screen_pending() && !stop_requested.load()) platform_sleep_ms(1);
}

// The shown, waiting members leave full screen while the command runs.
int64_t shown_waiting(const BasicString* command, bool given) {
    int32_t previous = full_screen_state();
    int32_t smooth = full_screen_smoothing();
    if (previous) {
        request_full_screen(0, smooth);
        settle_full_screen();
    }
    std::string text = given ? command_text(command) : std::string();
    int64_t result;
    console_before_child();  // the command writes after what was printed, on a terminal of its own
    if (text.empty()) result = interactive_interpreter();
    else if (program_has_console) result = run_on_console(text);
    else result = launch(text, false, true);
    console_after_child();
    if (previous) {
        request_full_screen(previous, smooth);
        settle_full_screen();
    }
    return result;
}

}  // namespace

int32_t probe_command_interpreter() {
    if (command_interpreter_state != -1) return command_interpreter_state;
    PlatformChild child = start_arguments(INTERPRETER, {"sh", "-c", "true"}, true);
    if (child) platform_child_wait(child, -1, nullptr);
    // A start refused while the interpreter is there (an environment too
    // large for any process, say) says nothing about it: asked again later.
    if (!child && platform_path_exists(INTERPRETER)) return 1;
    command_interpreter_state = child ? 1 : 0;
    return command_interpreter_state;
}

int32_t is_internal_command(std::string_view word) {
    char upper[16];
    if (word.empty() || word.size() >= sizeof upper) return 0;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        upper[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    std::string_view u(upper, word.size());
    for (const char* name : INTERNAL_COMMANDS)
        if (u == name) return -1;
    return 0;
}

ShellSplit split_shell_command(std::string_view command) {
    bool quoted = false;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '"') quoted = !quoted;
        else if (command[i] == ' ' && !quoted) return {command.substr(0, i), command.substr(i + 1)};
    }
    return {command, {}};
}

std::vector<std::string> shell_parameter_words(std::string_view parameters) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

int64_t shell_function(const BasicString* command) {
    if (pending_error.load()) return 1;
    return shown_waiting(command, command != nullptr);
}

int64_t shell_function_hidden(const BasicString* command) {
    if (pending_error.load()) return 1;
    std::string text = command_text(command);
    if (text.empty()) {
        raise_error(5);
        return 1;
    }
    return launch(text, true, true);
}

void shell_statement(const BasicString* command, int32_t command_given) {
    if (pending_error.load()) return;
    shown_waiting(command, command_given && command);
}

void shell_statement_hidden(const BasicString* command, int32_t flags) {
    if (pending_error.load()) return;
    if (flags & 1) return shell_statement_hidden_nowait(command, flags);
    std::string text = flags & 2 ? command_text(command) : std::string();
    if (text.empty()) return raise_error(5);
    launch(text, true, true);
}

void shell_statement_nowait(const BasicString* command, int32_t flags) {
    if (pending_error.load()) return;
    if (flags & 1) return shell_statement_hidden_nowait(command, flags);
    std::string text = flags & 2 ? command_text(command) : std::string();
    if (text.empty()) {
        if (PlatformChild child = start_terminal_window()) finish(child, false);
        return;
    }
    launch(text, false, false);
}

void shell_statement_hidden_nowait(const BasicString* command, int32_t flags) {
    if (pending_error.load()) return;
    std::string text = flags & 2 ? command_text(command) : std::string();
    if (text.empty()) return raise_error(5);
    launch(text, true, false);
}
