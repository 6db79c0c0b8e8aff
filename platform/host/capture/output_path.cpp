#include "output_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace capture {

bool OutputPath::SameFile(const OutputPath &other) const
{
    bool oneInode = Exists && other.Exists && Device == other.Device && Inode == other.Inode;
    return oneInode || Target() == other.Target();
}

// What a file that is not regular is, for the message that refuses it.
static const char *Kind(mode_t mode)
{
    return S_ISDIR(mode)    ? "a directory"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a file";
}

// Follows path while it is a symbolic link (as the kernel does, at most 40 times); status is
// the last one's when it exists. False with errno when it cannot be followed.
static bool FollowLinks(std::string &path, struct stat &status, bool &exists)
{
    for (int hops = 0; hops <= 40; hops++) {
        exists = lstat(path.c_str(), &status) == 0;
        if (!exists)
            return errno == ENOENT;
        if (!S_ISLNK(status.st_mode))
            return true;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || size_t(length) == sizeof target)
            return errno = length < 0 ? errno : ENAMETOOLONG, false;
        std::string next(target, size_t(length));
        size_t slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next
                                                             : path.substr(0, slash + 1) + next;
    }
    errno = ELOOP;
    return false;
}

// The folder part of path ("." for none, "/" for the root) and its real path.
static bool RealFolder(const std::string &path, std::string &folder)
{
    size_t slash = path.rfind('/');
    std::string part = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::unique_ptr<char, decltype(&free)> real(realpath(part.c_str(), nullptr), free);
    struct stat status;
    if (real == nullptr || stat(real.get(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return errno = ENOTDIR, false;
    folder = real.get();
    return true;
}

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

// Whether the process holds capability in its effective set.
static bool HasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, sets) != 0)
        return false;
    return (sets[capability / 32].effective >> (capability % 32) & 1) != 0;
}

// Why no file can be renamed over the existing file path in folder, or nullptr: it is a mount
// point (EBUSY), marked immutable or append-only, or another user's in a sticky folder that is
// not the process's own, without CAP_FOWNER (EPERM).
static const char *Unreplaceable(const std::string &folder, const std::string &path)
{
    struct statx file, dir;
    unsigned want = STATX_BASIC_STATS | STATX_MNT_ID;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, want, &file) != 0 ||
        statx(AT_FDCWD, folder.c_str(), 0, want, &dir) != 0)
        return nullptr; // then the run says why
    // A mount's root, or on another mount than its folder. The device tells only where the
    // kernel gives no mount: overlayfs gives a file of a lower layer that layer's device.
    bool root = (file.stx_attributes_mask & file.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    bool otherMount =
        (file.stx_mask & dir.stx_mask & STATX_MNT_ID) != 0
            ? file.stx_mnt_id != dir.stx_mnt_id
            : file.stx_dev_major != dir.stx_dev_major || file.stx_dev_minor != dir.stx_dev_minor;
    if (root || otherMount)
        return "a mount point: it cannot be replaced";
    if ((file.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0)
        return "immutable or append-only: it cannot be replaced";
    uid_t self = geteuid();
    if ((dir.stx_mode & S_ISVTX) != 0 && file.stx_uid != self && dir.stx_uid != self &&
        !HasCapability(CAP_FOWNER))
        return "another user's file in a sticky folder: it cannot be replaced";
    return nullptr;
}

static long NameMax(const std::string &folder)
{
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

bool ResolveOutput(const std::string &given, OutputPath &out, std::string &error)
{
    out = OutputPath();
    out.Given = given;
    std::string path = given;
    struct stat status;
    if (given.empty() || given.back() == '/')
        return error = given + ": not a file name", false;
    // What it is, through every link, /proc's own ("pipe:[N]" for /dev/stdout) too.
    if (stat(given.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return error = given + ": " + Kind(status.st_mode) + ", not a regular file", false;
    if (!FollowLinks(path, status, out.Exists))
        return error = given + ": " + std::strerror(errno), false;
    if (!RealFolder(path, out.Folder))
        return error = given + ": cannot write there: " + std::strerror(errno), false;
    if (out.Exists && !S_ISREG(status.st_mode))
        return error = given + ": " + Kind(status.st_mode) + ", not a regular file", false;
    out.Name = path.substr(path.rfind('/') + 1);
    if (out.Name.empty())
        return error = given + ": not a file name", false;
    if (long(out.Name.size()) > NameMax(out.Folder))
        return error = given + ": " + std::strerror(ENAMETOOLONG), false;
    if (const char *why = out.Exists ? Unreplaceable(out.Folder, out.Target()) : nullptr)
        return error = given + ": " + why, false;
    out.Device = status.st_dev;
    out.Inode = status.st_ino;
    out.Mode = status.st_mode & 07777;
    out.Owner = status.st_uid;
    out.Group = status.st_gid;
    return true;
}

// 64-bit FNV-1a.
static uint64_t Hash(const std::string &text)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

std::string TempStem(const std::string &folder, const std::string &name)
{
    size_t room = size_t(NameMax(folder)) - 1 - (sizeof TempMarker - 1) - TempRandom;
    if (name.size() <= room)
        return name;
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Hash(name)));
    return name.substr(0, room - std::strlen(hash)) + hash;
}

std::string TempPrefix(const OutputPath &output)
{
    return "." + TempStem(output.Folder, output.Name) + TempMarker;
}

// The stem of a temporary name, or "" if name is none.
static std::string StemOf(const std::string &name)
{
    size_t marker = sizeof TempMarker - 1, tail = marker + TempRandom;
    if (name.size() <= 1 + tail || name[0] != '.' ||
        name.compare(name.size() - tail, marker, TempMarker) != 0)
        return {};
    return name.substr(1, name.size() - 1 - tail);
}

// Removes name in the folder if it is a regular file of ours whose lock no process holds.
static void RemoveIfAbandoned(int folder, const char *name)
{
    int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlinkat(folder, name, 0);
    close(fd);
}

void RemoveStaleTemps(const std::string &folder,
                      const std::function<bool(const std::string &stem)> &ours)
{
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return; // a folder that cannot be read keeps what it holds
    while (const dirent *entry = readdir(dir)) {
        std::string stem = StemOf(entry->d_name);
        if (!stem.empty() && ours(stem))
            RemoveIfAbandoned(dirfd(dir), entry->d_name);
    }
    closedir(dir);
}

} // namespace capture
