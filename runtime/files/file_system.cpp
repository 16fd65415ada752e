// KILL, NAME, CHDIR, MKDIR, RMDIR, FILES and the existence tests.
//
// Names go to the host as written, with backslashes made slashes. The host
// has no short names and tells capitals from small letters, so FILES shows
// names and the current directory as they are.
#include <string>
#include <vector>

#include "platform/files.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"
#include "runtime/screen/text.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/number_text.h"

namespace {

bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

std::string folder_part(const std::string& pattern) {
    size_t slash = pattern.rfind('/');
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// A file this program has open cannot be deleted, as on a system that
// refuses to delete files in use.
bool open_here(const std::string& name) {
    // Matched by the host's identity of the file, not by name text; a name whose identity is 0
    // matches no record.
    uint64_t identity = platform_name_identity(name.c_str());
    if (!identity) return false;
    for (int32_t i = 0, n = file_record_count(); i < n; ++i)
        if (file_record(i).is_open && file_record(i).identity == identity) return true;
    return false;
}

void print_text(const std::string& text, int32_t newline) {
    BasicString* s = string_literal(text.data(), int32_t(text.size()));
    // Without a line end the text goes out as a print item, through start_print_item first.
    if (!newline) start_print_item(s);
    print_string(s, newline);
}

// An entry in its columns: 8.3 names with the extension in columns 9 to 12.
std::string entry_text(const PlatformDirectoryEntry& e) {
    // Fields are 12 columns plus 6 for the directory mark: "README.TXT" becomes "README  .TXT", a
    // name that is not in 8.3 form is padded to 12, and one over 11 characters gets a single blank
    // and breaks the columns.
    std::string name = e.name;
    if (name.size() <= 11) {
        size_t dot = name.find('.');
        // Short form needs a dot at position 1 to 8, at most three characters after it and no
        // second dot; ".profile" and "A.B.C" fail it.
        bool short_form = dot != std::string::npos && dot > 0 && dot <= 8 && name.size() - dot <= 4 &&
                          name.find('.', dot + 1) == std::string::npos;
        if (short_form) {
            std::string extension = name.substr(dot);
            name = name.substr(0, dot);
            name.resize(8, ' ');
            name += extension;
        }
        name.resize(12, ' ');
    } else {
        name += ' ';
    }
    return name + (e.is_directory ? "<DIR> " : "      ");
}

}  // namespace

void kill_files(const BasicString* pattern) {
    if (pending()) return;
    std::string host;
    if (!host_file_name(pattern, &host)) {
        raise_error(53);
        return;
    }
    std::string folder = folder_part(host);
    std::vector<PlatformDirectoryEntry> entries;
    int32_t error = 0;
    bool deleted = false;
    if (platform_find_files(host.c_str(), &entries, &error)) {
        // Directories among the matches are skipped; the first failure stops the loop with its
        // error, and the files already deleted stay deleted.
        for (const PlatformDirectoryEntry& e : entries) {
            if (e.is_directory) continue;
            std::string name = folder + e.name;
            bool is_dir = false, read_only = false;
            // The attribute call's result is not checked: if it fails, read_only stays false and
            // deletion is tried.
            platform_file_attributes(name.c_str(), &is_dir, &read_only);
            // A file open here counts as a sharing violation and a read-only one as access denied,
            // without asking the host to delete it.
            int32_t failure = open_here(name)    ? PLATFORM_ERROR_SHARING_VIOLATION
                              : read_only        ? PLATFORM_ERROR_ACCESS_DENIED
                                                 : platform_delete_file(name.c_str());
            if (failure) {
                // Refusals give 55; any other failure gives 53.
                bool refused = failure == PLATFORM_ERROR_ACCESS_DENIED || failure == PLATFORM_ERROR_WRITE_PROTECT ||
                               failure == PLATFORM_ERROR_SHARING_VIOLATION ||
                               failure == PLATFORM_ERROR_LOCK_VIOLATION;
                raise_error(refused ? 55 : 53);
                return;
            }
            deleted = true;
        }
    }
    // Nothing deleted, whether through no match, a failed search or only directories, is error 53.
    if (!deleted) raise_error(53);
}

void rename_file(const BasicString* old_name, const BasicString* new_name) {
    if (pending()) return;
    std::string from, to;
    // A name that cannot become a host name is error 64, for either side.
    if (!host_file_name(old_name, &from) || !host_file_name(new_name, &to)) {
        raise_error(64);
        return;
    }
    switch (platform_rename(from.c_str(), to.c_str())) {
    case PlatformPathError::none: break;
    case PlatformPathError::no_entry: raise_error(53); break;
    case PlatformPathError::invalid: raise_error(64); break;
    // A new name that exists is never replaced: refused as access is.
    case PlatformPathError::access:
    case PlatformPathError::exists: raise_error(75); break;
    default: raise_error(5); break;
    }
}

void change_directory(const BasicString* path) {
    if (pending()) return;
    std::string host;
    // Any failure, a bad name included, is error 76.
    if (!host_file_name(path, &host) || platform_change_dir(host.c_str()) != PlatformPathError::none)
        raise_error(76);
}

void make_directory(const BasicString* path) {
    if (pending()) return;
    std::string host;
    PlatformPathError e = host_file_name(path, &host) ? platform_make_directory(host.c_str())
                                                      : PlatformPathError::other;
    // An existing entry is 75; anything else, a bad name included, is 76.
    if (e != PlatformPathError::none) raise_error(e == PlatformPathError::exists ? 75 : 76);
}

void remove_directory(const BasicString* path) {
    if (pending()) return;
    std::string host;
    PlatformPathError e = host_file_name(path, &host) ? platform_remove_directory(host.c_str())
                                                      : PlatformPathError::other;
    // Some file systems say "exists" for a folder that is not empty.
    if (e == PlatformPathError::not_empty || e == PlatformPathError::exists) raise_error(75);
    else if (e != PlatformPathError::none) raise_error(76);
}

void list_files(const BasicString* pattern, int32_t given) {
    if (pending()) return;
    std::string host;
    if (given && !host_file_name(pattern, &host)) {
        raise_error(53);
        return;
    }
    if (host.empty() || host.back() == '/') host += '*';
    std::string folder = folder_part(host);
    std::string current;
    if (!platform_current_directory(&current)) {
        raise_error(5);
        return;
    }
    // The current directory prints before the search, so a pattern with no match still shows it
    // before error 53.
    print_text(current, 1);
    std::vector<PlatformDirectoryEntry> entries;
    int32_t error = 0;
    if (!platform_find_files(host.c_str(), &entries, &error) || entries.empty()) {
        raise_error(53);
        return;
    }
    for (const PlatformDirectoryEntry& e : entries) print_text(entry_text(e), 0);
    // Free space is asked of the pattern's folder, or "." when it has none; a negative answer
    // prints as 0.
    int64_t free = platform_free_space(folder.empty() ? "." : folder.c_str());
    if (free < 0) free = 0;
    // An unfinished line of entries is ended first, so the byte count gets its own line.
    if (current_column(0) > 1) print_text(std::string(), 1);
    char digits[NUMBER_TEXT_MAX];
    int32_t length = integer_text(free, digits);
    print_text(std::string(digits, size_t(length)) + " Bytes free", 1);
}

namespace {

// BASIC truth: -1 only when the name exists and is of the kind asked, so file_exists of a
// directory is 0; a pending error or an unusable name gives 0.
int32_t exists_as(const BasicString* name, bool directory) {
    if (pending()) return 0;
    std::string host;
    bool is_directory = false, read_only = false;
    if (!host_file_name(name, &host) || !platform_file_attributes(host.c_str(), &is_directory, &read_only))
        return 0;
    return is_directory == directory ? -1 : 0;
}

}  // namespace

int32_t file_exists(const BasicString* name) { return exists_as(name, false); }
int32_t directory_exists(const BasicString* name) { return exists_as(name, true); }
