// RUN and CHAIN through a hand-over file and a new program in this process.
//
// The hand-over file: "FERIXCHAIN", a 32-bit version, the line to start at,
// the current folder, the screen (mode, text size, the pages with their
// pixels, palette, colours and cursor, the active and visible page) and
// the COMMON values, each a kind byte and its bytes. Numbers are 32-bit
// little-endian words; texts and byte runs carry their length before them.
#include "runtime/system/chain.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/child_process.h"
#include "platform/process.h"
#include "runtime/core/console.h"
#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/files/dos_names.h"
#include "runtime/screen/image.h"
#include "runtime/system/printer.h"
#include "runtime/values/arrays.h"
#include "runtime/values/basic_string.h"

namespace {

// The file's first bytes. chain_startup drops a hand-over whose file does not start with them, and
// reading then begins right after them.
constexpr char MAGIC[] = "FERIXCHAIN";
// chain_restore drops the whole hand-over when this word differs, so any change to the layout
// below should come with a new value here.
constexpr uint32_t VERSION = 1;
// The kind byte that opens each COMMON value. A taker consumes a value only when its kind byte is
// the one it expects.
enum : uint8_t { VALUE_BYTES = 1, VALUE_STRING = 2, VALUE_ARRAY = 3 };

// The program's own arguments, argv[1] onward, which hand_over appends to the new command. It and
// the strings below are made with new and never freed, so they outlive static destruction.
std::vector<std::string>& arguments = *new std::vector<std::string>;
std::string& outgoing = *new std::string;  // COMMON values put for CHAIN
uint32_t outgoing_count = 0;

// What the last program handed over.
std::string& incoming = *new std::string;
// Read position in incoming. It starts after the magic, chain_restore moves it past the header and
// screen, and each common_take_* call moves it past one value.
size_t incoming_at = 0;
// Set only when the file was read and its magic matched. chain_restore clears it when the version,
// folder or COMMON count fails, and from then on every common_take_* leaves its variable alone.
bool handed_over = false;
// Stays 0 unless a hand-over gave a line.
int32_t start_line = 0;

// ---- Writing.

void put32(std::string& out, uint32_t v) {
    // Little-endian, low byte first: 0x01020304 appends the bytes 04 03 02 01.
    for (int k = 0; k < 4; ++k) out += char(v >> (8 * k));
}
void put_run(std::string& out, const void* bytes, size_t count) {
    // A run is its length word followed by its bytes, so an empty run is just the word 0.
    put32(out, uint32_t(count));
    if (count) out.append(static_cast<const char*>(bytes), count);
}

// ---- Reading, each step refusing to go past the end.

struct Reader {
    const std::string& in;
    // A reference, so reading advances the caller's position (incoming_at) directly.
    size_t& at;
    bool ok = true;
    uint32_t u32() {
        // Once a read falls short, ok stays false and later reads return 0 or an empty string.
        // Callers can therefore read a whole group of fields and check ok once.
        if (at + 4 > in.size()) return ok = false, 0;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= uint32_t(uint8_t(in[at + size_t(k)])) << (8 * k);
        at += 4;
        return v;
    }
    uint8_t byte() {
        if (at + 1 > in.size()) return ok = false, 0;
        return uint8_t(in[at++]);
    }
    std::string run() {
        uint32_t n = u32();
        // The length is checked against what remains, so a damaged length word ends the reading
        // instead of running past the end.
        if (!ok || at + n > in.size()) return ok = false, std::string();
        std::string r = in.substr(at, n);
        at += n;
        return r;
    }
};

// ---- The screen.

void save_screen(std::string& out) {
    // Page 0's image index, 0 when there is none. With no page, or when the screen is a user
    // image, a single 0 word is written, which restore_screen and skip_screen read as no screen.
    int32_t first = page_image_index(0);
    if (!first || screen_is_user_image) {
        put32(out, 0);  // nothing to hand over
        return;
    }
    const ImageRecord* p0 = image_at(first);
    put32(out, 1);
    put32(out, p0->mode);
    // A text size is written only for text screens; graphics screens write 0 for both.
    put32(out, p0->is_text ? p0->width : 0);
    put32(out, p0->is_text ? p0->height : 0);
    put32(out, uint32_t(p0->font));
    put32(out, uint32_t(last_active_page));
    int32_t visible = 0;
    // The visible page is the last page whose image is the one on display, or 0 when none is.
    for (int32_t p = 0; p < page_count(); ++p)
        if (page_image_index(p) && page_image_index(p) == display_image_index.load()) visible = p;
    put32(out, uint32_t(visible));
    std::vector<int32_t> pages;
    // Only existing pages are listed, each with its own number, so gaps in the numbering survive
    // the trip.
    for (int32_t p = 0; p < page_count(); ++p)
        if (page_image_index(p)) pages.push_back(p);
    put32(out, uint32_t(pages.size()));
    for (int32_t p : pages) {
        const ImageRecord* image = image_at(page_image_index(p));
        put32(out, uint32_t(p));
        put32(out, image->width);
        put32(out, image->height);
        put32(out, image->bytes_per_pixel);
        put32(out, image->foreground);
        put32(out, image->background);
        put32(out, uint32_t(image->cursor_row));
        put32(out, uint32_t(image->cursor_column));
        // Packed as visible in bits 0-7, start in 8-15 and stop in 16-23. Visible 1, start 6, stop
        // 7 gives 0x070601; restore_screen unpacks in the same order.
        put32(out, uint32_t(image->cursor_visible | image->cursor_start << 8 | image->cursor_stop << 16));
        // Top in the low 16 bits, bottom in the high 16 bits.
        put32(out, uint32_t(uint16_t(image->view_print_top) | uint16_t(image->view_print_bottom) << 16));
        put_run(out, image->pixels, size_t(image->width) * image->height * image->bytes_per_pixel);
        // The whole 256-entry palette, or an empty run when the image has none.
        put_run(out, image->palette, image->palette ? 256 * sizeof(uint32_t) : 0);
    }
}

void restore_screen(Reader& in) {
    // Any flag but 1 means no screen was handed over, and the default screen stays.
    if (in.u32() != 1) return;
    int32_t mode = int32_t(in.u32()), columns = int32_t(in.u32()), rows = int32_t(in.u32()),
            font = int32_t(in.u32()), active = int32_t(in.u32()), visible = int32_t(in.u32());
    uint32_t pages = in.u32();
    if (!in.ok) return;
    // The old text size is staged just before set_screen_mode, so it is in place when mode 0 is
    // set.
    if (mode == 0) {
        pending_text_columns = columns;
        pending_text_rows = rows;
        pending_text_font = font;
    }
    set_screen_mode(mode, 0, 0, 0, 0, 1);
    for (uint32_t k = 0; k < pages && in.ok; ++k) {
        int32_t number = int32_t(in.u32());
        uint32_t width = in.u32(), height = in.u32(), bytes = in.u32(), foreground = in.u32(),
                 background = in.u32(), row = in.u32(), column = in.u32(), cursor = in.u32(),
                 window = in.u32();
        std::string pixels = in.run(), palette = in.run();
        // A page is made only when every field read well; an index of 0 skips the page.
        int32_t index = in.ok ? ensure_page(number) : 0;
        if (!index) continue;
        ImageRecord* image = image_at(index);
        // Pixels are copied only into a page of the same size and depth whose byte count matches
        // the run. Otherwise the page keeps what the new mode gave it.
        if (image->width != width || image->height != height || image->bytes_per_pixel != bytes ||
            pixels.size() != size_t(width) * height * bytes)
            continue;
        std::memcpy(image->pixels, pixels.data(), pixels.size());
        if (image->palette && palette.size() == 256 * sizeof(uint32_t))
            std::memcpy(image->palette, palette.data(), palette.size());
        image->foreground = foreground;
        image->background = background;
        image->cursor_row = int16_t(row);
        image->cursor_column = int16_t(column);
        image->cursor_visible = uint8_t(cursor);
        image->cursor_start = uint8_t(cursor >> 8);
        image->cursor_stop = uint8_t(cursor >> 16);
        image->view_print_top = int16_t(window & 0xFFFF);
        image->view_print_bottom = int16_t(window >> 16);
    }
    pending_error = 0;  // a page the new screen cannot make is left as it is
    if (active != 0 || visible != 0) set_screen_mode(0, 0, active, visible, 0, 4 | 8);
    // Cleared again after the page switch, so nothing from the restoring reaches the program as an
    // error.
    pending_error = 0;
    display_cache_valid = 0;
}

// Moves past the screen section word for word as save_screen wrote it, touching no screen: after
// the flag come six words (mode, columns, rows, font, active, visible), then for each page ten
// words and two runs. This leaves the position at the COMMON count.
void skip_screen(Reader& in) {
    if (in.u32() != 1) return;
    for (int k = 0; k < 6; ++k) in.u32();
    uint32_t pages = in.u32();
    for (uint32_t k = 0; k < pages && in.ok; ++k) {
        for (int w = 0; w < 10; ++w) in.u32();
        in.run();
        in.run();
    }
}

// ---- The hand-over file.

bool is_hand_over_tag(const std::string& line) {
    // 32 characters: the 20-character tag and the 12-character file name, such as chain + three
    // characters + .tmp.
    const size_t total = CHAIN_TAG_LENGTH + CHAIN_FILE_NAME_LENGTH;
    if (line.size() < total) return false;
    const std::string tail = line.substr(line.size() - total);
    // The tag must end the line with only the file name after it. Of that name, only its "chain"
    // start and ".tmp" end are checked.
    return tail.compare(0, CHAIN_TAG_LENGTH, CHAIN_TAG) == 0 &&
           tail.compare(CHAIN_TAG_LENGTH, 5, "chain") == 0 && tail.compare(total - 4, 4, ".tmp") == 0;
}

bool read_whole(const std::string& name, std::string* bytes) {
    uint32_t access = 1;
    int32_t error = 0;
    int64_t handle = platform_file_open(name.c_str(), &access, 0, 0, &error);
    if (handle < 0) return false;
    int64_t size = platform_file_size(handle, &error);
    // The buffer is sized to the file and filled in one read; a size of 0 or a failed size gives
    // an empty buffer and no read.
    bytes->assign(size > 0 ? size_t(size) : 0, '\0');
    int64_t got = size > 0 ? platform_file_read(handle, 0, bytes->data(), uint64_t(size), &error) : 0;
    platform_file_close(handle);
    // True only when the whole file came in. An empty file counts as read, and chain_startup then
    // rejects it for lacking the magic.
    return got == size;
}

// A new hand-over file: chainXXX.tmp in the folder for temporary files,
// under a name nobody uses yet.
std::string write_hand_over(const std::string& bytes) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int local = 0;
    // Mixing the clock with a stack address lets two processes starting at once draw different
    // names.
    uint64_t seed = uint64_t(platform_monotonic_us()) ^ reinterpret_cast<uintptr_t>(&local);
    std::string folder = platform_temporary_folder();
    for (int attempt = 0; attempt < 200; ++attempt) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        std::string name = "chain";
        // Three characters drawn from separate bit fields of the seed, each reduced to one of the
        // 36 letters and digits.
        for (int k = 0; k < 3; ++k) name += letters[(seed >> (20 + 7 * k)) % 36];
        name += ".tmp";
        std::string path = folder + "/" + name;
        int64_t size = 0, modified = 0;
        // A name that already exists is skipped. After 200 taken names the function gives up with
        // an empty name.
        if (platform_file_status(path.c_str(), &size, &modified)) continue;
        uint32_t access = 2;
        int32_t error = 0;
        int64_t handle = platform_file_open(path.c_str(), &access, 3, 2, &error);
        // A failed open ends the search rather than trying another name.
        if (handle < 0) return std::string();
        int64_t written = platform_file_write(handle, 0, bytes.data(), bytes.size(), &error);
        platform_file_close(handle);
        // Only the bare name is returned; the tag carries it, and the reader rebuilds the path
        // from the folder for temporary files.
        if (written == int64_t(bytes.size())) return name;
        // A short write deletes the partial file before reporting failure.
        platform_delete_file(path.c_str());
        return std::string();
    }
    return std::string();
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (upper(a[k]) != upper(b[k])) return false;
    return true;
}

