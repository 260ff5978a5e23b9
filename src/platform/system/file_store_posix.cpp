// Reading the score file without ever blocking, and rewriting it safely: temporary file, fsync,
// rename, fsync of the folder; in place where the folder is not ours.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/system/file_store.h"
#include "platform/system/file_store_shared.h"

namespace tervik {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens a regular file, or nothing. The stat comes first so that a FIFO or a device is never
// opened at all (opening a FIFO waits for a writer; a tape rewinds); the open does not block in
// case the path was swapped meanwhile, and the fstat then checks what was really opened.
int open_regular(const std::string& path, int access) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_all_at(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Copies the old file's bytes from `from` up to the size it had when it was opened: a file that
// grows meanwhile cannot keep the copy going for ever.
bool copy_tail(int old_fd, int new_fd, off_t from, off_t size) {
    char buffer[65536];
    while (from < size) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - from, sizeof buffer));
        const ssize_t n = ::pread(old_fd, buffer, want, from);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // it shrank meanwhile; what is left is all there is
        if (!write_all(new_fd, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
        from += n;
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// A new temporary file in `folder`, locked for as long as it is open, so that the start-up
// clean-up of another game in the same folder leaves it alone. -1 with errno set on failure.
int make_locked_temp(const std::string& folder, std::string& temp) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        temp = folder + "/" + std::string(k_save_temp_prefix) + "XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st {};
        // The clean-up may have taken the file between its creation and our lock; then it is
        // gone from the folder and a new one is needed.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Writes the new content beside the target with `fill` and renames it into place. `fill` writes
// the bytes and gives the file its mode and owner, and says how that went; the temporary file is
// removed again on every failure.
Replaced replace_file(const std::string& target, const std::function<Replaced(int fd)>& fill) {
    const std::string folder = folder_of(target);
    std::string temp;
    const int fd = make_locked_temp(folder, temp);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM ? Replaced::not_possible : Replaced::failed;
    }
    const Fd closer(fd);
    const auto fail = [&](Replaced how) {
        ::unlink(temp.c_str());
        return how;
    };

    const Replaced filled = fill(fd);
    if (filled != Replaced::done) return fail(filled);
    if (::fsync(fd) != 0) return fail(Replaced::failed);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Refused for this file alone (a sticky folder, say): it may still be written in place.
        return fail(errno == EPERM || errno == EACCES ? Replaced::not_possible : Replaced::failed);
    }

    // The rename itself is only durable once the folder is synced. Some file systems refuse
    // fsync on folders; the file is in place by now, so that is no reason to report failure.
    const Fd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_fd.ok()) static_cast<void>(::fsync(folder_fd.get()));
    return Replaced::done;
}

// The new start, the old file's tail, and the old file's mode and owner.
Replaced fill_over_old(int fd, int old_fd, const struct stat& old_stat, std::string_view bytes) {
    // mkstemp creates the file 0600; the score file keeps the mode it had.
    if (!write_all(fd, bytes) ||
        !copy_tail(old_fd, fd, static_cast<off_t>(bytes.size()), old_stat.st_size) ||
        ::fchmod(fd, old_stat.st_mode & 07777) != 0) {
        return Replaced::failed;
    }
    // Only root may hand a file to someone else. A file that is not ours (a score file several
    // players share) would become ours by the rename: rather write it where it stands.
    struct stat temp_stat {};
    if (::fstat(fd, &temp_stat) != 0) return Replaced::failed;
    if ((temp_stat.st_uid != old_stat.st_uid || temp_stat.st_gid != old_stat.st_gid) &&
        ::fchown(fd, old_stat.st_uid, old_stat.st_gid) != 0) {
        return Replaced::not_possible;
    }
    return Replaced::done;
}

}  // namespace

std::optional<std::string> read_file_lines(const std::string& path, std::size_t max_lines) {
    const Fd fd(open_regular(path, O_RDONLY));
    if (!fd.ok()) return std::nullopt;
    return read_lines(
        [&](char* buffer, std::size_t size) -> std::optional<std::size_t> {
            for (;;) {
                const ssize_t n = ::read(fd.get(), buffer, size);
                if (n >= 0) return static_cast<std::size_t>(n);
                if (errno != EINTR) return std::nullopt;
            }
        },
        max_lines);
}

bool overwrite_file_start_safely(const std::string& path, std::string_view bytes) {
    // Replace the file a symbolic link points at, not the link.
    const std::string target = resolved(path);
    // Opening it for writing is the test of the file's own permission, which a rename would
    // ignore: a score file made read-only stays as it is.
    const Fd old(open_regular(target, O_RDWR));
    struct stat old_stat {};
    if (!old.ok() || ::fstat(old.get(), &old_stat) != 0) return false;

    const auto fill = [&](int fd) { return fill_over_old(fd, old.get(), old_stat, bytes); };
    return save_succeeded(replace_file(target, fill), [&] {
        return write_all_at(old.get(), bytes, 0) && ::fsync(old.get()) == 0;
    });
}

bool write_file_safely(const std::string& path, std::string_view bytes) {
    // mkstemp makes the file 0600; a recording is the player's to read and others' to see.
    return replace_file(resolved(path), [&](int fd) {
               return write_all(fd, bytes) && ::fchmod(fd, 0644) == 0 ? Replaced::done
                                                                      : Replaced::failed;
           }) == Replaced::done;
}

std::size_t remove_leftover_save_files(const std::string& path) {
    const std::string folder = folder_of(resolved(path));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dir_fd = ::dirfd(dir);
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!is_save_temp_name(name)) continue;
        struct stat named {};
        if (::fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) {
            continue;
        }
        const Fd fd(
            ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        // A save in progress holds its file locked; the lock of a killed one died with it. The
        // name must still be the file we locked: a finished save renames its file away.
        if (fd.ok() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &held) == 0 &&
            ::fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev && S_ISREG(held.st_mode) &&
            ::unlinkat(dir_fd, name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

bool anything_at(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool create_file_exclusively(const std::string& path, std::string_view bytes) {
    if (anything_at(path)) return true;
    const std::string folder = folder_of(path);
    std::string temp;
    const int fd = make_locked_temp(folder, temp);
    if (fd < 0) return false;
    const Fd closer(fd);
    // mkstemp makes the file 0600; a score file is the player's to read and others' to see.
    bool made = write_all(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // A link, unlike a rename, never replaces what is there. File systems without hard links
    // get the rename, after one more look.
    if (made && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        made = !anything_at(path) && ::rename(temp.c_str(), path.c_str()) == 0;
    }
    ::unlink(temp.c_str());
    const Fd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_fd.ok()) static_cast<void>(::fsync(folder_fd.get()));
    return made || anything_at(path);
}

}  // namespace tervik
