// A recording of a whole run: a front that is told every frame from frame 0 on, in order.
#ifndef TOOLS_CAPTURE_RECORDER_FRONT_H
#define TOOLS_CAPTURE_RECORDER_FRONT_H

#include <stdint.h>

#include <memory>
#include <string>
#include <utility>

#include "atomic_file.h"
#include "machine.h"

namespace capture {

class Recorder : public host::Front {
  public:
    // The run ended after frame last was handed over; the recording shows that frame for its
    // whole period. Writes the rest and closes the file, still under its temporary name;
    // false with Error() when it cannot.
    virtual bool Finish(uint32_t last) = 0;
    // After Finish: makes the file appear under its name; false with Error() when it cannot,
    // and then no file is left.
    bool Commit() { return File.Commit(Failure); }
    // Why the recording could not be opened, written or finished; empty while all is well.
    const std::string &Error() const { return Failure; }

  protected:
    AtomicFile File; // created by the recording's Open
    std::string Failure;
};

// A recording of kind R, made with args, opened at path by its Open(path); null, with error
// saying why, when it cannot be.
template <class R, class... Args>
std::unique_ptr<Recorder> OpenRecorder(const std::string &path, std::string &error,
                                       Args &&...args)
{
    auto recorder = std::make_unique<R>(std::forward<Args>(args)...);
    if (recorder->Open(path))
        return recorder;
    error = recorder->Error();
    return nullptr;
}

} // namespace capture

#endif
