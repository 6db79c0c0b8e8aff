#include "parameter_sets.h"

#include "bit_writer.h"
#include "syntax.h"

namespace h264 {

namespace {

uint32_t MacroblocksAcross(const Settings &s)
{
    return (s.Width + 15) / 16;
}

uint32_t MacroblocksDown(const Settings &s)
{
    return (s.Height + 15) / 16;
}

// pic_width_in_mbs_minus1 .. frame_cropping: whole macroblocks, cropped to the picture's size
// on the right and at the bottom (in pairs of samples, as 4:2:0 crops).
void WriteSize(BitWriter &b, const Settings &s)
{
    b.Unsigned(MacroblocksAcross(s) - 1); // pic_width_in_mbs_minus1
    b.Unsigned(MacroblocksDown(s) - 1);   // pic_height_in_map_units_minus1
    b.Bit(true);                          // frame_mbs_only_flag
    b.Bit(true);                          // direct_8x8_inference_flag
    uint32_t cropRight = (16 * MacroblocksAcross(s) - s.Width) / 2;
    uint32_t cropBottom = (16 * MacroblocksDown(s) - s.Height) / 2;
    b.Bit(cropRight != 0 || cropBottom != 0); // frame_cropping_flag
    if (cropRight != 0 || cropBottom != 0) {
        b.Unsigned(0); // frame_crop_left_offset
        b.Unsigned(cropRight);
        b.Unsigned(0); // frame_crop_top_offset
        b.Unsigned(cropBottom);
    }
}

// vui_parameters (E.1.1) up to the timing: the sample's shape and BT.601 limited range.
void WriteShapeAndColour(BitWriter &b, const Settings &s)
{
    b.Bit(true); // aspect_ratio_info_present_flag
    if (s.SarWidth == s.SarHeight) {
        b.Byte(SquareSamples);
    } else {
        b.Byte(ExtendedSar);
        b.Put(s.SarWidth, 16);
        b.Put(s.SarHeight, 16);
    }
    b.Bit(false); // overscan_info_present_flag
    b.Bit(true);  // video_signal_type_present_flag
    b.Put(VideoFormatUnspecified, 3); // video_format
    b.Bit(false); // video_full_range_flag: 16..235
    b.Bit(true);  // colour_description_present_flag
    b.Byte(Smpte170m); // colour_primaries
    b.Byte(Smpte170m); // transfer_characteristics
    b.Byte(Smpte170m); // matrix_coefficients
    b.Bit(false); // chroma_loc_info_present_flag
}

// The rest of the VUI: a frame is two ticks of time_scale; each is shown as it is decoded.
void WriteTimingAndOrder(BitWriter &b, const Settings &s)
{
    b.Bit(true); // timing_info_present_flag
    b.Put(s.FrameTicks, 32);    // num_units_in_tick
    b.Put(2 * s.TimeScale, 32); // time_scale
    b.Bit(true);   // fixed_frame_rate_flag
    b.Bit(false);  // nal_hrd_parameters_present_flag
    b.Bit(false);  // vcl_hrd_parameters_present_flag
    b.Bit(false);  // pic_struct_present_flag
    b.Bit(true);   // bitstream_restriction_flag
    b.Bit(true);   // motion_vectors_over_pic_boundaries_flag
    b.Unsigned(0); // max_bytes_per_pic_denom
    b.Unsigned(0); // max_bits_per_mb_denom
    b.Unsigned(15); // log2_max_mv_length_horizontal
    b.Unsigned(15); // log2_max_mv_length_vertical
    b.Unsigned(0); // max_num_reorder_frames
    b.Unsigned(1); // max_dec_frame_buffering
}

} // namespace

int LevelFor(uint32_t width, uint32_t height, uint32_t timeScale, uint32_t frameTicks)
{
    // Table A-1: level_idc, MaxMBPS, MaxFS; level 1b left out (it needs constraint_set3).
    struct Limit {
        int Level;
        uint64_t MacroblocksPerSecond, FrameMacroblocks;
    };
    static const Limit Limits[] = {
        {10, 1485, 99},        {11, 3000, 396},       {12, 6000, 396},      {13, 11880, 396},
        {20, 11880, 396},      {21, 19800, 792},      {22, 20250, 1620},    {30, 40500, 1620},
        {31, 108000, 3600},    {32, 216000, 5120},    {40, 245760, 8192},   {41, 245760, 8192},
        {42, 522240, 8704},    {50, 589824, 22080},   {51, 983040, 36864},  {52, 2073600, 36864},
        {60, 4177920, 139264}, {61, 8355840, 139264}, {62, 16711680, 139264},
    };
    uint64_t across = (width + 15) / 16, down = (height + 15) / 16, frame = across * down;
    for (const Limit &limit : Limits) {
        // Neither side may exceed Sqrt(8 * MaxFS) macroblocks (A.3.1).
        bool sides = across * across <= 8 * limit.FrameMacroblocks &&
                     down * down <= 8 * limit.FrameMacroblocks;
        if (frame <= limit.FrameMacroblocks && sides &&
            frame * timeScale <= limit.MacroblocksPerSecond * frameTicks)
            return limit.Level;
    }
    return 0;
}

ProfileAndLevel ProfileAndLevelOf(const Settings &settings)
{
    return {BaselineProfileIdc, ConstraintSet0 | ConstraintSet1,
            uint8_t(LevelFor(settings.Width, settings.Height, settings.TimeScale,
                             settings.FrameTicks))};
}

std::vector<uint8_t> SequenceParameterSet(const Settings &settings)
{
    ProfileAndLevel profile = ProfileAndLevelOf(settings);
    BitWriter b;
    b.Byte(profile.ProfileIdc);
    b.Byte(profile.ConstraintFlags);
    b.Byte(profile.LevelIdc);
    b.Unsigned(0); // seq_parameter_set_id
    b.Unsigned(Log2MaxFrameNum - 4); // log2_max_frame_num_minus4
    b.Unsigned(OutputInDecodingOrder); // pic_order_cnt_type
    b.Unsigned(1); // max_num_ref_frames
    b.Bit(false);  // gaps_in_frame_num_value_allowed_flag
    WriteSize(b, settings);
    b.Bit(true); // vui_parameters_present_flag
    WriteShapeAndColour(b, settings);
    WriteTimingAndOrder(b, settings);
    b.Trailing();
    return b.Bytes();
}

std::vector<uint8_t> PictureParameterSet(const Settings &settings)
{
    BitWriter b;
    b.Unsigned(0); // pic_parameter_set_id
    b.Unsigned(0); // seq_parameter_set_id
    b.Bit(false);  // entropy_coding_mode_flag: CAVLC
    b.Bit(false);  // bottom_field_pic_order_in_frame_present_flag
    b.Unsigned(0); // num_slice_groups_minus1
    b.Unsigned(0); // num_ref_idx_l0_default_active_minus1
    b.Unsigned(0); // num_ref_idx_l1_default_active_minus1
    b.Bit(false);  // weighted_pred_flag
    b.Put(0, 2);   // weighted_bipred_idc
    b.Signed(settings.Qp - 26); // pic_init_qp_minus26
    b.Signed(0);   // pic_init_qs_minus26
    b.Signed(0);   // chroma_qp_index_offset
    b.Bit(true);   // deblocking_filter_control_present_flag
    b.Bit(false);  // constrained_intra_pred_flag
    b.Bit(false);  // redundant_pic_cnt_present_flag
    b.Trailing();
    return b.Bytes();
}

// Each parameter set follows its two-byte length.
static void AppendParameterSet(std::vector<uint8_t> &record, const std::vector<uint8_t> &nal)
{
    record.push_back(uint8_t(nal.size() >> 8));
    record.push_back(uint8_t(nal.size()));
    record.insert(record.end(), nal.begin(), nal.end());
}

std::vector<uint8_t> DecoderConfiguration(const Settings &settings)
{
    constexpr uint8_t FourByteLengths = 0xfc | 3;     // reserved bits, lengthSizeMinusOne
    constexpr uint8_t OneSequenceSet = 0xe0 | 1;      // reserved bits, numOfSequenceParameterSets
    constexpr uint8_t OnePictureSet = 1;              // numOfPictureParameterSets
    ProfileAndLevel profile = ProfileAndLevelOf(settings);
    std::vector<uint8_t> record = {1, // configurationVersion
                                   profile.ProfileIdc, profile.ConstraintFlags, profile.LevelIdc,
                                   FourByteLengths, OneSequenceSet};
    AppendParameterSet(record, NalUnit(NalRefIdc::Highest, NalUnitType::SequenceParameterSet,
                                       SequenceParameterSet(settings)));
    record.push_back(OnePictureSet);
    AppendParameterSet(record, NalUnit(NalRefIdc::Highest, NalUnitType::PictureParameterSet,
                                       PictureParameterSet(settings)));
    return record;
}

} // namespace h264
