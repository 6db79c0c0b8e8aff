// The numbers of H.264's syntax that this encoder writes, under the names the standard gives
// them (ITU-T H.264, clause 7 and its tables).
#ifndef LIB_H264_SYNTAX_H
#define LIB_H264_SYNTAX_H

#include <stdint.h>

namespace h264 {

// nal_unit_type (table 7-1).
enum class NalUnitType : uint8_t {
    NonIdrSlice = 1,
    IdrSlice = 5,
    SequenceParameterSet = 7,
    PictureParameterSet = 8,
};

// nal_ref_idc (7.4.1): not 0 for what later pictures depend on; the parameter sets and the IDR
// pictures get the highest, the other pictures the next.
enum class NalRefIdc : uint8_t { Reference = 2, Highest = 3 };

// slice_type (table 7-6), the forms that say every slice of the picture is of that type.
enum class SliceType : uint32_t { AllP = 5, AllI = 7 };

// mb_type of an I slice (table 7-11); in a P slice the same types follow the five inter ones.
enum class IntraMbType : uint32_t {
    I16x16DcNoResidual = 3, // I_16x16_2_0_0: DC prediction, no coded luma or chroma block
    Pcm = 25,               // I_PCM: the samples themselves
};
constexpr uint32_t IntraMbTypeOffsetInP = 5;
// mb_type of a P slice (table 7-13): one 16x16 partition from list 0.
enum class InterMbType : uint32_t { L0_16x16 = 0 };

// intra_chroma_pred_mode (table 7-16).
enum class IntraChromaPredMode : uint32_t { Dc = 0 };

// disable_deblocking_filter_idc (7.4.3): 1 turns the loop filter off for the slice.
constexpr uint32_t DeblockingOff = 1;

// profile_idc and the constraint_set flags of the first SPS byte pair (A.2.1, 7.4.2.1.1).
constexpr uint8_t BaselineProfileIdc = 66;
constexpr uint8_t ConstraintSet0 = 0x80, ConstraintSet1 = 0x40; // set0 + set1: Constrained Baseline

// pic_order_cnt_type 2: the order of output follows frame_num, the order of decoding (8.2.1.3).
constexpr uint32_t OutputInDecodingOrder = 2;

// aspect_ratio_idc (table E-1).
constexpr uint8_t SquareSamples = 1, ExtendedSar = 255;
// video_format (table E-2) and the colour description (tables E-3 to E-5): SMPTE 170M, that is
// BT.601 primaries, transfer and matrix.
constexpr uint32_t VideoFormatUnspecified = 5;
constexpr uint8_t Smpte170m = 6;

// frame_num counts modulo 2^Log2MaxFrameNum (log2_max_frame_num_minus4 = 0).
constexpr int Log2MaxFrameNum = 4;

} // namespace h264

#endif
