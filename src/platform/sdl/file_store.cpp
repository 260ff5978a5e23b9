// Safe in-place rewriting of the score file: temporary file, fsync, rename, fsync of the folder.
#include "platform/sdl/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tervik {

namespace {

std::optional<std::string> read_all(int fd) {
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return content;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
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

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes the new content beside the target and renames it into place. The temporary file is
// removed again on every failure.
bool replace_file(const std::string& target, const struct stat& old_stat,
                  std::string_view content) {
    const std::string folder = folder_of(target);
    std::string temp = folder + "/.tervik-save-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;

    // mkstemp creates the file 0600; the score file keeps the mode and, where we may, the owner
    // it had.
    bool ok = write_all(fd, content) && ::fchmod(fd, old_stat.st_mode & 07777) == 0;
    if (ok && ::fchown(fd, old_stat.st_uid, old_stat.st_gid) != 0) {
        // Only root may hand a file to someone else; anyone else keeps their own file.
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }

    // The rename itself is only durable once the folder is synced. Some file systems refuse
    // fsync on folders; the file is in place by now, so that is no reason to report failure.
    const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        static_cast<void>(::fsync(dir_fd));
        ::close(dir_fd);
    }
    return true;
}

}  // namespace

bool overwrite_file_start_safely(const std::string& path, std::string_view bytes) {
    // Replace the file a symbolic link points at, not the link.
    char resolved[PATH_MAX];
    const std::string target = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;

    // The game only ever rewrites a file that is already there.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat old_stat {};
    std::optional<std::string> old_content;
    if (::fstat(fd, &old_stat) == 0 && S_ISREG(old_stat.st_mode)) old_content = read_all(fd);
    ::close(fd);
    if (!old_content) return false;

    std::string content(bytes);
    if (old_content->size() > bytes.size()) content.append(*old_content, bytes.size());
    return replace_file(target, old_stat, content);
}

}  // namespace tervik
