#include "atomic_file.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capture {

// The temporary files a signal must remove, where the handler can read them without locks.
// They are changed only with SIGINT and SIGTERM blocked.
enum { MaxPending = 16 };
static char PendingPaths[MaxPending][PATH_MAX];
static volatile sig_atomic_t PendingUsed[MaxPending];

static void OnStopSignal(int signal)
{
    for (int i = 0; i < MaxPending; i++)
        if (PendingUsed[i])
            unlink(PendingPaths[i]);
    _exit(128 + signal);
}

void RemoveTempFilesOnSignal()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigfillset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Holds SIGINT and SIGTERM back for its lifetime: the pending list and the file system change
// together.
class StopSignalsHeld {
  public:
    StopSignalsHeld()
    {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigprocmask(SIG_BLOCK, &stops, &before_);
    }
    ~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

  private:
    sigset_t before_;
};

static int TakeSlot(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < MaxPending; i++) {
        if (!PendingUsed[i]) {
            std::memcpy(PendingPaths[i], path.c_str(), path.size() + 1);
            PendingUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

// "DIR/.NAME.XXXXXX" for "DIR/NAME", "./.NAME.XXXXXX" for "NAME".
static std::string TempPattern(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "/." + name + ".XXXXXX";
}

static mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool AtomicFile::Create(const std::string &path, std::string &error)
{
    Abandon();
    final_ = path;
    if (path.empty() || path.back() == '/') {
        error = path + ": not a file name";
        return false;
    }
    std::string pattern = TempPattern(path);
    StopSignalsHeld held;
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = path + ": cannot write there: " + std::strerror(errno);
        return false;
    }
    close(fd);
    slot_ = TakeSlot(pattern);
    if (slot_ < 0) {
        unlink(pattern.c_str());
        error = path + ": too many files at once";
        return false;
    }
    temp_ = pattern;
    return true;
}

bool AtomicFile::Commit(std::string &error)
{
    StopSignalsHeld held;
    if (temp_.empty()) {
        error = final_ + ": nothing was written";
        return false;
    }
    if (chmod(temp_.c_str(), NewFileMode()) != 0 || rename(temp_.c_str(), final_.c_str()) != 0) {
        error = final_ + ": " + std::strerror(errno);
        Abandon();
        return false;
    }
    PendingUsed[slot_] = 0;
    temp_.clear();
    return true;
}

void AtomicFile::Abandon()
{
    StopSignalsHeld held;
    if (temp_.empty())
        return;
    unlink(temp_.c_str());
    PendingUsed[slot_] = 0;
    temp_.clear();
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

} // namespace capture
