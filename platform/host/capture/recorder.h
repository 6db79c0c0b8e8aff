// A run of the show on the headless virtual PC, with its listed frames written as PNG files and
// the whole run recorded as it asks.
#ifndef TOOLS_CAPTURE_RECORDER_H
#define TOOLS_CAPTURE_RECORDER_H

#include <string>

#include "machine.h"
#include "options.h"

namespace capture {

// Empty when dir is a directory in which a file can be created; otherwise why not. Creates
// and removes a probe file, so it leaves the directory as it found it.
std::string DirectoryProblem(const std::string &dir);

// "frame-00035.png": five digits at least.
std::string FrameFileName(uint32_t frame);

struct Recording {
    host::Outcome Outcome;
    std::string OpenError;  // a recording could not be made: nothing ran, nothing is left
    std::string WriteError; // a file could not be written: the run stopped there
};

// Run the show from program start under the options' keystrokes, breaks and bound, writing
// each listed frame that the show reaches into options.OutDir, and each recording of files.
// A recording appears under its name only when the whole run is in it.
Recording Record(const Options &options, const RecordingFiles &files = {});

} // namespace capture

#endif
