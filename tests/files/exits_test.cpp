// Output gathered for a file reaches it however the process ends: by an
// internal error's exit code, or by a request from outside to end.
#include <signal.h>
#include <sys/wait.h>

#include <functional>

#include "files_fixture.h"
#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/files/file_layer.h"

namespace {

using Exits = FilesTest;

constexpr int LINES = 300;

std::string line_text(int i) { return "line " + std::to_string(i) + std::string(40, '.'); }

std::string expected_output() {
    std::string all;
    for (int i = 1; i <= LINES; ++i) all += line_text(i) + "\r\n";
    return all;
}

// Output that stays gathered: well under the 64 KB of the buffer.
void write_lines(const std::string& name) {
    open_as(name, OUTPUT, 1);
    for (int i = 1; i <= LINES; ++i) print_to_file(1, text(line_text(i)), 0, 0, 1);
}

// Waits for the child, killing it after ten seconds; its wait status.
int wait_status(pid_t pid) {
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 10000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        platform_sleep_ms(10);
    }
    return status;
}

TEST_F(Exits, InternalErrorsOfTheFieldListKeepTheOutput) {
    struct Case {
        int code;
        std::function<void()> fault;
    } cases[] = {
        {7701, [] { refresh_fields(-1); }},
        {7702, [] { refresh_fields(5); }},
        {7703, [] { refresh_fields(1); }},  // #1 is the OUTPUT file
        {7704,
         [] {
             open_as("r", RANDOM, 2, 8);
             file_record(file_number_record(2)).bound_strings.push_back(nullptr);
             refresh_fields(2);
         }},
    };
    for (const Case& c : cases) {
        std::string name = "out" + std::to_string(c.code);
        pid_t pid = fork();
        if (pid == 0) {
            write_lines(name);
            c.fault();
            _exit(1);
        }
        int status = wait_status(pid);
        ASSERT_TRUE(WIFEXITED(status)) << c.code;
        EXPECT_EQ(WEXITSTATUS(status), c.code & 255);
        std::string kept = slurp(name);
        EXPECT_EQ(kept.size(), expected_output().size()) << c.code;
        EXPECT_TRUE(kept == expected_output()) << c.code;
    }
}

// A console program that writes the lines, tells the test through a pipe,
// and then runs statements until it is stopped.
std::string program_output;
int ready_pipe = -1;

void waiting_program(void*) {
    enter_main_module();
    write_lines(program_output);
    char ready = 1;
    if (write(ready_pipe, &ready, 1) != 1) _exit(3);
    for (uint32_t line = 1;; ++line) {
        platform_sleep_ms(2);
        if (check_pending.load()) statement_hook(line);
    }
}

const TranslatedProgram WAITING_PROGRAM = {nullptr, waiting_program, nullptr};

TEST_F(Exits, RequestsToEndFromOutsideKeepTheOutput) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        std::string name = folder + "/out" + std::to_string(signal_number);
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(pipe_ends[0]);
            program_output = name;
            ready_pipe = pipe_ends[1];
            char program_name[] = "waiting_program";
            char* argv[] = {program_name, nullptr};
            ferix_console_main(1, argv, &WAITING_PROGRAM);
        }
        close(pipe_ends[1]);
        char ready = 0;
        ASSERT_EQ(read(pipe_ends[0], &ready, 1), 1) << signal_number;
        close(pipe_ends[0]);
        kill(pid, signal_number);
        int status = wait_status(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << signal_number << ": ends as the signal asks, status " << status;
        std::string kept = slurp(name);
        EXPECT_EQ(kept.size(), expected_output().size()) << signal_number;
        EXPECT_TRUE(kept == expected_output()) << signal_number;
    }
}

}  // namespace
