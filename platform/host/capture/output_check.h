// The outputs of a run, looked at before it starts.
#ifndef TOOLS_CAPTURE_OUTPUT_CHECK_H
#define TOOLS_CAPTURE_OUTPUT_CHECK_H

#include <string>

#include "options.h"

namespace capture {

// Empty when every output of the run may be written: each recording and each listed still
// (in options.OutDir, a directory that can be written) resolves (ResolveOutput) to a regular
// file or to none, and no two of them to one file. Otherwise why not, in one line, and nothing
// is changed. When all is well, the temporary files that killed runs of these same outputs
// left behind are removed.
std::string OutputsProblem(const Options &options, const RecordingFiles &files);

} // namespace capture

#endif
