// Files and folders of the host system, for the BASIC file statements.
//
// Failures come back as the error numbers the file tables above this layer
// are written in (PLATFORM_ERROR_*), whatever the host reports. Names are
// zero-terminated byte strings and are passed to the host as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Error numbers of the file layer.
constexpr int32_t PLATFORM_ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t PLATFORM_ERROR_PATH_NOT_FOUND = 3;
constexpr int32_t PLATFORM_ERROR_TOO_MANY_OPEN = 4;
constexpr int32_t PLATFORM_ERROR_ACCESS_DENIED = 5;
constexpr int32_t PLATFORM_ERROR_INVALID_DRIVE = 15;
constexpr int32_t PLATFORM_ERROR_WRITE_PROTECT = 19;
constexpr int32_t PLATFORM_ERROR_NOT_READY = 21;
constexpr int32_t PLATFORM_ERROR_WRITE_FAULT = 29;
constexpr int32_t PLATFORM_ERROR_READ_FAULT = 30;
constexpr int32_t PLATFORM_ERROR_SHARING_VIOLATION = 32;
constexpr int32_t PLATFORM_ERROR_LOCK_VIOLATION = 33;
constexpr int32_t PLATFORM_ERROR_DISK_FULL = 112;
constexpr int32_t PLATFORM_ERROR_INVALID_NAME = 123;
constexpr int32_t PLATFORM_ERROR_OTHER = 31;

// Kinds of failure of the C library's rename and folder calls.
enum class PlatformPathError { none, no_entry, invalid, access, exists, not_empty, other };

// Opening: access bit 0 read, bit 1 write, bit 2 (PLATFORM_ACCESS_APPEND)
// every write goes to the end of the file as it is at that moment (kind 0
// with read access alone opens for reading alone; every other kind for
// both when the host allows it, so that locks of either kind can be taken);
// deny bit 0 others may not read, bit 1 others may not write (honoured
// between every opener of this layer, in this process and in others; of
// two openers that race, one is admitted); kind 0 opens an existing file
// only, 1 to 3 create a missing one, 2 also empties it. Kind 3 asking for
// both falls back to read alone, then write alone, when the host refuses
// both or another opener's deny bits do. On success the handle is 0 or
// more and *access holds the access granted; on failure -1 and *error is
// set.
constexpr uint32_t PLATFORM_ACCESS_APPEND = 4;
int64_t platform_file_open(const char* name, uint32_t* access, uint32_t deny, int32_t kind,
                           int32_t* error);
void platform_file_close(int64_t handle);
// Positioned transfers, each in as few system calls as the host allows
// (devices and pipes, which have no positions, take the bytes in order);
// the count moved, or -1 with *error set.
int64_t platform_file_read(int64_t handle, uint64_t offset, void* buffer, uint64_t count,
                           int32_t* error);
int64_t platform_file_write(int64_t handle, uint64_t offset, const void* data, uint64_t count,
                            int32_t* error);
// A write at the end of a file opened with PLATFORM_ACCESS_APPEND: the
// count moved, or -1 with *error set; *end is the offset after the bytes.
int64_t platform_file_append(int64_t handle, const void* data, uint64_t count, uint64_t* end,
                             int32_t* error);
// The size in bytes, or -1 with *error set.
int64_t platform_file_size(int64_t handle, int32_t* error);
// Byte-range locks, first to last inclusive; last is clamped to
// PLATFORM_FILE_LAST_OFFSET. Never waits: a range another opener holds
// fails with PLATFORM_ERROR_LOCK_VIOLATION. 0 or an error number.
constexpr uint64_t PLATFORM_FILE_LAST_OFFSET = (uint64_t(1) << 62) - 1;
int32_t platform_file_lock(int64_t handle, uint64_t first, uint64_t last);
int32_t platform_file_unlock(int64_t handle, uint64_t first, uint64_t last);
// Whether another opener (another handle of this process or of another)
// holds a lock on a byte of first..last; *lowest is then the first such
// byte.
bool platform_file_range_locked(int64_t handle, uint64_t first, uint64_t last, uint64_t* lowest);
// Identity of the file behind a handle, equal for two handles on one file.
uint64_t platform_file_identity(int64_t handle);

// Watch for other openers: true when the host will tell, from now on,
// before they can change a byte or take a lock, that someone (another
// process or another handle) has begun to open the file (for a handle
// open for writing: anyone; for one open to read alone: anyone for
// writing) or to truncate it. platform_file_unchanged is true until then;
// it costs no system call. Watching again after a change starts a new
// watch. False when the host cannot watch the file now (another opener
// has it open, the file belongs to another user, the file system does not
// support it): the caller must then ask the system itself.
bool platform_file_watch(int64_t handle);
bool platform_file_unchanged(int64_t handle);

// Directory search: the entries of the pattern's folder whose names match
// its last part (* any run, ? one byte), in the host's order. False with
// *error when the folder cannot be read.
struct PlatformDirectoryEntry {
    std::string name;
    bool is_directory;
};
bool platform_find_files(const char* pattern, std::vector<PlatformDirectoryEntry>* entries,
                         int32_t* error);

// 0 or an error number.
int32_t platform_delete_file(const char* name);
// Attributes: false when the name does not exist.
bool platform_file_attributes(const char* name, bool* is_directory, bool* read_only);
// The current directory; false when it cannot be read.
bool platform_current_directory(std::string* path);
// Bytes of free space the caller may use on the file system of path; -1
// when unknown.
int64_t platform_free_space(const char* path);

// Renames or moves a file or folder; never replaces one: an existing new
// name gives PlatformPathError::exists and changes nothing.
PlatformPathError platform_rename(const char* old_name, const char* new_name);
PlatformPathError platform_change_dir(const char* path);
PlatformPathError platform_make_directory(const char* path);
PlatformPathError platform_remove_directory(const char* path);

// Identity of a named file as platform_file_identity gives it; 0 when the
// name does not exist.
uint64_t platform_name_identity(const char* name);
