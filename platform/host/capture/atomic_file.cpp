#include "atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stop_signals.h"

namespace capture {

static mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes a new file of mode 0600 in folder, named prefix and TempRandom random letters; its
// descriptor (and name), or -1 with errno.
static int CreateTemp(int folder, const std::string &prefix, std::string &name)
{
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; tries++) {
        unsigned char random[TempRandom];
        if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
            return -1;
        name = prefix;
        for (unsigned char r : random)
            name += letters[r % (sizeof letters - 1)];
        int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool AtomicFile::Create(const std::string &path, std::string &error)
{
    Abandon();
    if (!ResolveOutput(path, Output, error))
        return false;
    StopSignalsHeld held;
    int folder = open(Output.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string name;
    int fd = folder < 0 ? -1 : CreateTemp(folder, TempPrefix(Output), name);
    if (fd < 0) {
        error = path + ": cannot write there: " + std::strerror(errno);
        if (folder >= 0)
            close(folder);
        return false;
    }
    flock(fd, LOCK_EX); // this process's own new file: nothing else holds it
    Slot = HoldUnfinished(folder, name);
    if (Slot < 0) {
        unlinkat(folder, name.c_str(), 0);
        close(fd);
        close(folder);
        error = path + ": too many files at once";
        return false;
    }
    Folder = folder;
    Lock = fd;
    Temp = name;
    return true;
}

int AtomicFile::Descriptor() const
{
    if (Lock < 0)
        return errno = EBADF, -1;
    return fcntl(Lock, F_DUPFD_CLOEXEC, 0);
}

std::FILE *AtomicFile::Stream(const char *mode) const
{
    int fd = Descriptor();
    std::FILE *stream = fd < 0 ? nullptr : fdopen(fd, mode);
    if (stream == nullptr && fd >= 0) {
        int why = errno;
        close(fd);
        errno = why;
    }
    return stream;
}

// Gives the file the owner and group of the one it replaces, where the process may: both
// with CAP_CHOWN (root), else the group alone when the process is among its members.
static void KeepOwner(int fd, const OutputPath &output)
{
    bool kept = fchown(fd, output.Owner, output.Group) == 0 ||
                fchown(fd, uid_t(-1), output.Group) == 0;
    (void)kept; // else it stays the process's own, as a new file would be
}

bool AtomicFile::Commit(std::string &error)
{
    StopSignalsHeld held;
    if (Temp.empty()) {
        error = Output.Given + ": nothing was written";
        return false;
    }
    if (Output.Exists)
        KeepOwner(Lock, Output); // before the mode: a change of owner clears set-user-ID
    mode_t mode = Output.Exists ? Output.Mode : NewFileMode();
    if (fchmod(Lock, mode) != 0 ||
        renameat(Folder, Temp.c_str(), Folder, Output.Name.c_str()) != 0) {
        error = Output.Given + ": " + std::strerror(errno);
        Abandon();
        return false;
    }
    Release();
    return true;
}

void AtomicFile::Abandon()
{
    StopSignalsHeld held;
    if (Temp.empty())
        return;
    unlinkat(Folder, Temp.c_str(), 0);
    Release();
}

// Forgets the pending file (committed or removed). Signals are held back.
void AtomicFile::Release()
{
    ReleaseUnfinished(Slot);
    close(Lock);
    close(Folder);
    Lock = Folder = Slot = -1;
    Temp.clear();
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

} // namespace capture
