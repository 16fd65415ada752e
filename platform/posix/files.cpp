// Files and folders over POSIX.
//
// Sharing (deny) modes have no POSIX counterpart, so they are kept with
// open-file-description locks on marker bytes above every offset a program
// can lock: each opener holds a shared lock on the marker of each access it
// has and of each denial it makes, and asks the kernel whether any other
// opener holds the marker that would conflict. Those locks belong to the
// open file description, so they work between handles of one process as
// between processes, and vanish when the handle closes or the process dies.
// Openers take their markers and look at the others' one at a time, under
// an exclusive flock of the file held for those few calls: of two openers
// that race, the second sees the first's markers.
//
// The watch for other openers is a lease: a read lease on a handle open to
// read alone, a write lease on one open for writing. The kernel signals
// its holder when anyone opens the file for writing (or at all, for a
// write lease) or truncates it, and holds that opener back until the
// lease is let go. The signal handler lets it go at once and marks the
// handle changed, so the opener is held only for the moment the handler
// takes.
#include "platform/files.h"

#include <dirent.h>
#include <sys/file.h>
#include <time.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Watch states by descriptor: 0 none, 1 watched, 2 changed, 3 never (the
// host refuses leases on this file).
constexpr int WATCH_LIMIT = 4096;
std::atomic<uint8_t> watch_state[WATCH_LIMIT];

int watch_signal() { return SIGRTMIN + 5; }

// Handles open to read alone lock through a second descriptor open for
// both, made at their first lock (its number + 1; -1 when it cannot be
// had), so that their locks keep other lockers out as every lock does.
int lock_descriptors[WATCH_LIMIT];

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer runs a signal handler only when its thread comes to a
// call it intercepts, so a lease break could wait out the kernel's whole
// lease-break time: no leases are taken, and every check asks the system.
constexpr bool LEASES = false;
#else
constexpr bool LEASES = true;
#endif

// The file each lease is on, and the highest descriptor that has held one.
uint64_t watch_identity[WATCH_LIMIT];
int highest_watched = -1;

uint64_t identity_of(const struct stat& st) { return (uint64_t(st.st_dev) << 40) ^ uint64_t(st.st_ino); }

// Lets go of this process's own leases on a file before it opens the file
// again: the open would otherwise wait for the signal its own lease sends.
void release_own_leases(uint64_t identity) {
    for (int fd = 0; fd <= highest_watched; ++fd) {
        if (watch_identity[fd] != identity || watch_state[fd].load(std::memory_order_acquire) != 1) continue;
        watch_state[fd].store(2, std::memory_order_release);
        fcntl(fd, F_SETLEASE, F_UNLCK);
    }
}

int lock_descriptor(int fd) {
    if (fd < 0 || fd >= WATCH_LIMIT) return fd;
    if (lock_descriptors[fd] == 0) {
        lock_descriptors[fd] = -1;
        struct stat st;
        if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY && fstat(fd, &st) == 0) {
            release_own_leases(identity_of(st));
            char path[48];
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
            int both = open(path, O_RDWR | O_CLOEXEC);
            if (both >= 0) lock_descriptors[fd] = both + 1;
        }
    }
    return lock_descriptors[fd] > 0 ? lock_descriptors[fd] - 1 : fd;
}

