// The variable-length codes of H.264's CAVLC residual coding (ITU-T H.264 tables 9-5, 9-7,
// 9-8, 9-9a and 9-10) and the mapping of inter coded_block_pattern to its Exp-Golomb number
// (table 9-4).
#ifndef LIB_H264_CAVLC_TABLES_H
#define LIB_H264_CAVLC_TABLES_H

#include <stdint.h>

namespace h264 {

struct Code {
    uint32_t Bits;
    int Length; // 0: no such code
};

// coeff_token for a block whose neighbours predict nC (-1: chroma DC of 4:2:0), with
// totalCoeff 0..16 and trailingOnes 0..3.
Code CoeffToken(int nC, int totalCoeff, int trailingOnes);
// total_zeros of a 4x4 (or 15-coefficient) block holding totalCoeff 1..15 coefficients.
Code TotalZeros(int totalCoeff, int totalZeros);
// total_zeros of a 2x2 chroma DC block holding totalCoeff 1..3 coefficients.
Code TotalZerosChromaDc(int totalCoeff, int totalZeros);
// run_before with zerosLeft > 0 zeros still to place.
Code RunBefore(int zerosLeft, int runBefore);
// The ue(v) number that codes an inter macroblock's coded_block_pattern 0..47.
uint32_t InterCbpCodeNumber(int cbp);

} // namespace h264

#endif
