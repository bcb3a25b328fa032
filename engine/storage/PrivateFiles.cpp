/*
 * Creates directories and files with owner-only modes through POSIX calls, and returns each
 * failure as a StorageError carrying the system's text. Directories are built parent first, and
 * only MakePrivateDirectory tightens one that already exists. File content is replaced by way of a
 * temporary file that is synced, closed and then renamed.
 */
#include "engine/storage/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so call it right after the failing call and before any cleanup.
StorageError SystemError(const std::string& what) {
    return StorageError{0, what + ": " + std::strerror(errno)};
}

// Closes on every path out, keeping the errno of the call that failed.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
};

}  // namespace

StorageStatus MakePrivateDirectories(const fs::path& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    // Parents come first. The recursion ends at an existing directory, at the empty path ("a/b",
    // "a", "") or at a root, which is its own parent.
    if (auto parent = dir.parent_path(); parent != dir) {
        if (auto status = MakePrivateDirectories(parent); !status) return status;
    }
    // mkdir honours the umask, which can only take permissions away.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return SystemError("create directory " + dir.string());
    return {};
}

StorageStatus MakePrivateDirectory(const fs::path& dir) {
    if (auto status = MakePrivateDirectories(dir); !status) return status;
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return SystemError("inspect " + dir.string());
    // 0755 has group and other bits (0055) and becomes 0700. The owner's bits stay as they are, so
    // 0550 becomes 0500.
    if ((info.st_mode & 0077) != 0 && ::chmod(dir.c_str(), info.st_mode & 0700) != 0)
        return SystemError("restrict permissions of " + dir.string());
    return {};
}

StorageStatus MakePrivateFile(const fs::path& path) {
    // There is no O_TRUNC, which is what keeps existing content.
    Fd file{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    if (file.fd < 0) return SystemError("open " + path.string());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || ((info.st_mode & 0077) != 0 && ::fchmod(file.fd, 0600) != 0))
        return SystemError("restrict permissions of " + path.string());
    return {};
}

StorageStatus WritePrivateFile(const fs::path& path, std::string_view bytes) {
    // Staying in the same directory keeps the rename within one file system. If the random name is
    // taken, O_EXCL makes the open fail instead of writing into that file.
    const fs::path partial = path.string() + ".part" + std::to_string(std::random_device{}() % 1000000);
    {
        Fd file{::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (file.fd < 0) return SystemError("create " + partial.string());
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
            // Interrupted before anything was written: try the same bytes again. A short write
            // just advances `done`.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                StorageError error = SystemError("write " + partial.string());
                ::unlink(partial.c_str());
                return error;
            }
            done += static_cast<std::size_t>(n);
        }
        // Synced before the rename, so that after a crash the final name does not point at data
        // that never reached the disk.
        if (::fsync(file.fd) != 0) {
            StorageError error = SystemError("write " + partial.string());
            ::unlink(partial.c_str());
            return error;
        }
    }
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        StorageError error = SystemError("rename " + partial.string());
        ::unlink(partial.c_str());
        return error;
    }
    return {};
}

void UsePrivateFileModes() {
    ::umask(077);
}

}  // namespace engine