// A DOS program name with ".BAS" when it has no extension.
std::string with_extension(std::string name) {
    // An extension counts only when its dot comes after the last separator: "DIR.X\PROG" gains
    // ".BAS", while "PROG.TXT" is kept.
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".BAS";
    return name;
}

// stem_of("C:\GAMES\PROG.BAS") gives "PROG".
std::string stem_of(const std::string& name) {
    size_t slash = name.find_last_of("\\/:");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The command that runs the program a name stands for, without its
// arguments; empty when there is none.
std::vector<std::string> command_for(const std::string& dos_name) {
    std::string name = with_extension(dos_name);
    if (const char* runner = platform_get_environment("FERIX_RUNNER"); runner && *runner) {
        std::string host;
        // Under the runner, the name is resolved as a DOS name and the host file must exist; a
        // relative host path is then made absolute from the current folder.
        if (!dos_host_name(name, &host) || !platform_path_exists(host.c_str())) return {};
        if (host[0] != '/') {
            std::string here;
            if (platform_current_directory(&here)) host = here + "/" + host;
        }
        std::vector<std::string> command{runner, "run"};
        if (const char* options = platform_get_environment("FERIX_RUNNER_OPTIONS")) {
            std::string all = options, word;
            // The options are split at spaces, and runs of spaces make no empty words; the space
            // appended at the end flushes the last word. "-a  -b" gives "-a" and "-b".
            for (char c : all + " ") {
                if (c != ' ') word += c;
                else if (!word.empty()) command.push_back(word), word.clear();
            }
        }
        command.push_back(host);
        return command;
    }
    // Otherwise the search is for a file beside this executable whose whole name equals the stem,
    // ignoring case. Directories are skipped, and the first match wins.
    char self[4096];
    if (!platform_program_path(self, sizeof self)) return {};
    std::string folder = self, wanted = stem_of(name);
    // The folder keeps its trailing slash; with no slash in the path, rfind's npos plus 1 wraps to
    // 0 and the folder is empty.
    folder = folder.substr(0, folder.rfind('/') + 1);
    std::vector<PlatformDirectoryEntry> entries;
    int32_t error = 0;
    if (!platform_find_files((folder + "*").c_str(), &entries, &error)) return {};
    for (const PlatformDirectoryEntry& e : entries)
        if (!e.is_directory && same_ignoring_case(e.name, wanted)) return {folder + e.name};
    return {};
}

std::string own_program() {
    char self[4096];
    return platform_program_path(self, sizeof self) ? std::string(self) : std::string();
}

// Leaves this program for command, with the hand-over: closes the files,
// hands the printer its pages and starts the other program. Returns when
// it cannot.
void hand_over(std::vector<std::string> command, int32_t line, bool with_common) {
    // This order must match the order of chain_restore's reads: magic, version, line, folder,
    // screen, COMMON count, then the values.
    std::string bytes(MAGIC, sizeof MAGIC - 1);
    put32(bytes, VERSION);
    put32(bytes, uint32_t(line));
    std::string here;
    platform_current_directory(&here);
    put_run(bytes, here.data(), here.size());
    save_screen(bytes);
    // RUN passes with_common false and writes a count of 0. In both cases the values put so far
    // are cleared.
    put32(bytes, with_common ? outgoing_count : 0);
    if (with_common) bytes += outgoing;
    outgoing.clear();
    outgoing_count = 0;
    std::string file = write_hand_over(bytes);
    if (file.empty()) return raise_error(75);  // Path/File access error
    for (const std::string& a : arguments) command.push_back(a);
    // The tag and file name go last, after the kept arguments, which is where chain_startup looks
    // for them.
    command.push_back(std::string(CHAIN_TAG) + file);
    // Files are closed and printer pages sent first, because on success platform_replace_process
    // does not return.
    close_all_files();
    printer_send_pending();
    std::vector<const char*> argv;
    for (const std::string& c : command) argv.push_back(c.c_str());
    argv.push_back(nullptr);
    platform_replace_process(argv[0], argv.data());
    // Reaching this point means the new program did not start, so the file is deleted and error 53
    // is raised.
    platform_delete_file((platform_temporary_folder() + "/" + file).c_str());
    raise_error(53);
}

}  // namespace

