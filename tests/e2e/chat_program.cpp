// A two-window chat on the runtime for the network's end-to-end test.
//   chat_program host           opens a host on a port the system picks,
//                               writes "port N" on standard output and
//                               waits for one client
//   chat_program client PORT    connects to 127.0.0.1 on PORT
// Then each window takes a line typed with INKEY$ (Enter sends it), shows
// it as "ME: ..." and PUTs it with a line end; lines that arrive by GET
// are shown as "THEM: ...".
#include <cstdio>
#include <string>

#include "runtime/network/network.h"
#include "runtime/network/network_files.h"
#include "runtime/window/input.h"
#include "runtime/window/timing.h"
#include "tests/e2e/program_kit.h"

namespace {

BasicString* text(const std::string& s) { return string_from_bytes(s.data(), int32_t(s.size())); }

void say(const char* format, int value) {
    std::printf(format, value);
    std::fflush(stdout);
}

int32_t open_stream(const std::string& mode, const std::string& argument) {
    if (mode == "client") {
        int32_t n = open_client(text("TCP/IP:" + argument + ":127.0.0.1"));
        statement_end(10);
        print(n ? "CONNECTED" : "NO HOST");
        statement_end(11);
        return n;
    }
    int32_t host = open_host(text("TCP/IP:0"));
    statement_end(20);
    say("port %d\n", network_bound_port(host));
    print("WAITING");
    int32_t n = 0;
    while (!(n = accept_connection(host))) {
        delay(0.01);
        statement_end(21);
    }
    print("CONNECTED");
    statement_end(22);
    return n;
}

void chat(int32_t stream) {
    say("chatting %d\n", stream);
    std::string typed, arrived;
    BasicString* part = string_new(0, 0);
    for (uint32_t line = 100;; ++line) {
        BasicString* key = basic_inkey();
        if (key->length == 1 && key->chars[0] == 13) {
            print("ME: " + typed);
            typed += "\n";
            network_put_bytes(stream, typed.data(), int64_t(typed.size()));
            typed.clear();
        } else if (key->length == 1 && key->chars[0] >= 32) {
            typed += char(key->chars[0]);
        }
        statement_end(line);
        network_get_string(stream, part);
        arrived.append(reinterpret_cast<const char*>(part->chars), size_t(part->length));
        for (size_t end; (end = arrived.find('\n')) != std::string::npos; arrived.erase(0, end + 1))
            print("THEM: " + arrived.substr(0, end));
        statement_end(line);
        delay(0.01);
        statement_end(line);
    }
}

void main_module(void*) {
    start_main_module();
    CommandWords words = command_words();
    int32_t stream = open_stream(words.mode, words.argument);
    if (stream) chat(stream);
    end_program();
}

const TranslatedProgram CHAT_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &CHAT_PROGRAM); }
