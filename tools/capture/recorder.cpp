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

namespace {

// Writes each listed frame as the run reaches it; stops the run at the first it cannot write.
class PngStills final : public host::Front {
  public:
    explicit PngStills(const Options &options) : options_(options) {}

    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        const std::vector<uint32_t> &frames = options_.Frames;
        while (next_ < frames.size() && frames[next_] < number)
            next_++;
        if (next_ == frames.size() || frames[next_] != number)
            return true;
        std::string path = options_.OutDir + "/" + FrameFileName(number);
        return WriteFramePng(path, picture, error_);
    }

    // Why a frame could not be written; empty if every one was.
    std::string &Error() { return error_; }

  private:
    const Options &options_;
    size_t next_ = 0; // the first listed frame not yet reached
    std::string error_;
};

} // namespace

Recording Record(const Options &options)
{
    host::Script script;
    script.KeyFrames = options.KeyFrames;
    script.BreakFrames = options.BreakFrames;
    script.UntilFrame = options.UntilFrame;
    PngStills stills(options);
    Recording recording;
    recording.Outcome = host::RunHeadless(script, {&stills});
    recording.WriteError = std::move(stills.Error());
    return recording;
}

} // namespace capture
