// Motion vectors of a P picture's macroblocks and their prediction from the neighbours
// (ITU-T H.264 8.4.1): what a decoder infers for a skipped macroblock and what a coded one's
// motion vector difference is taken against.
#ifndef LIB_H264_MOTION_H
#define LIB_H264_MOTION_H

#include <stddef.h>

#include <vector>

namespace h264 {

struct Motion {
    int Ref = -1;     // 0: from the last picture; -1: intra, or nothing
    int X = 0, Y = 0; // in quarter samples
    bool operator==(const Motion &o) const { return Ref == o.Ref && X == o.X && Y == o.Y; }
    bool Moves() const { return X != 0 || Y != 0; }
};

// From the last picture, unmoved.
inline Motion Still()
{
    Motion m;
    m.Ref = 0;
    return m;
}

// The motion of each macroblock of the picture being coded, in raster order.
class MotionField {
  public:
    MotionField(int mbWidth, int mbHeight)
        : MbWidth(mbWidth), Vectors(size_t(mbWidth) * mbHeight) {}
    void Set(int mbX, int mbY, const Motion &m) { Vectors[size_t(mbY) * MbWidth + mbX] = m; }
    // Macroblock (mbX, mbY) as a neighbour: available when it is inside the picture and
    // before the current one in raster order (the caller asks only for those).
    Motion Neighbour(int mbX, int mbY, bool &available) const;
    // The prediction of a 16x16 partition's motion vector (8.4.1.3).
    Motion Predicted(int mbX, int mbY) const;
    // The motion a decoder infers for a P_Skip macroblock (8.4.1.1).
    Motion Skip(int mbX, int mbY) const;

  private:
    int MbWidth;
    std::vector<Motion> Vectors;
};

} // namespace h264

#endif
