// Mode 13h's picture in a window's client area: the largest 4:3 area that fits, centred, each
// VGA pixel whole window pixels (placement.h's rule, as every front and recording draws it),
// black around it.
#ifndef PLATFORM_HOST_WIN32_PICTURE_H
#define PLATFORM_HOST_WIN32_PICTURE_H

#include <stdint.h>
#include <windows.h>

#include "../../../pc/pc_facts.h"
#include "../window/placement.h"

class WindowPicture {
  public:
    WindowPicture() = default;
    ~WindowPicture() { Free(); }
    WindowPicture(const WindowPicture &) = delete;
    WindowPicture &operator=(const WindowPicture &) = delete;

    // Draw picture into a client area of this size: the rows that changed since the last
    // Draw, or all of it when whole (or when the size changed).
    void Draw(HDC target, int width, int height, const uint8_t *picture, bool whole);
    // Draw the last picture again, all of it, into a client area of this size (WM_PAINT).
    void Repaint(HDC target, int width, int height);

  private:
    bool Fit(HDC target, int width, int height);
    void Free();
    void ScaleRow(int y, const uint8_t *row);
    void Show(HDC target, int firstRow, int endRow);
    void PaintBorder(HDC target);

    int Width = 0, Height = 0; // the client area
    PictureArea Area = {};
    HDC Memory = nullptr;     // holding Scaled
    HBITMAP Scaled = nullptr; // the area's pixels, 32 bits each, top row first
    uint32_t *Pixels = nullptr;
    int Columns[ScreenWidth + 1] = {}, Rows[ScreenHeight + 1] = {}; // starts in the area
    uint8_t Last[VisibleBytes] = {};
};

#endif
