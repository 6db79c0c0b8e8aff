// H.264's 4x4 integer transform, flat-matrix quantisation and CAVLC block coding, with the
// decoder's exact reconstruction (ITU-T H.264 8.5.12), so that an encoder can keep the very
// picture a player will show.
#ifndef LIB_H264_RESIDUAL_H
#define LIB_H264_RESIDUAL_H

#include <stdint.h>

#include "bit_writer.h"

namespace h264 {

// The raster position (y * 4 + x) of each zig-zag scan position of a 4x4 block.
extern const uint8_t ZigZag[16];

// Forward core transform of a 4x4 residual (raster order) into coefficients (raster order).
void ForwardTransform(const int16_t residual[16], int32_t coefficients[16]);
// Quantises coefficients at qp (0..51), rounding to nearest, into levels (raster order).
// With skipDc the first coefficient is left for a separate DC transform. Returns how many
// levels are not zero.
int Quantise(const int32_t coefficients[16], int qp, bool skipDc, int16_t levels[16]);
// What a decoder makes of levels at qp: scaled (8.5.12.1), inverse transformed (8.5.12.2) and
// rounded into residual. With dc set, the first coefficient is that already-scaled DC value.
void Reconstruct(const int16_t levels[16], int qp, const int32_t *dc, int16_t residual[16]);

// The 2x2 chroma DC block: transform of the four blocks' DC coefficients (raster order),
// quantised at qp into levels; returns how many are not zero.
int QuantiseChromaDc(const int32_t dc[4], int qp, int16_t levels[4]);
// The decoder's scaled DC values of the four chroma blocks from levels (8.5.11).
void ReconstructChromaDc(const int16_t levels[4], int qp, int32_t dc[4]);

// The largest level magnitude that Baseline's CAVLC can carry in every context.
constexpr int MaxLevel = 2063;

// residual_block_cavlc of coefficients in coding order (levels[0..count-1]) with the
// neighbours' prediction nC (-1 for chroma DC). Returns the block's TotalCoeff.
int WriteBlock(BitWriter &out, const int16_t *levels, int count, int nC);

} // namespace h264

#endif
