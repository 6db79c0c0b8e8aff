#include "dosbox_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh folder under the temporary directory, removed with everything in it.
class Folder {
  public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "intro-dosbox-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place. On failure Location stays empty,
        // which RunInDosbox checks for.
        if (mkdtemp(pattern.data()) != nullptr)
            Location = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!Location.empty())
            fs::remove_all(Location, ignored);
    }
    // A copy's destructor would remove the folder under the other one, so outcomes share it
    // through a shared_ptr instead.
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const fs::path &Path() const { return Location; }

  private:
    fs::path Location;
};

// Needs Drive to be set, as RunInDosbox does before anything can fail. An empty file gives an
// empty string, a file that cannot be opened gives nothing.
std::optional<std::string> DosboxOutcome::File(const std::string &name) const
{
    std::ifstream in(Drive->Path() / "c" / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static void WriteText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A DOS batch file: the command, then its exit code written to CODE.TXT through an
// "if errorlevel" chain (DOSBox has no %errorlevel%), then the end of DOSBox.
static std::string BatchFile(const std::string &command)
{
    std::string batch = "@echo off\r\n" + command + "\r\n";
    // "if errorlevel N" holds for any code of N or more, so the highest must come first: code 3
    // fails the tests from 255 down to 4 and jumps to e3. Counting upwards would send every
    // nonzero code to e1.
    for (int code = 255; code >= 1; code--)
        batch += "if errorlevel " + std::to_string(code) + " goto e" + std::to_string(code) + "\r\n";
    batch += "echo 0 >CODE.TXT\r\ngoto end\r\n";
    for (int code = 255; code >= 1; code--)
        batch += ":e" + std::to_string(code) + "\r\necho " + std::to_string(code) +
                 " >CODE.TXT\r\ngoto end\r\n";
    return batch + ":end\r\nexit\r\n";
}

static std::string ConfigFile(const DosboxRun &run, const fs::path &root)
{
    std::string config = "[sdl]\noutput=surface\n[render]\nframeskip=0\n[dosbox]\ncaptures=" +
                         (root / "captures").string() + "\n";
    // This must come before the [cpu] header below, while [dosbox] is still the open section.
    if (!run.Machine.empty())
        config += "machine=" + run.Machine + "\n";
    if (!run.Cycles.empty())
        config += "[cpu]\ncycles=" + run.Cycles + "\n";
    return config + "[autoexec]\nmount c \"" + (root / "c").string() + "\"\nc:\nRUN.BAT\n";
}

// A private X server from tests/support/start-xvfb.sh, which prints ":N PID" once Xvfb accepts
// clients and leaves it running. This process becomes the subreaper of its descendants, so that
// Xvfb, orphaned when the script ends, is its child to wait for. Returns the pid, or -1.
static pid_t StartXvfb(std::string &display)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    FILE *out = popen(START_XVFB " 800x600x24", "r");
    if (out == nullptr)
        return -1;
    char line[64] = {};
    bool read = std::fgets(line, sizeof line, out) != nullptr;
    pclose(out);
    char name[32] = {};
    long pid = -1;
    // The script's line ":99 1234" gives the display ":99" and pid 1234; %31s leaves room in name
    // for the NUL.
    if (!read || std::sscanf(line, "%31s %ld", name, &pid) != 2 || name[0] != ':' || pid <= 0)
        return -1;
    display = name;
    return pid_t(pid);
}

static pid_t StartDosbox(const fs::path &root, const std::string &display)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", root.c_str(), 1); // DOSBox keeps its own files under $HOME/.dosbox
        int null = open("/dev/null", O_RDONLY);
        int log = open((root / "dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0), dup2(log, 1), dup2(log, 2);
        // The run's own file comes second, so its settings override those of DOSBOX_CONF.
        execlp("dosbox", "dosbox", "-conf", DOSBOX_CONF, "-conf", (root / "test.conf").c_str(),
               (char *)nullptr);
        // Reached only if execlp failed. _exit skips the exit handlers and stdio buffers that the
        // child inherited from the test process.
        _exit(127);
    }
    return pid;
}

// End a process of ours: the signal first, SIGKILL if it has not ended within two seconds.
static void Stop(pid_t pid, int signal)
{
    // A failed fork's -1 must not reach kill, which would take it as every process it may signal.
    if (pid <= 0)
        return;
    kill(pid, signal);
    for (int i = 0; i < 200; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait ends, and it reaps the process so that no zombie
    // stays.
    waitpid(pid, nullptr, 0);
}

// An xdotool command against the display; its first line of output.
static std::string Xdotool(const std::string &display, const std::string &arguments)
{
    std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    FILE *out = popen(command.c_str(), "r");
    if (out == nullptr)
        return "";
    char line[64] = {};
    // No output becomes an empty string, which Poll takes as "no window yet" and asks again.
    if (std::fgets(line, sizeof line, out) == nullptr)
        line[0] = 0;
    pclose(out);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The extension includes its dot. A folder that cannot be read gives an empty list.
static std::vector<std::string> Captures(const fs::path &folder, const char *extension)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().string());
    std::sort(names.begin(), names.end()); // DOSBox numbers them: name_000.png, name_001.png...
    return names;
}

// What the session does while DOSBox runs, each step once the one before it has seen its
// signal: STARTED.TXT written, then DOSBox's window mapped (the keys and screenshots go to it),
// then the file of its video capture made (DOSBox opens it at the first frame it captures).
class Driver {
  public:
    Driver(const DosboxRun &run, const fs::path &root, const std::string &display)
        : Run(run), StartedFile(root / "c" / "STARTED.TXT"), CaptureFolder(root / "captures"),
          Display(display)
    {
    }

    void Poll()
    {
        Started = Started || fs::exists(StartedFile);
        if (Started && Window.empty())
            Window = Xdotool(Display, "search --onlyvisible --name DOSBox");
        if (Window.empty())
            return;
        Type(Run.Keys, KeysSent);
        if (!Capturing && !Run.KeysOnceCapturing.empty())
            Capturing = !Captures(CaptureFolder, ".avi").empty();
        if (Capturing)
            Type(Run.KeysOnceCapturing, LaterKeysSent);
        auto now = Clock::now();
        if (Run.Screenshots && now >= NextShot) {
            Xdotool(Display, "key --window " + Window + " ctrl+F5");
            NextShot = now + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(Run.ScreenshotSeconds));
        }
    }

    // The signal that had not come yet, for a time-out's message.
    std::string Awaited() const
    {
        if (!Started)
            return "the command never wrote STARTED.TXT";
        if (Window.empty())
            return "DOSBox's window was never mapped";
        if (!Run.KeysOnceCapturing.empty() && !Capturing)
            return "DOSBox's video capture never began";
        return "the command did not end (DOSBox ran on)";
    }

  private:
    void Type(const std::vector<std::string> &keys, size_t &sent)
    {
        for (; sent < keys.size(); sent++)
            Xdotool(Display, "key --window " + Window + " " + keys[sent]);
    }

    const DosboxRun &Run;
    fs::path StartedFile, CaptureFolder;
    std::string Display, Window;
    bool Started = false, Capturing = false;
    size_t KeysSent = 0, LaterKeysSent = 0;
    Clock::time_point NextShot;
};

