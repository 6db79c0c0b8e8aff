/*
 * Scales a palette-indexed picture into a 32-bit bitmap the size of its area, then copies that to
 * the window. Draw is the way in: it calls Fit when there is no bitmap or the client size changed,
 * compares each row with Last, expands the changed ones through ScaleRow and copies one band of
 * rows with Show. Fit's Columns and Rows drive both the scaling and the copying, so they must
 * match the bitmap. Repaint sends Last down the same path.
 */
#include "picture.h"

#include <cstring>

#include "../palette.h"

// DefaultRgb as 32-bit DIB pixels, blue in the low byte.
static const uint32_t *DibColours()
{
    static uint32_t colours[256];
    static bool made = false;
    // The flag is part of the loop's condition, so later calls skip the loop. Red 0xFF, green
    // 0x80, blue 0 becomes 0x00FF8000.
    for (int i = 0; !made && i < 256; i++)
        colours[i] = uint32_t(DefaultRgb[i].Red) << 16 | uint32_t(DefaultRgb[i].Green) << 8 |
                     DefaultRgb[i].Blue;
    made = true;
    return colours;
}

void WindowPicture::Free()
{
    // The DC goes first: GDI does not delete a bitmap that is still selected into one.
    if (Memory != nullptr)
        DeleteDC(Memory);
    if (Scaled != nullptr)
        DeleteObject(Scaled);
    Memory = nullptr;
    Scaled = nullptr;
    Pixels = nullptr;
}

// The area for a client of this size, and a bitmap of it; false where none can be made.
bool WindowPicture::Fit(HDC target, int width, int height)
{
    Free();
    Width = width;
    Height = height;
    // A minimised window has an empty client area, so the area is worked out for at least 1 by 1,
    // while Width and Height keep the real size for Draw to compare.
    Area = AreaInWindow(width < 1 ? 1 : width, height < 1 ? 1 : height);
    // One entry more than there are columns: column x covers Columns[x] up to, not including,
    // Columns[x + 1].
    for (int x = 0; x <= ScreenWidth; x++)
        Columns[x] = ColumnStart(Area, x) - Area.X;
    for (int y = 0; y <= ScreenHeight; y++)
        Rows[y] = RowStart(Area, y) - Area.Y;
    BITMAPINFO info = {};
    // The negative height puts the top row first in memory; 32-bit pixels need no row padding, so
    // a row is exactly Area.Width pixels.
    info.bmiHeader = {sizeof info.bmiHeader, Area.Width, -Area.Height, 1, 32, BI_RGB, 0, 0, 0, 0,
                      0};
    void *bits = nullptr;
    Scaled = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    Memory = Scaled != nullptr ? CreateCompatibleDC(target) : nullptr;
    if (Memory == nullptr) {
        // Scaled is null again after this, so the next Draw tries Fit once more.
        Free();
        return false;
    }
    SelectObject(Memory, Scaled);
    Pixels = static_cast<uint32_t *>(bits);
    return true;
}

// Picture row y into the window rows it covers (none where the area has fewer than 200).
void WindowPicture::ScaleRow(int y, const uint8_t *row)
{
    if (Rows[y] == Rows[y + 1])
        return;
    const uint32_t *colours = DibColours();
    uint32_t *line = Pixels + size_t(Rows[y]) * size_t(Area.Width);
    for (int x = 0; x < ScreenWidth; x++)
        for (int i = Columns[x]; i < Columns[x + 1]; i++)
            line[i] = colours[row[x]];
    // With Rows[y] = 2 and Rows[y + 1] = 5, row 2 was filled above and is copied to rows 3 and 4.
    for (int r = Rows[y] + 1; r < Rows[y + 1]; r++)
        std::memcpy(Pixels + size_t(r) * size_t(Area.Width), line, size_t(Area.Width) * 4);
}

// Picture rows firstRow to endRow (not included), from the bitmap into the window.
void WindowPicture::Show(HDC target, int firstRow, int endRow)
{
    BitBlt(target, Area.X, Area.Y + Rows[firstRow], Area.Width, Rows[endRow] - Rows[firstRow],
           Memory, 0, Rows[firstRow], SRCCOPY);
}

// The client area around the picture: black.
void WindowPicture::PaintBorder(HDC target)
{
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    int right = Area.X + Area.Width, bottom = Area.Y + Area.Height;
    const RECT bars[] = {{0, 0, Area.X, Height},
                         {right, 0, Width, Height},
                         {Area.X, 0, right, Area.Y},
                         {Area.X, bottom, right, Height}};
    for (const RECT &bar : bars)
        if (bar.left < bar.right && bar.top < bar.bottom)
            FillRect(target, &bar, black);
}

void WindowPicture::Draw(HDC target, int width, int height, const uint8_t *picture, bool whole)
{
    if (Scaled == nullptr || width != Width || height != Height) {
        whole = true;
        if (!Fit(target, width, height)) {
            RECT all = {0, 0, width, height};
            FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return;
        }
    }
    // The band spans the first to the last changed row: changes in 10 and 50 give 10 to 51.
    // Unchanged rows between are still right in the bitmap.
    int first = ScreenHeight, end = 0;
    for (int y = 0; y < ScreenHeight; y++) {
        const uint8_t *row = picture + y * ScreenWidth;
        if (!whole && std::memcmp(row, Last + y * ScreenWidth, ScreenWidth) == 0)
            continue;
        ScaleRow(y, row);
        first = first < y ? first : y;
        end = y + 1;
    }
    // Repaint passes Last itself, and memcpy must not be given overlapping memory.
    if (picture != Last)
        std::memcpy(Last, picture, sizeof Last);
    if (whole)
        PaintBorder(target);
    if (first < end)
        Show(target, first, end);
}

void WindowPicture::Repaint(HDC target, int width, int height)
{
    Draw(target, width, height, Last, true);
}
