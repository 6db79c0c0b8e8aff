// A recording of a whole run: a front that is told every frame from frame 0 on, in order.
#ifndef TOOLS_CAPTURE_RECORDER_FRONT_H
#define TOOLS_CAPTURE_RECORDER_FRONT_H

#include <stdint.h>

#include <string>

#include "machine.h"

namespace capture {

class Recorder : public host::Front {
  public:
    // The run ended after frame last was handed over; the recording shows that frame for its
    // whole period. Writes the rest and makes the file appear under its name; false with
    // Error() when it cannot, and then no file is left.
    virtual bool Finish(uint32_t last) = 0;
    // Why the recording could not be opened, written or finished; empty while all is well.
    const std::string &Error() const { return error_; }

  protected:
    std::string error_;
};

} // namespace capture

#endif
