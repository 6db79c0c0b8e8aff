/*
 * Runs a program through fork and execv and gathers its output from files in a temporary
 * directory, or its stderr from a pseudo-terminal. RunProgram prepares the streams and forks. The
 * child goes through Exec and does not come back, while the parent goes through Wait, and on to
 * Watch when there is a terminal to read or a signal to send. The output files are read after that
 * wait and before the TempDir holding them is destroyed.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

TempDir::TempDir()
{
    const char *tmp = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in this buffer, so pattern
    // holds the real path afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/intro-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    Location = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Location, ignored);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Location))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

static std::string ReadAll(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

static int CreateFile(const std::string &path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

// In the child: the streams as asked, the file size limit, then the program.
[[noreturn]] static void Exec(const std::string &program, const Args &args,
                              const std::string &out, const std::string &err, int terminal,
                              const HowToRun &how)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(how.StdoutFull ? open("/dev/full", O_WRONLY) : CreateFile(out), 1);
    dup2(terminal >= 0 ? terminal : CreateFile(err), 2);
    if (how.MaxFileBytes > 0) {
        signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit limit{how.MaxFileBytes, how.MaxFileBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(program.c_str(), argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be flushed twice.
    _exit(127);
}

// Everything the pseudo-terminal has for us now.
static void Drain(int terminal, std::string &into)
{
    char buffer[4096];
    // RunProgram made the controller non-blocking, so read returns -1 when nothing is waiting and
    // the loop ends.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        into.append(buffer, size_t(n));
}

// Wait for the child, sending how.Signal once how.Ready holds, reading the terminal meanwhile.
static int Watch(pid_t child, int terminal, const std::string &err, const HowToRun &how,
                 std::string &terminalText)
{
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool sent = how.Signal == 0;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (terminal >= 0)
            Drain(terminal, terminalText);
        // An empty Ready is tested first, since calling it would throw. The 20 seconds limit the
        // wait for Ready, not the run: after the signal the loop still waits for the child to end.
        if (!sent && (!how.Ready || how.Ready(terminal >= 0 ? terminalText : ReadAll(err)) ||
                      std::chrono::steady_clock::now() > giveUp)) {
            kill(child, how.Signal);
            sent = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Picks up what the child wrote between the last round and its end.
    if (terminal >= 0)
        Drain(terminal, terminalText);
    return status;
}

// The child's wait status; with nothing to watch or send, a plain wait.
static int Wait(pid_t child, int terminal, const std::string &err, const HowToRun &how,
                std::string &terminalText)
{
    int status = 0;
    if (terminal < 0 && how.Signal == 0)
        return waitpid(child, &status, 0) == child ? status : -1;
    return Watch(child, terminal, err, how, terminalText);
}

Finished RunProgram(const std::string &program, const Args &args, const HowToRun &how)
{
    TempDir streams;
    std::string out = streams / "stdout", err = streams / "stderr";
    int controller = -1, terminal = -1;
    if (how.StderrTerminal && openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
        return {};
    pid_t child = fork();
    if (child == 0)
        Exec(program, args, out, err, terminal, how);
    if (terminal >= 0) {
        close(terminal);
        fcntl(controller, F_SETFL, O_NONBLOCK);
    }
    std::string terminalText;
    int status = child < 0 ? -1 : Wait(child, controller, err, how, terminalText);
    if (controller >= 0)
        close(controller);
    Finished finished;
    // A child ended by a signal gives -1, as does a failed fork.
    finished.Status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.Out = ReadAll(out);
    finished.Err = how.StderrTerminal ? terminalText : ReadAll(err);
    return finished;
}
