#include "recorder.h"

namespace capture {

Problem Recorder::Open(const std::string &path)
{
    if (Problem problem = File.Create(path))
        return problem;
    Begin();
    return Failure;
}

Problem Recorder::Finish(uint32_t last)
{
    if (Failure) // the stream closes with the recording
        return Failure;
    End(last);
    Problem closed = File.Close();
    return Failure ? Failure : closed;
}

bool Recorder::Failed(const std::string &why)
{
    if (!Failure)
        Failure = File.Path() + ": " + why;
    return false;
}

} // namespace capture