void chain_startup(int argc, char** argv, std::string* command_line) {
    arguments.clear();
    // argv[0] is left out of the kept arguments.
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    if (!is_hand_over_tag(*command_line)) return;
    const size_t total = CHAIN_TAG_LENGTH + CHAIN_FILE_NAME_LENGTH;
    // The file name is the line's last 12 characters. The tag and name are cut off, along with one
    // space before them, so COMMAND$ reads as if no tag had been there.
    std::string file = command_line->substr(command_line->size() - CHAIN_FILE_NAME_LENGTH);
    command_line->erase(command_line->size() - total);
    if (!command_line->empty() && command_line->back() == ' ') command_line->pop_back();
    // The last argument is the tag itself, which hand_over passed as a single argument. It is
    // dropped so that a later RUN or CHAIN does not pass it on again.
    if (!arguments.empty()) arguments.pop_back();
    std::string path = platform_temporary_folder() + "/" + file;
    std::string bytes;
    bool read = read_whole(path, &bytes);
    // The file is deleted whether or not it could be read.
    platform_delete_file(path.c_str());
    if (!read || bytes.compare(0, sizeof MAGIC - 1, MAGIC) != 0) return;
    // Nothing is parsed here; chain_restore reads the rest after the default screen exists.
    incoming = bytes;
    incoming_at = sizeof MAGIC - 1;
    handed_over = true;
}

