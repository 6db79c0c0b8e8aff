// A run of the show on the headless virtual PC, with its listed frames written as PNG files.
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
    std::string WriteError; // empty unless a frame could not be written; the run stopped there
};

// Run the show from program start under the options' keystrokes, breaks and bound, writing
// each listed frame that the show reaches into options.OutDir.
Recording Record(const Options &options);

} // namespace capture

#endif
