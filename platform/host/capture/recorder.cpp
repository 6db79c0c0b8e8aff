#include "recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "apng_recorder.h"
#include "gif_recorder.h"
#include "headless.h"
#include "mp4_recorder.h"
#include "png_frame.h"
#include "progress.h"
#include "stop_signals.h"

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
    explicit PngStills(const Options &options) : Given(options) {}

    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        const std::vector<uint32_t> &frames = Given.Frames;
        while (Next < frames.size() && frames[Next] < number)
            Next++;
        if (Next == frames.size() || frames[Next] != number)
            return true;
        std::string path = Given.OutDir + "/" + FrameFileName(number);
        return WriteFramePng(path, picture, Given.StillSize, Failure);
    }

    // Why a frame could not be written; empty if every one was.
    std::string &Error() { return Failure; }

  private:
    const Options &Given;
    size_t Next = 0; // the first listed frame not yet reached
    std::string Failure;
};

} // namespace

using Recorders = std::vector<std::unique_ptr<Recorder>>;

// Each recording asked for, made ready for a run that ends at frame earliest or later, likely
// at likely; false with error at the first that cannot be.
static bool OpenRecordings(const RecordingFiles &files, uint32_t earliest, uint32_t likely,
                           Recorders &recordings, std::string &error)
{
    if (!files.Video.empty())
        recordings.push_back(OpenMp4(files.Video, files.VideoWidth, files.VideoHeight, earliest,
                                     likely, error));
    if (error.empty() && !files.Apng.empty())
        recordings.push_back(OpenApng(files.Apng, files.ApngSize, error));
    if (error.empty() && !files.Gif.empty())
        recordings.push_back(OpenGif(files.Gif, files.GifSize, error));
    return error.empty();
}

// Where the run likely ends: at the last frame it names, or at its bound.
static uint32_t LikelyLast(const Options &options)
{
    uint32_t named = LargestNamedFrame(options);
    return named == 0 ? options.UntilFrame : std::min(named, options.UntilFrame);
}

// The first error of the recordings, each finished at last, and then each committed, with
// the stopping signals held back until all are: a signal finds all or none in place.
static std::string FinishAll(const Recorders &recordings, uint32_t last)
{
    for (const std::unique_ptr<Recorder> &recording : recordings)
        if (!recording->Error().empty() || !recording->Finish(last))
            return recording->Error();
    StopSignalsHeld held;
    for (const std::unique_ptr<Recorder> &recording : recordings)
        if (!recording->Commit())
            return recording->Error();
    return {};
}

Recording Record(const Options &options, const RecordingFiles &files)
{
    Recording result;
    Recorders recordings;
    if (!OpenRecordings(files, EarliestEnd(options), LikelyLast(options), recordings,
                        result.OpenError))
        return result;
    host::Script script;
    script.KeyFrames = options.KeyFrames;
    script.BreakFrames = options.BreakFrames;
    script.UntilFrame = options.UntilFrame;
    PngStills stills(options);
    Progress progress(EarliestEnd(options));
    std::vector<host::Front *> watchers{&stills};
    for (const std::unique_ptr<Recorder> &recording : recordings)
        watchers.push_back(recording.get());
    watchers.push_back(&progress);
    result.Outcome = host::RunHeadless(script, watchers);
    result.WriteError = std::move(stills.Error());
    if (result.WriteError.empty())
        result.WriteError = FinishAll(recordings, result.Outcome.LastFrame);
    return result;
}

} // namespace capture
