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

// The level that a picture of macroblocks (mbWidth x mbHeight of them) at perSecond pictures
// a second is claimed at: the lowest from 3.0 up whose limits of table A-1 hold it.
int LevelFor(uint32_t macroblocks, uint32_t mbWidth, uint32_t mbHeight, double perSecond);

// The RBSPs of the two parameter sets; both have id 0.
std::vector<uint8_t> SequenceParameterSet(const Settings &settings);
std::vector<uint8_t> PictureParameterSet(const Settings &settings);

// The 'avcC' record: profile and level, four-byte NAL unit lengths, one SPS and one PPS.
std::vector<uint8_t> DecoderConfiguration(const Settings &settings);

} // namespace h264

#endif
