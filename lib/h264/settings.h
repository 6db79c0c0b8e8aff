// What an encoder is asked to make: the picture's size and shape, its rate, the quantiser and
// tolerance, the key frame interval and the motions to try.
#ifndef LIB_H264_SETTINGS_H
#define LIB_H264_SETTINGS_H

#include <stdint.h>

namespace h264 {

struct Settings {
    uint32_t Width = 0, Height = 0;          // even; coded in 16 x 16 macroblocks, cropped
    uint32_t SarWidth = 1, SarHeight = 1;    // the shape of one sample
    uint32_t TimeScale = 0, FrameTicks = 0;  // a frame lasts FrameTicks / TimeScale s
    int Qp = 12;                             // the first quantiser tried (0..29)
    uint32_t KeyInterval = 280;              // a key frame every so many frames
    int LumaTolerance = 1, ChromaTolerance = 1; // largest decoded error allowed, in code values
    // Motions tried for a changed macroblock besides its neighbours': whole steps of StepX
    // samples across, up to Steps of them either way (0: none).
    int StepX = 1, Steps = 0;
};

} // namespace h264

#endif
