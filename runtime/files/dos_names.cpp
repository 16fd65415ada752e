// DOS names on the host: drive letters, backslashes and any case.
#include "runtime/files/dos_names.h"

#include <vector>

#include "platform/environment.h"
#include "platform/files.h"

namespace {

std::string& started_in = *new std::string;
char drive_letter = 'C';

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool has_drive(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' && upper(name[0]) >= 'A' && upper(name[0]) <= 'Z';
}

std::string join(const std::string& folder, const std::string& part) {
    if (folder.empty()) return part;
    if (folder.back() == '/') return folder + part;
    return folder + "/" + part;
}

bool exists(const std::string& name) {
    bool is_directory = false, read_only = false;
    return platform_file_attributes(name.empty() ? "." : name.c_str(), &is_directory, &read_only);
}

// The entry of folder whose name is part in other capitals, or "".
std::string entry_in_any_case(const std::string& folder, const std::string& part) {
    std::vector<PlatformDirectoryEntry> entries;
    int32_t error = 0;
    if (!platform_find_files(join(folder, "*").c_str(), &entries, &error)) return std::string();
    for (const PlatformDirectoryEntry& e : entries)
        if (same_ignoring_case(e.name, part)) return e.name;
    return std::string();
}

// Whether path lies in folder (or is it).
bool inside(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Where a name on a drive without a backslash after the colon starts: the
// current folder when it lies on that drive, else the drive's folder.
std::string drive_current_folder(char letter) {
    std::string folder = drive_folder(letter), current;
    if (platform_current_directory(&current) && inside(current, folder)) return current;
    return folder;
}

}  // namespace

void remember_program_folder() {
    if (!platform_current_directory(&started_in)) started_in = ".";
}

const std::string& program_folder() {
    if (started_in.empty()) remember_program_folder();
    return started_in;
}

std::string drive_folder(char letter) {
    char variable[] = "FERIX_DRIVE_C";
    variable[sizeof variable - 2] = upper(letter);
    const char* value = platform_get_environment(variable);
    std::string folder = value && *value ? value : program_folder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

char current_drive() { return drive_letter; }
void set_current_drive(char letter) { drive_letter = upper(letter); }

bool dos_host_name(const std::string& name, std::string* host) {
    std::string rest = name;
    for (char& c : rest) {
        if (c == 0) return false;
        if (c == '\\') c = '/';
    }
    // The folder the name starts from ("" is the current one) and the
    // parts after it.
    std::string base;
    if (has_drive(name)) {
        char letter = name[0];
        rest.erase(0, 2);
        if (!rest.empty() && rest[0] == '/') {
            base = drive_folder(letter);
            rest.erase(0, 1);
        } else {
            base = drive_current_folder(letter);
        }
    } else if (!name.empty() && name[0] == '\\') {
        base = drive_folder(drive_letter);
        rest.erase(0, 1);
    } else if (!rest.empty() && rest[0] == '/') {
        base = "/";
        rest.erase(0, 1);
    }
    std::string path = base;
    bool found = true;  // every part so far exists
    size_t at = 0;
    while (at < rest.size()) {
        size_t slash = rest.find('/', at);
        if (slash == std::string::npos) slash = rest.size();
        std::string part = rest.substr(at, slash - at);
        at = slash + 1;
        if (part.empty()) continue;
        std::string exact = join(path, part);
        bool wild = part.find_first_of("*?") != std::string::npos;
        if (found && !wild && part != "." && part != ".." && !exists(exact)) {
            std::string other = entry_in_any_case(path, part);
            if (other.empty()) found = false;
            else exact = join(path, other);
        }
        path = exact;
    }
    // A trailing separator stays: the host then asks for a folder too.
    if (!rest.empty() && rest.back() == '/' && !path.empty() && path.back() != '/') path += '/';
    *host = path;
    return true;
}

bool is_printer_device(const std::string& name) {
    std::string n;
    for (char c : name) n += upper(c);
    return n == "LPT1:" || n == "LPT2:" || n == "LPT3:" || n == "PRN" || n == "PRN:" || n == "LPT1" ||
           n == "LPT2" || n == "LPT3";
}
