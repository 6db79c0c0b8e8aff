// The run as an animated GIF.
#ifndef TOOLS_CAPTURE_GIF_RECORDER_H
#define TOOLS_CAPTURE_GIF_RECORDER_H

#include <memory>
#include <string>

#include "recorder_front.h"

namespace capture {

// An animated GIF at path: 320 x 200, the VGA default palette, looping for ever. Browsers
// stretch a delay of 1 cs, so it holds a picture every 2 cs, each the VGA frame on the screen
// at that moment; a picture like the one before lengthens that one's delay instead, and each
// stores only the rectangle that changed. Null with error when the file cannot be made.
std::unique_ptr<Recorder> OpenGif(const std::string &path, std::string &error);

} // namespace capture

#endif
