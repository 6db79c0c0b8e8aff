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
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool AtomicFile::Create(const std::string &path, std::string &error)
{
    Abandon();
    if (!ResolveOutput(path, output_, error))
        return false;
    std::string pattern = TempPattern(output_);
    StopSignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot write there: " + std::strerror(errno);
        return false;
    }
    flock(fd, LOCK_EX); // this process's own new file: nothing else holds it
    slot_ = HoldUnfinished(pattern);
    if (slot_ < 0) {
        unlink(pattern.c_str());
        close(fd);
        error = path + ": too many files at once, or a path too long";
        return false;
    }
    lock_ = fd;
    temp_ = pattern;
    return true;
}

bool AtomicFile::Commit(std::string &error)
{
    StopSignalsHeld held;
    if (temp_.empty()) {
        error = output_.Given + ": nothing was written";
        return false;
    }
    mode_t mode = output_.Exists ? output_.Mode : NewFileMode();
    if (fchmod(lock_, mode) != 0 || rename(temp_.c_str(), output_.Target().c_str()) != 0) {
        error = output_.Given + ": " + std::strerror(errno);
        Abandon();
        return false;
    }
    ReleaseUnfinished(slot_);
    close(lock_);
    lock_ = slot_ = -1;
    temp_.clear();
    return true;
}

void AtomicFile::Abandon()
{
    StopSignalsHeld held;
    if (temp_.empty())
        return;
    unlink(temp_.c_str());
    ReleaseUnfinished(slot_);
    close(lock_);
    lock_ = slot_ = -1;
    temp_.clear();
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

} // namespace capture