void on_lease_break(int, siginfo_t* info, void*) {
    int saved = errno;
    int fd = info->si_fd;
    if (fd >= 0 && fd < WATCH_LIMIT) {
        watch_state[fd].store(2, std::memory_order_release);
        fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    errno = saved;
}

bool watch_handler_installed() {
    static const bool installed = [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = on_lease_break;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        return sigaction(watch_signal(), &action, nullptr) == 0;
    }();
    return installed;
}

constexpr off_t MARKER_BASE = off_t(1) << 62;
constexpr off_t MARK_HAS_READ = MARKER_BASE + 1;
constexpr off_t MARK_HAS_WRITE = MARKER_BASE + 2;
constexpr off_t MARK_DENY_READ = MARKER_BASE + 3;
constexpr off_t MARK_DENY_WRITE = MARKER_BASE + 4;

bool folder_of_exists(const char* name) {
    const char* slash = std::strrchr(name, '/');
    std::string folder = slash ? std::string(name, size_t(slash - name) + 1) : std::string(".");
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t map_errno(int e, const char* name, bool writing) {
    switch (e) {
    case ENOENT:
        return name && folder_of_exists(name) ? PLATFORM_ERROR_FILE_NOT_FOUND
                                              : PLATFORM_ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return PLATFORM_ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return PLATFORM_ERROR_TOO_MANY_OPEN;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return PLATFORM_ERROR_ACCESS_DENIED;
    case EROFS:
        return PLATFORM_ERROR_WRITE_PROTECT;
    case ENXIO:
    case ENODEV:
        return PLATFORM_ERROR_NOT_READY;
    case EIO:
        return writing ? PLATFORM_ERROR_WRITE_FAULT : PLATFORM_ERROR_READ_FAULT;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return PLATFORM_ERROR_DISK_FULL;
    case EAGAIN:
        return PLATFORM_ERROR_LOCK_VIOLATION;
    default:
        return PLATFORM_ERROR_OTHER;
    }
}

bool set_lock(int fd, short type, off_t start, off_t length) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// The first lock another opener holds on first..first + length - 1 that
// a lock of the given type would meet; false when there is none.
bool other_lock(int fd, short type, off_t first, off_t length, struct flock* found) {
    std::memset(found, 0, sizeof *found);
    found->l_type = type;
    found->l_whence = SEEK_SET;
    found->l_start = first;
    found->l_len = length;
    if (fcntl(fd, F_OFD_GETLK, found) != 0) return false;
    return found->l_type != F_UNLCK;
}

// Whether another opener holds a lock on the marker byte.
bool held_by_other(int fd, off_t at) {
    struct flock found;
    return other_lock(fd, F_WRLCK, at, 1, &found);
}

void drop_markers(int fd) { set_lock(fd, F_UNLCK, MARK_HAS_READ, 4); }

// Takes this opener's markers and checks the others'. False on a conflict.
bool take_markers(int fd, uint32_t access, uint32_t deny) {
    if ((access & 1) && !set_lock(fd, F_RDLCK, MARK_HAS_READ, 1)) return false;
    if ((access & 2) && !set_lock(fd, F_RDLCK, MARK_HAS_WRITE, 1)) return false;
    if ((deny & 1) && !set_lock(fd, F_RDLCK, MARK_DENY_READ, 1)) return false;
    if ((deny & 2) && !set_lock(fd, F_RDLCK, MARK_DENY_WRITE, 1)) return false;
    if ((access & 1) && held_by_other(fd, MARK_DENY_READ)) return false;
    if ((access & 2) && held_by_other(fd, MARK_DENY_WRITE)) return false;
    if ((deny & 1) && held_by_other(fd, MARK_HAS_READ)) return false;
    if ((deny & 2) && held_by_other(fd, MARK_HAS_WRITE)) return false;
    return true;
}

// The exclusive flock that makes admissions one at a time. It is held
// only for a few calls, so a wait for it is short; a file that something
// else keeps flocked is admitted without it after half a second.
void enter_admission(int fd) {
    for (int tries = 0; tries < 500; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

// The markers of an opener that asks for *access (narrowed, when
// may_narrow, to read alone and then write alone when another opener's
// denial refuses both). False when it is refused.
bool admit_sharing(int fd, uint32_t* access, uint32_t deny, bool may_narrow) {
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) return true;  // cannot hold shared locks
    enter_admission(fd);
    bool admitted = take_markers(fd, *access, deny);
    if (!admitted && may_narrow && *access == 3) {
        for (uint32_t narrower : {1u, 2u}) {
            drop_markers(fd);
            if ((admitted = take_markers(fd, narrower, deny))) {
                *access = narrower;
                break;
            }
        }
    }
    flock(fd, LOCK_UN);
    return admitted;
}

int open_with(const char* name, int mode, int32_t kind) {
    int flags = mode | O_CLOEXEC | O_NOCTTY | (kind > 0 ? O_CREAT : 0);
    int fd;
    do fd = open(name, flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Star and question mark, nothing else: brackets and backslashes are
// ordinary bytes in a pattern.
bool matches(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

PlatformPathError path_error(int e) {
    switch (e) {
    case 0: return PlatformPathError::none;
    case ENOENT: return PlatformPathError::no_entry;
    case EINVAL: return PlatformPathError::invalid;
    case EACCES: return PlatformPathError::access;
    case EEXIST: return PlatformPathError::exists;
    case ENOTEMPTY: return PlatformPathError::not_empty;
    default: return PlatformPathError::other;
    }
}

// Moves count bytes in pieces of at most 1 GiB, each through one call of
// step (the bytes done, the piece's size), until they are done or step
// reaches the end; the bytes moved, or -1 with the error.
template <typename Step>
int64_t transfer_all(uint64_t count, bool writing, int32_t* error, Step step) {
    uint64_t done = 0;
    while (done < count) {
        uint64_t piece = count - done;
        if (piece > (uint64_t(1) << 30)) piece = uint64_t(1) << 30;
        ssize_t n = step(done, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = map_errno(errno, nullptr, writing);
            return -1;
        }
        if (n == 0) break;
        done += uint64_t(n);
    }
    return int64_t(done);
}

}  // namespace

int64_t platform_file_open(const char* name, uint32_t* access, uint32_t deny, int32_t kind,
                           int32_t* error) {
    // Both directions when the host allows it, so that locks of either
    // kind can be taken; the access granted to the program stays as asked.
    uint32_t asked = *access & 3;
    int append = (*access & PLATFORM_ACCESS_APPEND) ? O_APPEND : 0;
    struct stat st;
    if (stat(name, &st) == 0) release_own_leases(identity_of(st));
    int fd = open_with(name, (kind == 0 && asked == 1 ? O_RDONLY : O_RDWR) | append, kind);
    uint32_t granted = asked;
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG && errno != EMFILE &&
        errno != ENFILE) {
        if (asked == 1) {
            fd = open_with(name, O_RDONLY, kind);
        } else if (asked == 2) {
            fd = open_with(name, O_WRONLY | append, kind);
        } else if (kind == 3) {
            fd = open_with(name, O_RDONLY, kind);
            granted = 1;
            if (fd < 0) {
                fd = open_with(name, O_WRONLY | append, kind);
                granted = 2;
            }
        }
    }
    if (fd < 0) {
        *error = map_errno(errno, name, false);
        return -1;
    }
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        *error = PLATFORM_ERROR_ACCESS_DENIED;
        return -1;
    }
    if (!admit_sharing(fd, &granted, deny, kind == 3)) {
        close(fd);
        *error = PLATFORM_ERROR_SHARING_VIOLATION;
        return -1;
    }
    if (kind == 2 && st.st_size > 0 && ftruncate(fd, 0) != 0) {
        *error = map_errno(errno, name, true);
        close(fd);
        return -1;
    }
    *access = granted | (*access & PLATFORM_ACCESS_APPEND);
    if (fd < WATCH_LIMIT) {
        watch_state[fd].store(0);
        lock_descriptors[fd] = 0;
    }
    return fd;
}

void platform_file_close(int64_t handle) {
    if (handle >= 0 && handle < WATCH_LIMIT) {
        watch_state[handle].store(0);
        if (lock_descriptors[handle] > 0) close(lock_descriptors[handle] - 1);
        lock_descriptors[handle] = 0;
    }
    close(int(handle));
}

int64_t platform_file_read(int64_t handle, uint64_t offset, void* buffer, uint64_t count,
                           int32_t* error) {
    bool in_order = false;  // a pipe or a device without positions
    return transfer_all(count, false, error, [&](uint64_t done, uint64_t piece) {
        char* into = static_cast<char*>(buffer) + done;
        if (!in_order) {
            ssize_t n = pread(int(handle), into, piece, off_t(offset + done));
            if (n >= 0 || errno != ESPIPE) return n;
            in_order = true;
        }
        return read(int(handle), into, piece);
    });
}

int64_t platform_file_write(int64_t handle, uint64_t offset, const void* data, uint64_t count,
                            int32_t* error) {
    bool in_order = false;
    return transfer_all(count, true, error, [&](uint64_t done, uint64_t piece) {
        const char* from = static_cast<const char*>(data) + done;
        if (!in_order) {
            ssize_t n = pwrite(int(handle), from, piece, off_t(offset + done));
            if (n >= 0 || errno != ESPIPE) return n;
            in_order = true;
        }
        return write(int(handle), from, piece);
    });
}

int64_t platform_file_append(int64_t handle, const void* data, uint64_t count, uint64_t* end,
                             int32_t* error) {
    int64_t n = transfer_all(count, true, error, [&](uint64_t done, uint64_t piece) {
        return write(int(handle), static_cast<const char*>(data) + done, piece);
    });
    // The kernel moved the offset to the end of these bytes with the write.
    off_t at = lseek(int(handle), 0, SEEK_CUR);
    *end = at < 0 ? 0 : uint64_t(at);
    return n;
}

int64_t platform_file_size(int64_t handle, int32_t* error) {
    struct stat st;
    if (fstat(int(handle), &st) != 0) {
        *error = map_errno(errno, nullptr, false);
        return -1;
    }
    return int64_t(st.st_size);
}

int32_t platform_file_lock(int64_t handle, uint64_t first, uint64_t last) {
    if (last > PLATFORM_FILE_LAST_OFFSET) last = PLATFORM_FILE_LAST_OFFSET;
    if (first > last) return 0;
    int fd = lock_descriptor(int(handle));
    short type = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    if (set_lock(fd, type, off_t(first), off_t(last - first + 1))) return 0;
    return errno == EAGAIN || errno == EACCES ? PLATFORM_ERROR_LOCK_VIOLATION : map_errno(errno, nullptr, false);
}

int32_t platform_file_unlock(int64_t handle, uint64_t first, uint64_t last) {
    if (last > PLATFORM_FILE_LAST_OFFSET) last = PLATFORM_FILE_LAST_OFFSET;
    if (first > last) return 0;
    if (set_lock(lock_descriptor(int(handle)), F_UNLCK, off_t(first), off_t(last - first + 1))) return 0;
    return map_errno(errno, nullptr, false);
}

bool platform_file_range_locked(int64_t handle, uint64_t first, uint64_t last, uint64_t* lowest) {
    if (last > PLATFORM_FILE_LAST_OFFSET) last = PLATFORM_FILE_LAST_OFFSET;
    if (first > last) return false;
    // Through the descriptor that holds this handle's own locks, so that
    // they do not count; the kernel names one conflicting lock, so the
    // range shrinks below it until none is left.
    int fd = int(handle);
    if (fd >= 0 && fd < WATCH_LIMIT && lock_descriptors[fd] > 0) fd = lock_descriptors[fd] - 1;
    bool locked = false;
    struct flock found;
    while (first <= last && other_lock(fd, F_WRLCK, off_t(first), off_t(last - first + 1), &found)) {
        locked = true;
        uint64_t start = found.l_start < off_t(first) ? first : uint64_t(found.l_start);
        *lowest = start;
        if (start == first) break;
        last = start - 1;
    }
    return locked;
}

uint64_t platform_file_identity(int64_t handle) {
    struct stat st;
    if (fstat(int(handle), &st) != 0) return 0;
    return identity_of(st);
}

bool platform_file_watch(int64_t handle) {
    if (handle < 0 || handle >= WATCH_LIMIT) return false;
    int fd = int(handle);
    uint8_t state = watch_state[fd].load(std::memory_order_acquire);
    if (state == 1) return true;
    if (!LEASES || state == 3 || !watch_handler_installed()) return false;
    int kind = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    watch_identity[fd] = identity_of(st);
    if (fd > highest_watched) highest_watched = fd;
    // The signal is set again each time: letting a lease go clears it.
    watch_state[fd].store(1);
    if (fcntl(fd, F_SETSIG, watch_signal()) == 0 && fcntl(fd, F_SETLEASE, kind) == 0) return true;
    // Another opener now: a later watch may succeed. Anything else will
    // not change while the handle is open.
    watch_state[fd].store(errno == EAGAIN || errno == EBUSY ? 0 : 3);
    return false;
}

bool platform_file_unchanged(int64_t handle) {
    return handle >= 0 && handle < WATCH_LIMIT && watch_state[handle].load(std::memory_order_acquire) == 1;
}

bool platform_find_files(const char* pattern, std::vector<PlatformDirectoryEntry>* entries,
                         int32_t* error) {
    entries->clear();
    const char* slash = std::strrchr(pattern, '/');
    std::string folder = slash ? std::string(pattern, size_t(slash - pattern) + 1) : std::string();
    const char* part = slash ? slash + 1 : pattern;
    // "*.*" names every entry, with or without a dot.
    std::string wanted = std::strcmp(part, "*.*") == 0 ? std::string("*") : std::string(part);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        *error = errno == ENOENT ? PLATFORM_ERROR_PATH_NOT_FOUND : map_errno(errno, nullptr, false);
        return false;
    }
    while (struct dirent* e = readdir(dir)) {
        if (!matches(wanted.c_str(), e->d_name)) continue;
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            is_dir = stat((folder + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries->push_back({e->d_name, is_dir});
    }
    closedir(dir);
    return true;
}

int32_t platform_delete_file(const char* name) {
    if (unlink(name) == 0) return 0;
    return map_errno(errno, name, true);
}

bool platform_file_attributes(const char* name, bool* is_directory, bool* read_only) {
    struct stat st;
    if (stat(name, &st) != 0) return false;
    *is_directory = S_ISDIR(st.st_mode);
    *read_only = access(name, W_OK) != 0;
    return true;
}

bool platform_current_directory(std::string* path) {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return false;
    *path = buffer;
    return true;
}

int64_t platform_free_space(const char* path) {
    struct statvfs fs;
    if (statvfs(path && *path ? path : ".", &fs) != 0) return -1;
    return int64_t(uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize));
}

PlatformPathError platform_rename(const char* old_name, const char* new_name) {
    if (renameat2(AT_FDCWD, old_name, AT_FDCWD, new_name, RENAME_NOREPLACE) == 0) return PlatformPathError::none;
    if (errno != EINVAL && errno != ENOSYS) return path_error(errno);
    // A file system without the no-replace rename: a file moves by a new
    // link, which never replaces, and the old name's removal; a folder by
    // rename once the new name is seen free.
    struct stat st;
    if (lstat(old_name, &st) != 0) return path_error(errno);
    if (!S_ISDIR(st.st_mode)) {
        if (link(old_name, new_name) == 0) return path_error(unlink(old_name) == 0 ? 0 : errno);
        if (errno == EEXIST) return PlatformPathError::exists;
    }
    if (lstat(new_name, &st) == 0) return PlatformPathError::exists;
    return path_error(std::rename(old_name, new_name) == 0 ? 0 : errno);
}

PlatformPathError platform_change_dir(const char* path) {
    return path_error(chdir(path) == 0 ? 0 : errno);
}

PlatformPathError platform_make_directory(const char* path) {
    return path_error(mkdir(path, 0777) == 0 ? 0 : errno);
}

PlatformPathError platform_remove_directory(const char* path) {
    return path_error(rmdir(path) == 0 ? 0 : errno);
}

uint64_t platform_name_identity(const char* name) {
    struct stat st;
    if (stat(name, &st) != 0) return 0;
    return identity_of(st);
}
