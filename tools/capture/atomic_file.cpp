/*
 * Output goes to a locked temporary file that a rename puts in place, so the final path holds the
 * old file or the finished one. Create sets Lock, Slot and Temp, Commit or Abandon resets them,
 * and a non-empty Temp marks a file as pending.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stop_signals.h"

namespace capture {

static mode_t NewFileMode()
{
    // The umask can be read just by setting it, so it is put straight back; 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool AtomicFile::Create(const std::string &path, std::string &error)
{
    Abandon();
    if (!ResolveOutput(path, Output, error))
        return false;
    std::string pattern = TempPattern(Output);
    // Held from before the file exists until Slot records it, so a stop cannot leave it behind
    // unrecorded.
    StopSignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot write there: " + std::strerror(errno);
        return false;
    }
    flock(fd, LOCK_EX); // this process's own new file: nothing else holds it
    Slot = HoldUnfinished(pattern);
    if (Slot < 0) {
        unlink(pattern.c_str());
        close(fd);
        error = path + ": too many files at once, or a path too long";
        return false;
    }
    Lock = fd;
    Temp = pattern;
    return true;
}

bool AtomicFile::Commit(std::string &error)
{
    StopSignalsHeld held;
    if (Temp.empty()) {
        error = Output.Given + ": nothing was written";
        return false;
    }
    mode_t mode = Output.Exists ? Output.Mode : NewFileMode();
    // Mode first: mkostemp made the file 0600, and it must not appear under its final name like
    // that.
    if (fchmod(Lock, mode) != 0 || rename(Temp.c_str(), Output.Target().c_str()) != 0) {
        error = Output.Given + ": " + std::strerror(errno);
        Abandon();
        return false;
    }
    ReleaseUnfinished(Slot);
    close(Lock);
    Lock = Slot = -1;
    Temp.clear();
    return true;
}

void AtomicFile::Abandon()
{
    StopSignalsHeld held;
    if (Temp.empty())
        return;
    unlink(Temp.c_str());
    ReleaseUnfinished(Slot);
    close(Lock);
    Lock = Slot = -1;
    Temp.clear();
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

} // namespace capture