void chain_restore() {
    if (!handed_over) return;
    Reader in{incoming, incoming_at};
    if (in.u32() != VERSION) return (void)(handed_over = false);
    start_line = int32_t(in.u32());
    std::string folder = in.run();
    if (!in.ok) return (void)(handed_over = false);
    // The folder is changed before the screen is restored, so the new program starts where the
    // last one was.
    if (!folder.empty()) platform_change_directory(folder.c_str());
    // A console program's screen is its standard output: nothing to restore.
    if (console_program.load()) skip_screen(in);
    else restore_screen(in);
    uint32_t count = in.u32();
    // A count of 0 ends the hand-over. Otherwise the position now rests on the first COMMON value.
    if (!in.ok || count == 0) handed_over = false;
}

int32_t chain_start_line() { return start_line; }

namespace {

// The next COMMON value when it is of this kind; false (and nothing more
// taken) otherwise.
bool next_value(uint8_t kind) {
    // On a mismatch the kind byte is left unconsumed, so the value stays for nothing else to take.
    if (!handed_over || incoming_at >= incoming.size() || uint8_t(incoming[incoming_at]) != kind) return false;
    ++incoming_at;
    return true;
}

}  // namespace

void common_take_bytes(void* data, int32_t size) {
    // Restoring the mark puts the position back before the kind byte, so a size mismatch leaves
    // the stream exactly as it was.
    size_t mark = incoming_at;
    if (!next_value(VALUE_BYTES)) return;
    Reader in{incoming, incoming_at};
    std::string bytes = in.run();
    if (!in.ok || bytes.size() != size_t(size)) {
        incoming_at = mark;
        return;
    }
    std::memcpy(data, bytes.data(), bytes.size());
}

