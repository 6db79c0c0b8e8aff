// The run as an animated GIF.
#ifndef TOOLS_CAPTURE_GIF_RECORDER_H
#define TOOLS_CAPTURE_GIF_RECORDER_H

#include <memory>
#include <string>

#include "picture_scale.h"
#include "recorder_front.h"

namespace capture {

// An animated GIF at path: the picture widened to size (PictureScale), the VGA default palette,
// looping for ever. Browsers stretch a delay of 1 cs, so it holds a picture every 2 cs, each
// the VGA frame on the screen at that moment; a picture like the one before lengthens that
// one's delay instead, and each stores only the rectangle that changed, after the first with
// its unchanged pixels transparent. Null with error when the file cannot be made.
std::unique_ptr<Recorder> OpenGif(const std::string &path, PictureSize size,
                                  std::string &error);

} // namespace capture

#endif
