// A fresh temporary folder as the current directory, a fresh string store
// and error state, and no open files, per test.
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <deque>
#include <mutex>
#include <string>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "platform/files.h"
#include "runtime/files/files.h"
#include "runtime/values/basic_string.h"
#include "tests/files/bytes.h"

// Runs body in a child process (another program opening, locking or
// writing what this one holds); its exit status.
inline int in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        pending_error = 0;
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program on the same files: body runs in a child process, and
// the two meet through pipes (tell, hear, send, receive), never by
// sleeping. The child ends with body's result.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<int(OtherProgram&)>& body) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            in_ = down[0];
            out_ = up[1];
            pending_error = 0;
            _exit(body(*this));
        }
        close(down[0]);
        close(up[1]);
        in_ = up[0];
        out_ = down[1];
    }
    ~OtherProgram() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            finish();
        }
        close(in_);
        close(out_);
    }
    bool started() const { return pid_ > 0; }
    // A byte, or a text with its length, to the other side.
    void tell(char what = 1) { send(std::string(1, what)); }
    void send(const std::string& bytes) {
        uint32_t length = uint32_t(bytes.size());
        if (write(out_, &length, 4) != 4 || write(out_, bytes.data(), length) != ssize_t(length)) {}
    }
    // Waits for what the other side tells or sends; "" when it has gone.
    char hear() {
        std::string got = receive();
        return got.empty() ? 0 : got[0];
    }
    std::string receive() {
        uint32_t length = 0;
        if (!read_all(&length, 4)) return "";
        std::string bytes(length, '\0');
        return read_all(bytes.data(), length) ? bytes : "";
    }
    // The child's exit status (-1 when it did not exit by itself).
    int finish() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        finished_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill_now() { kill(pid_, SIGKILL); }

private:
    bool read_all(void* into, size_t count) {
        for (size_t done = 0; done < count;) {
            ssize_t n = read(in_, static_cast<char*>(into) + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool finished_ = false;
};

// Mode, access and lock codes of OPEN.
enum { RANDOM = 1, BINARY = 2, INPUT = 3, OUTPUT = 4, APPEND = 5 };
enum { LOCK_SHARED = 1, LOCK_READ_WRITE = 2, LOCK_READ = 3, LOCK_WRITE = 4 };

inline void open_as(const std::string& name, int32_t mode, int32_t n, int64_t len = -1, int32_t access = 0,
                    int32_t lock = 0) {
    open_file(text(name), mode, access, lock, n, len, len != -1);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool started = false;
        if (!started) {
            started = true;
            memory_startup();
        }
        string_store_reset();
        strings_startup();
        char pattern[] = "/tmp/ferix-files-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        getcwd(previous, sizeof previous);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        clear();
    }
    void TearDown() override {
        clear();
        close_all_files();
        if (chdir(previous) != 0) {}
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0) {}
    }
    void clear() {
        pending_error = 0;
        check_pending = 0;
    }
    // The pending error, cleared for the next statement.
    int32_t error() {
        int32_t e = pending_error.load();
        clear();
        return e;
    }
    // Runs body in a child process as a user whom file permissions bind
    // (uid and gid 65534 when this process is root), in a folder "user"
    // of the test's folder that the user may write to; what body returns.
    std::string as_ordinary_user(const std::function<std::string()>& body) {
        if (chmod(folder.c_str(), 0711) != 0 || mkdir("user", 0777) != 0 || chmod("user", 0777) != 0)
            return "no folder";
        int ends[2];
        if (pipe(ends) != 0) return "no pipe";
        pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            std::string result;
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                result = "cannot become an ordinary user";
            else if (chdir("user") != 0)
                result = "cannot enter the folder";
            else
                result = body();
            if (write(ends[1], result.data(), result.size()) < 0) {}
            _exit(0);
        }
        close(ends[1]);
        std::string result;
        char chunk[256];
        for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) result.append(chunk, size_t(n));
        close(ends[0]);
        waitpid(pid, nullptr, 0);
        return result;
    }
    std::string folder;
    char previous[4096] = {};
};