void common_take_string(BasicString* s) {
    if (!next_value(VALUE_STRING)) return;
    Reader in{incoming, incoming_at};
    std::string text = in.run();
    if (in.ok) string_assign(s, string_from_bytes(text.data(), int32_t(text.size())));
}

void common_take_array(ArrayDescriptor* a, int32_t element_size, bool strings) {
    size_t mark = incoming_at;
    if (!next_value(VALUE_ARRAY)) return;
    Reader in{incoming, incoming_at};
    // Bounds are kept as lower and upper pairs for array_allocate: lower 1 with count 10 gives 1
    // and 10.
    int32_t dimensions = int32_t(in.u32());
    std::vector<int32_t> bounds;
    int64_t total = 1;
    // At most ARRAY_MAX_DIMENSIONS pairs are read, and the dimension count must then equal the
    // variable's.
    for (int32_t d = 0; d < dimensions && in.ok && d < ARRAY_MAX_DIMENSIONS; ++d) {
        int32_t lower = int32_t(in.u32()), count = int32_t(in.u32());
        bounds.push_back(lower);
        bounds.push_back(lower + count - 1);
        total *= count;
    }
    int32_t size = int32_t(in.u32());
    bool were_strings = in.byte() != 0;
    // On any mismatch in dimensions, element size, string kind or a negative total, the position
    // returns to before the kind byte.
    if (!in.ok || dimensions != a->dimensions || size != element_size || were_strings != strings || total < 0) {
        incoming_at = mark;
        return;
    }
    // An array sent with no elements is consumed and leaves the variable as it is.
    if (total == 0) return;
    // The variable is re-dimensioned to the sender's bounds before the elements are copied in.
    array_allocate(a, bounds.data(), dimensions, element_size, strings, ARRAY_REDIM);
    if (a->count == 0) return;
    for (int64_t k = 0; k < total && in.ok; ++k) {
        if (strings) {
            std::string text = in.run();
            BasicString* slot = static_cast<BasicString**>(a->data)[k];
            if (in.ok) string_assign(slot, string_from_bytes(text.data(), int32_t(text.size())));
        } else {
            std::string bytes = in.run();
            // An element whose run is not exactly element_size bytes is skipped, and that element
            // keeps its value.
            if (in.ok && bytes.size() == size_t(element_size))
                std::memcpy(static_cast<char*>(a->data) + k * element_size, bytes.data(), bytes.size());
        }
    }
}

