#include "motion.h"

#include <algorithm>

namespace h264 {

Motion MotionField::Neighbour(int mbX, int mbY, bool &available) const
{
    available = mbX >= 0 && mbY >= 0 && mbX < MbWidth;
    return available ? Vectors[size_t(mbY) * MbWidth + mbX] : Motion{};
}

static int Median(int a, int b, int c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The neighbours are A (left), B (above) and C (above right, or D above left where C is not
// available) (8.4.1.3.2). When only A is there, it stands for all three; intra and missing
// neighbours count as (0, 0) from no picture. The one neighbour that uses the last picture
// gives its vector, else the median of the three.
Motion MotionField::Predicted(int mbX, int mbY) const
{
    bool hasA, hasB, hasC;
    Motion a = Neighbour(mbX - 1, mbY, hasA), b = Neighbour(mbX, mbY - 1, hasB);
    Motion c = Neighbour(mbX + 1, mbY - 1, hasC);
    if (!hasC)
        c = Neighbour(mbX - 1, mbY - 1, hasC);
    if (!hasB && !hasC && hasA)
        b = c = a;
    int fromLast = (a.Ref == 0) + (b.Ref == 0) + (c.Ref == 0);
    Motion m = Still();
    if (fromLast == 1) {
        const Motion &only = a.Ref == 0 ? a : b.Ref == 0 ? b : c;
        m.X = only.X, m.Y = only.Y;
    } else {
        m.X = Median(a.X, b.X, c.X), m.Y = Median(a.Y, b.Y, c.Y);
    }
    return m;
}

// No motion at the picture's top or left edge or beside a neighbour that stood still in the
// last picture; else the prediction.
Motion MotionField::Skip(int mbX, int mbY) const
{
    bool hasA, hasB;
    Motion a = Neighbour(mbX - 1, mbY, hasA), b = Neighbour(mbX, mbY - 1, hasB);
    if (!hasA || !hasB || a == Still() || b == Still())
        return Still();
    return Predicted(mbX, mbY);
}

} // namespace h264
