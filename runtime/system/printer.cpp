// The printer: LPRINT output into a file, or into a spool that goes to the
// system printer page by page.
#include "runtime/system/printer.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/image_operations.h"
#include "runtime/values/basic_string.h"

namespace {

enum class Target { unchosen, file, spool, broken };

// Chosen and opened by the program thread at its first output; the
// housekeeping thread reads the spool through its own handle.
std::atomic<Target> target{Target::unchosen};
std::string& target_path = *new std::string;
int64_t handle = -1;
int64_t column = 1;

// When a spool job is sent: ten seconds after the last output.
constexpr int64_t PAGE_QUIET_MS = 10000;
std::atomic<int64_t> last_output_ms{0};
std::atomic<int64_t> spool_reader{-1};

// The housekeeping side: bytes of the spool sent so far, the job in
// flight and its file. The flag keeps the exit's last send and a pass
// apart.
std::atomic_flag sending = ATOMIC_FLAG_INIT;
uint64_t sent = 0;
int64_t seen_size = 0;
int64_t seen_at_ms = 0;
PlatformChild job = 0;
std::string& job_file = *new std::string;
uint32_t pass = 0;

bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

std::string absolute(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    std::string here;
    if (!platform_current_directory(&here)) return name;
    return here + "/" + name;
}

int64_t open_for_output(const std::string& name) {
    uint32_t access = 2;
    int32_t error = 0;
    return platform_file_open(name.c_str(), &access, 0, 1, &error);
}

bool choose() {
    Target t = target.load();
    if (t == Target::file || t == Target::spool) return true;
    if (t == Target::broken) return false;
    const char* named = platform_get_environment("FERIX_PRINTER");
    Target chosen = Target::file;
    if (named && *named) {
        target_path = absolute(named);
    } else if (platform_printer_configured()) {
        target_path = platform_temporary_file("ferix-printer");
        chosen = Target::spool;
    } else {
        target_path = absolute("printer.txt");
    }
    handle = target_path.empty() ? -1 : open_for_output(target_path);
    if (handle < 0) {
        target = Target::broken;
        return false;
    }
    if (chosen == Target::spool) {
        uint32_t access = 1;
        int32_t error = 0;
        spool_reader = platform_file_open(target_path.c_str(), &access, 0, 0, &error);
    }
    target = chosen;
    return true;
}

// Appends the bytes; error 25 (Device fault) when the printer takes none.
void emit(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!choose()) {
        raise_error(25);
        return;
    }
    int32_t error = 0;
    int64_t size = platform_file_size(handle, &error);
    int64_t n = size < 0 ? -1 : platform_file_write(handle, uint64_t(size), bytes.data(), bytes.size(), &error);
    last_output_ms = clock_ms();
    if (n != int64_t(bytes.size())) raise_error(25);
}

void put_byte(std::string& out, uint8_t c) {
    if (c == 13) {
        column = 1;
    } else if (c != 10) {
        if (printer_width != 255 && column > printer_width) {
            out += "\r\n";
            column = 1;
        }
        ++column;
    }
    out += char(c);
}

// Sends spool bytes from sent to size as one job.
void send_job(int64_t size) {
    int64_t reader = spool_reader.load();
    if (reader < 0 || size <= int64_t(sent)) return;
    std::string name = platform_temporary_file("ferix-print-job");
    if (name.empty()) return;
    uint32_t access = 2;
    int32_t error = 0;
    int64_t out = platform_file_open(name.c_str(), &access, 0, 2, &error);
    if (out < 0) return;
    std::vector<uint8_t> buffer(65536);
    uint64_t at = sent, written = 0;
    while (at < uint64_t(size)) {
        uint64_t want = std::min<uint64_t>(buffer.size(), uint64_t(size) - at);
        int64_t got = platform_file_read(reader, at, buffer.data(), want, &error);
        if (got <= 0) break;
        platform_file_write(out, written, buffer.data(), uint64_t(got), &error);
        at += uint64_t(got);
        written += uint64_t(got);
    }
    platform_file_close(out);
    sent = at;
    job = platform_printer_send(name.c_str());
    job_file = name;
    if (!job) {
        platform_delete_file(name.c_str());
        job_file.clear();
    }
}