void common_put_bytes(const void* data, int32_t size) {
    outgoing += char(VALUE_BYTES);
    put_run(outgoing, data, size_t(size));
    ++outgoing_count;
}

void common_put_string(const BasicString* s) {
    outgoing += char(VALUE_STRING);
    put_run(outgoing, s->chars, size_t(s->length));
    ++outgoing_count;
}

void common_put_array(const ArrayDescriptor* a, bool strings) {
    outgoing += char(VALUE_ARRAY);
    // An array with no elements is written with 0 dimensions and a total of 0, so no elements
    // follow.
    int32_t dimensions = a->count ? a->dimensions : 0;
    put32(outgoing, uint32_t(dimensions));
    int64_t total = dimensions ? 1 : 0;
    for (int32_t d = 0; d < dimensions; ++d) {
        ArrayDimension dim = array_dimension(a, d);
        put32(outgoing, uint32_t(dim.lower_bound));
        put32(outgoing, uint32_t(dim.count));
        total *= dim.count;
    }
    put32(outgoing, uint32_t(a->element_size));
    outgoing += char(strings ? 1 : 0);
    // Elements go in storage order, which is the order common_take_array fills them.
    for (int64_t k = 0; k < total; ++k) {
        if (strings) {
            const BasicString* slot = static_cast<BasicString* const*>(a->data)[k];
            put_run(outgoing, slot->chars, size_t(slot->length));
        } else {
            put_run(outgoing, static_cast<const char*>(a->data) + k * a->element_size, size_t(a->element_size));
        }
    }
    ++outgoing_count;
}

void chain_program(const BasicString* name) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    std::vector<std::string> command =
        command_for(std::string(reinterpret_cast<const char*>(name->chars), size_t(name->length)));
    // The values put for this CHAIN are dropped, so the next CHAIN starts with none.
    if (command.empty()) {
        outgoing.clear();
        outgoing_count = 0;
        return raise_error(53);
    }
    hand_over(command, 0, true);
}

void run_program(const BasicString* name, int32_t line, int32_t flags) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    std::vector<std::string> command;
    if (name) {
        command = command_for(std::string(reinterpret_cast<const char*>(name->chars), size_t(name->length)));
    } else {
        // RUN without a name restarts this same executable.
        std::string self = own_program();
        if (!self.empty()) command.push_back(self);
    }
    if (command.empty()) return raise_error(53);
    // The line is used only when flags bit 0 is set; otherwise 0 means start from the beginning.
    hand_over(command, (flags & 1) ? line : 0, false);
}
