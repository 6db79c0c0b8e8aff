#include "recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "headless.h"
#include "png_frame.h"

namespace capture {

std::string DirectoryProblem(const std::string &dir)
{
    struct stat status;
    if (stat(dir.c_str(), &status) != 0)
        return dir + ": " + std::strerror(errno);
    if (!S_ISDIR(status.st_mode))
        return dir + ": not a directory";
    std::string probe = dir + "/.intro-capture-probe-" + std::to_string(getpid());
    std::FILE *file = std::fopen(probe.c_str(), "wx");
    if (file == nullptr)
        return dir + ": cannot write there: " + std::strerror(errno);
    std::fclose(file);
    std::remove(probe.c_str());
    return {};
}

std::string FrameFileName(uint32_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", unsigned(frame));
    return name;
}

// What the frame callback works with; it calls host::Stop, so it keeps no objects of its own.
struct Wanted {
    const Options *Opts = nullptr;
    size_t Next = 0; // the first listed frame not yet reached
    std::string Error;
};
static Wanted Run;

// Write frame number if it is listed; false when it could not be written.
static bool WriteIfListed(uint32_t number, const uint8_t *picture)
{
    const std::vector<uint32_t> &frames = Run.Opts->Frames;
    while (Run.Next < frames.size() && frames[Run.Next] < number)
        Run.Next++;
    if (Run.Next == frames.size() || frames[Run.Next] != number)
        return true;
    return WriteFramePng(Run.Opts->OutDir + "/" + FrameFileName(number), picture, Run.Error);
}

static void OnFrame(uint32_t number, const uint8_t *picture)
{
    if (!WriteIfListed(number, picture))
        host::Stop();
}

Recording Record(const Options &options)
{
    Run = Wanted{&options, 0, {}};
    host::Script script;
    script.KeyFrames = options.KeyFrames;
    script.BreakFrames = options.BreakFrames;
    script.UntilFrame = options.UntilFrame;
    script.OnFrame = OnFrame;
    Recording recording;
    recording.Outcome = host::RunHeadless(script);
    recording.WriteError = std::move(Run.Error);
    return recording;
}

} // namespace capture
