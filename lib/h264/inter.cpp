// Inter prediction of P_L0_16x16 and P_Skip macroblocks from the last picture (8.4.2.2): the
// motions tried, what each predicts, and whether a prediction is the picture itself.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "encoder.h"

namespace h264 {

// The sum of absolute differences between the macroblock's luma and the last picture's
// moved by m (whole samples, the edge repeated beyond it); once it reaches bound (when
// bound >= 0) it stops, and what it returns is only known not to be below it.
long Encoder::LumaCost(int mbX, int mbY, const Motion &m, long bound) const
{
    const Plane &luma = Reference[0];
    int width = luma.Stride, height = luma.Height();
    int left = 16 * mbX + (m.X >> 2), top = 16 * mbY + (m.Y >> 2);
    bool inside = left >= 0 && top >= 0 && left + 16 <= width && top + 16 <= height;
    long cost = 0;
    for (int y = 0; y < 16 && (bound < 0 || cost < bound); y++) {
        const uint8_t *want = Current[0].At(16 * mbX, 16 * mbY + y);
        if (inside) {
            const uint8_t *from = luma.At(left, top + y);
            int row = 0;
            for (int x = 0; x < 16; x++)
                row += std::abs(int(want[x]) - int(from[x]));
            cost += row;
            continue;
        }
        int sy = std::clamp(top + y, 0, height - 1);
        for (int x = 0; x < 16; x++)
            cost += std::abs(int(want[x]) -
                             int(*luma.At(std::clamp(left + x, 0, width - 1), sy)));
    }
    return cost;
}

// Of the predicted motion, none, the neighbours' motions and whole steps across, the one whose
// luma prediction is nearest the picture; the first found on a tie. Quarter-sample motions
// (a neighbour's could be one only if this encoder wrote it) are not tried.
Motion Encoder::ChooseMotion(int mbX, int mbY) const
{
    std::vector<Motion> candidates;
    candidates.reserve(size_t(8 + 2 * Given.Steps));
    candidates.push_back(Vectors.Predicted(mbX, mbY));
    candidates.push_back(Still());
    bool has;
    for (Motion n : {Vectors.Neighbour(mbX - 1, mbY, has), Vectors.Neighbour(mbX, mbY - 1, has),
                     Vectors.Neighbour(mbX + 1, mbY - 1, has)})
        if (n.Ref == 0)
            candidates.push_back(n);
    for (int k = -Given.Steps; k <= Given.Steps; k++)
        if (k != 0) {
            Motion step = Still();
            step.X = 4 * k * Given.StepX;
            candidates.push_back(step);
        }
    Motion best = Still();
    long bestCost = -1;
    for (const Motion &m : candidates) {
        if (m.X % 4 != 0 || m.Y % 4 != 0)
            continue;
        long cost = LumaCost(mbX, mbY, m, bestCost);
        if (bestCost < 0 || cost < bestCost) {
            best = m, bestCost = cost;
            if (cost == 0)
                break;
        }
    }
    return best;
}

// The chroma of the macroblock moved by m: half a luma motion, in eighth samples, between its
// samples where the move is odd (8.4.2.2.2), the edge repeated beyond it.
void Encoder::PredictChroma(int plane, int mbX, int mbY, const Motion &m, uint8_t *pred) const
{
    const Plane &chroma = Reference[plane];
    int cw = chroma.Stride, ch = chroma.Height();
    int xFrac = m.X & 7, yFrac = m.Y & 7;
    int cLeft = 8 * mbX + (m.X >> 3), cTop = 8 * mbY + (m.Y >> 3);
    if (xFrac == 0 && yFrac == 0 && cLeft >= 0 && cTop >= 0 && cLeft + 8 <= cw &&
        cTop + 8 <= ch) {
        for (int y = 0; y < 8; y++)
            std::memcpy(pred + y * 8, chroma.At(cLeft, cTop + y), 8);
        return;
    }
    for (int y = 0; y < 8; y++) {
        int y0 = std::clamp(cTop + y, 0, ch - 1), y1 = std::clamp(cTop + y + 1, 0, ch - 1);
        for (int x = 0; x < 8; x++) {
            int x0 = std::clamp(cLeft + x, 0, cw - 1), x1 = std::clamp(cLeft + x + 1, 0, cw - 1);
            int value = (8 - xFrac) * (8 - yFrac) * *chroma.At(x0, y0) +
                        xFrac * (8 - yFrac) * *chroma.At(x1, y0) +
                        (8 - xFrac) * yFrac * *chroma.At(x0, y1) +
                        xFrac * yFrac * *chroma.At(x1, y1);
            pred[y * 8 + x] = uint8_t((value + 32) >> 6);
        }
    }
}

// Samples of the last picture for macroblock (mbX, mbY) moved by m, whole luma samples: luma
// copied (8.4.2.2.1 at full-sample positions), chroma as above.
void Encoder::Predict(int mbX, int mbY, const Motion &m, Samples &pred) const
{
    const Plane &luma = Reference[0];
    int width = luma.Stride, height = luma.Height();
    int left = 16 * mbX + (m.X >> 2), top = 16 * mbY + (m.Y >> 2);
    bool inside = left >= 0 && top >= 0 && left + 16 <= width && top + 16 <= height;
    for (int y = 0; y < 16; y++) {
        if (inside) {
            std::memcpy(&pred[0][y * 16], luma.At(left, top + y), 16);
            continue;
        }
        int sy = std::clamp(top + y, 0, height - 1);
        for (int x = 0; x < 16; x++)
            pred[0][y * 16 + x] = *luma.At(std::clamp(left + x, 0, width - 1), sy);
    }
    PredictChroma(1, mbX, mbY, m, pred[1]);
    PredictChroma(2, mbX, mbY, m, pred[2]);
}

// Whether pred holds exactly the samples of planes at macroblock (mbX, mbY).
bool Encoder::PredictionIs(int mbX, int mbY, const Samples &pred, const Plane *planes) const
{
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++)
            if (std::memcmp(pred[p] + y * size, planes[p].At(size * mbX, size * mbY + y),
                            size_t(size)) != 0)
                return false;
    }
    return true;
}

} // namespace h264
