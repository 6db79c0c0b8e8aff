// The sequence and picture parameter sets (ITU-T H.264 7.3.2.1, 7.3.2.2, E.1.1) that every
// stream of this encoder carries, the level it claims (A.3.1, table A-1), and the
// AVCDecoderConfigurationRecord of ISO/IEC 14496-15 that carries them in an MP4.
#ifndef LIB_H264_PARAMETER_SETS_H
#define LIB_H264_PARAMETER_SETS_H

#include <stdint.h>

#include <vector>

#include "settings.h"

namespace h264 {

// The profile and level of a stream, as its SPS starts and the decoder configuration repeats.
struct ProfileAndLevel {
    uint8_t ProfileIdc;
    uint8_t ConstraintFlags; // constraint_set0_flag .. constraint_set5_flag, reserved_zero_2bits
    uint8_t LevelIdc;        // ten times the level: 30 for 3.0, 51 for 5.1
};
ProfileAndLevel ProfileAndLevelOf(const Settings &settings);

// The lowest level (level_idc: 10 times the level, 62 for 6.2) whose limits of table A-1 hold
// a picture of width x height samples at timeScale / frameTicks pictures a second: frame size,
// macroblock rate and each side; 0 when no level does.
int LevelFor(uint32_t width, uint32_t height, uint32_t timeScale, uint32_t frameTicks);

// The RBSPs of the two parameter sets; both have id 0.
std::vector<uint8_t> SequenceParameterSet(const Settings &settings);
std::vector<uint8_t> PictureParameterSet(const Settings &settings);

// The 'avcC' record: profile and level, four-byte NAL unit lengths, one SPS and one PPS.
std::vector<uint8_t> DecoderConfiguration(const Settings &settings);

} // namespace h264

#endif