// The job in flight, waited for up to ms; true once there is none.
bool finish_job(int32_t ms) {
    if (!job) return true;
    int32_t code = 0;
    if (!platform_child_wait(job, ms, &code)) return false;
    job = 0;
    platform_delete_file(job_file.c_str());
    job_file.clear();
    return true;
}

}  // namespace

void printer_print(const BasicString* text, int32_t space, int32_t zone, int32_t line) {
    if (pending()) return;
    std::string out;
    // An item that would run past the width starts a new line unless it
    // starts one already; only an item longer than a line is broken.
    if (printer_width != 255 && column > 1 && column + text->length - 1 > printer_width) {
        out += "\r\n";
        column = 1;
    }
    for (int32_t i = 0; i < text->length; ++i) put_byte(out, text->chars[i]);
    if (space) put_byte(out, ' ');
    if (zone) {
        // To the start of the next zone (columns 1, 15, 29, ...).
        int64_t r14 = column % 14, pad = r14 ? 15 - r14 : 1;
        if (printer_width != 255 && column + pad > printer_width + 1) {
            out += "\r\n";
            column = 1;
        } else {
            while (pad-- > 0) put_byte(out, ' ');
        }
    }
    if (line) {
        out += "\r\n";
        column = 1;
    }
    emit(out);
}

void printer_tab(int32_t to) {
    if (pending()) return;
    // A column past the line's width counts from its start again.
    int64_t target = to < 1 ? 1 : to;
    if (printer_width != 255 && target > printer_width) target = (target - 1) % printer_width + 1;
    std::string out;
    if (column > target) {
        out += "\r\n";
        column = 1;
    }
    while (column < target) put_byte(out, ' ');
    emit(out);
}

void printer_spaces(int32_t count) {
    if (pending()) return;
    // Under a width the count is taken modulo it.
    if (printer_width != 255 && count > 0) count %= printer_width;
    std::string out;
    for (int32_t i = 0; i < count; ++i) put_byte(out, ' ');
    emit(out);
}

int32_t printer_position(int32_t) { return int32_t(column); }

std::string printer_file() {
    if (!choose()) return std::string();
    return target_path;
}

void printer_housekeeping() {
    if (target.load() != Target::spool) return;
    if (sending.test_and_set()) return;
    if (finish_job(0) && (++pass & 63) == 0) {
        int32_t error = 0;
        int64_t size = platform_file_size(spool_reader.load(), &error);
        int64_t now = clock_ms();
        if (size != seen_size) {
            seen_size = size;
            seen_at_ms = now;
        }
        int64_t quiet_since = std::max(seen_at_ms, last_output_ms.load());
        if (size > int64_t(sent) && now - quiet_since >= PAGE_QUIET_MS) send_job(size);
    }
    sending.clear();
}

void printer_send_pending() {
    if (target.load() != Target::spool) return;
    while (sending.test_and_set()) {
    }
    finish_job(5000);
    int32_t error = 0;
    int64_t size = platform_file_size(spool_reader.load(), &error);
    if (size > int64_t(sent)) {
        send_job(size);
        finish_job(5000);
    }
    platform_delete_file(target_path.c_str());
    sending.clear();
}

void printer_reset() {
    if (handle >= 0) platform_file_close(handle);
    if (spool_reader.load() >= 0) platform_file_close(spool_reader.load());
    handle = -1;
    spool_reader = -1;
    target = Target::unchosen;
    target_path.clear();
    column = 1;
    printer_width = 80;
    sent = 0;
    seen_size = 0;
    job = 0;
}