static bool PrepareDrive(const DosboxRun &run, const fs::path &root, std::string &failure)
{
    std::error_code error;
    fs::create_directories(root / "c", error);
    fs::create_directories(root / "captures", error);
    for (const std::string &file : run.Files)
        if (!fs::copy_file(file, root / "c" / fs::path(file).filename(), error)) {
            failure = "cannot copy " + file + ": " + error.message();
            return false;
        }
    WriteText(root / "c" / "RUN.BAT", BatchFile(run.Command));
    WriteText(root / "test.conf", ConfigFile(run, root));
    return true;
}

static void ReadExitCode(DosboxOutcome &outcome)
{
    // Without CODE.TXT, as when DOSBox was killed before the command ended, ExitCode stays empty
    // rather than 0.
    if (auto code = outcome.File("CODE.TXT"))
        outcome.ExitCode = std::atoi(code->c_str());
}

DosboxOutcome RunInDosbox(const DosboxRun &run)
{
    DosboxOutcome outcome;
    outcome.Drive = std::make_shared<Folder>();
    const fs::path &root = outcome.Drive->Path();
    if (root.empty() || !PrepareDrive(run, root, outcome.Failure)) {
        outcome.Failure = outcome.Failure.empty() ? "no temporary folder" : outcome.Failure;
        return outcome;
    }
    std::string display;
    pid_t xvfb = StartXvfb(display);
    if (xvfb <= 0) {
        outcome.Failure = "Xvfb did not start (" START_XVFB ")";
        return outcome;
    }
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(run.TimeoutSeconds));
    pid_t dosbox = StartDosbox(root, display);
    Driver driver(run, root, display);
    while (dosbox > 0 && Clock::now() < deadline) {
        if (waitpid(dosbox, nullptr, WNOHANG) == dosbox) {
            outcome.Ended = true;
            break;
        }
        driver.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!outcome.Ended) {
        Stop(dosbox, SIGKILL);
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.0f", run.TimeoutSeconds);
        outcome.TimedOut = "DOSBox was killed at the time-out of " + std::string(limit) +
                           " s: " + driver.Awaited();
    }
    Stop(xvfb, SIGTERM);
    outcome.Screenshots = Captures(root / "captures", ".png");
    outcome.Videos = Captures(root / "captures", ".avi");
    ReadExitCode(outcome);
    return outcome;
}
