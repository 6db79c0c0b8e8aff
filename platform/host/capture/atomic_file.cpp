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

// Makes a new file of mode 0600 in folder, named prefix and TempRandom random letters: its
// descriptor and name, or -1 with errno.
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

Problem AtomicFile::Create(const std::string &path)
{
    Abandon();
    if (Problem problem = ResolveOutput(path, Output))
        return problem;
    StopSignalsHeld held;
    Folder = open(Output.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    Lock = Folder < 0 ? -1 : CreateTemp(Folder, TempPrefix(Output), Temp);
    if (Lock < 0) {
        Problem problem = path + ": cannot write there: " + std::strerror(errno);
        Release();
        return problem;
    }
    flock(Lock, LOCK_EX); // this process's own new file: nothing else holds it
    Slot = HoldUnfinished(Folder, Temp);
    // The stream has a descriptor of its own: the lock stays with Lock until the file is
    // renamed or removed.
    int writer = Slot < 0 ? -1 : fcntl(Lock, F_DUPFD_CLOEXEC, 0);
    Out = writer < 0 ? nullptr : fdopen(writer, "w+b");
    if (Out != nullptr)
        return {};
    Problem problem = path + ": " + (Slot < 0 ? "too many files at once" : std::strerror(errno));
    if (writer >= 0)
        close(writer);
    Abandon();
    return problem;
}

Problem AtomicFile::Close()
{
    if (Out == nullptr)
        return {};
    bool written = !std::ferror(Out);
    bool closed = std::fclose(Out) == 0;
    Out = nullptr;
    if (written && closed)
        return {};
    return Output.Spelling + ": " + std::strerror(errno);
}

// Gives the file the owner and group of the one it replaces, where the process may: both
// with CAP_CHOWN (root), else the group alone when the process is among its members.
static void KeepOwner(int fd, const OutputPath &output)
{
    bool kept = fchown(fd, output.Owner, output.Group) == 0 ||
                fchown(fd, uid_t(-1), output.Group) == 0;
    (void)kept; // else it stays the process's own, as a new file would be
}

Problem AtomicFile::Commit()
{
    StopSignalsHeld held;
    if (Temp.empty())
        return Output.Spelling + ": nothing was written";
    if (Output.Exists)
        KeepOwner(Lock, Output); // before the mode: a change of owner clears set-user-ID
    mode_t mode = Output.Exists ? Output.Mode : NewFileMode();
    if (fchmod(Lock, mode) != 0 ||
        renameat(Folder, Temp.c_str(), Folder, Output.Name.c_str()) != 0) {
        Problem problem = Output.Spelling + ": " + std::strerror(errno);
        Abandon();
        return problem;
    }
    Release();
    return {};
}

void AtomicFile::Abandon()
{
    StopSignalsHeld held;
    if (Temp.empty())
        return;
    unlinkat(Folder, Temp.c_str(), 0);
    Release();
}

// Forgets the pending file (committed, removed or never made). Signals are held back.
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
    if (Out != nullptr)
        std::fclose(Out);
    Abandon();
}

} // namespace capture
