/*
 * Runs the show's window on Win32. Open registers the class, places the window and hands its own
 * object to Procedure, which stores the pointer with the window and passes later messages to
 * Handle. Pictures arrive by Draw on the window's kept DC, while WM_PAINT redraws the last one
 * through Paint. Closing is only a request: Handle sets the flag, and the window lives until
 * Close.
 */
#include "window.h"

#include "keys.h"
#include "machine.h"
#include "names.h"

static const wchar_t ClassName[] = L"ZambrelloquintexIntro";
static const DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;

// The class, once; its icon is the program's (resource 1).
static bool RegisterClassOnce(WNDPROC procedure)
{
    static ATOM atom = 0;
    if (atom != 0)
        return true;
    WNDCLASSEXW type = {};
    type.cbSize = sizeof type;
    // CS_OWNDC lets Open keep one DC for the window's whole life; the redraw styles invalidate the
    // whole client area when its size changes, so the border is painted anew too.
    type.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = ClassName;
    atom = RegisterClassExW(&type);
    return atom != 0;
}

// The first window: the first size of every front's window for the desktop's work area less
// the window's frame, centred in the work area.
static RECT FirstPlace()
{
    RECT work;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT frame = {0, 0, 0, 0};
    // Adjusting an empty rectangle leaves just the frame: {-8, -31, 8, 8} would mean 16 across and
    // 39 down.
    AdjustWindowRectEx(&frame, WindowedStyle, FALSE, 0);
    int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    WindowSize client = FirstWindowSize(workWidth - frameWidth, workHeight - frameHeight);
    int width = client.Width + frameWidth, height = client.Height + frameHeight;
    int x = work.left + (workWidth - width) / 2, y = work.top + (workHeight - height) / 2;
    return {x, y, x + width, y + height};
}

bool IntroWindow::Open(bool fullscreen)
{
    if (!RegisterClassOnce(Procedure))
        return false;
    RECT place = FirstPlace();
    // Reset here so that a window opened again does not start with the last one's close request.
    Closing = false;
    Fullscreen = false;
    // The last argument comes back to Procedure in WM_NCCREATE, before this call returns.
    Window = CreateWindowExW(0, ClassName, WindowTitle, WindowedStyle, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (Window == nullptr)
        return false;
    Dc = GetDC(Window);
    ShowWindow(Window, SW_SHOWNORMAL);
    // After the window is placed and shown, so ToggleFullscreen has a windowed place to save and
    // return to.
    if (fullscreen)
        ToggleFullscreen();
    return true;
}

void IntroWindow::Close()
{
    if (Window != nullptr)
        DestroyWindow(Window);
    // Null makes a second Close, such as the destructor's, do nothing. A class-owned DC needs no
    // ReleaseDC.
    Window = nullptr;
    Dc = nullptr;
}

void IntroWindow::Draw(const uint8_t *picture)
{
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    RECT client;
    GetClientRect(Window, &client);
    Picture.Draw(Dc, client.right, client.bottom, picture, false);
}

void IntroWindow::Paint()
{
    PAINTSTRUCT paint;
    // BeginPaint marks the window as painted; without it Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(Window, &paint);
    RECT client;
    GetClientRect(Window, &client);
    Picture.Repaint(dc, client.right, client.bottom);
    EndPaint(Window, &paint);
}

// Alt+Enter: a borderless window over the whole of its monitor, and back where it was.
void IntroWindow::ToggleFullscreen()
{
    if (Fullscreen) {
        SetWindowLongPtrW(Window, GWL_STYLE, WindowedStyle | WS_VISIBLE);
        SetWindowPlacement(Window, &Windowed);
        // Windows applies a changed frame style only on SWP_FRAMECHANGED; the other flags leave
        // place, size and order alone.
        SetWindowPos(Window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        Fullscreen = false;
        return;
    }
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    // GetWindowPlacement needs the length set first. If either query fails, the window stays as it
    // is and Fullscreen stays false.
    Windowed.length = sizeof Windowed;
    if (!GetWindowPlacement(Window, &Windowed) ||
        !GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT &screen = monitor.rcMonitor;
    SetWindowLongPtrW(Window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(Window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    Fullscreen = true;
}

void IntroWindow::OnKeyDown(WPARAM key, LPARAM flags)
{
    Win32KeyAction action = ActOnKeyMessage(key, flags, ShiftBitsNow());
    if (action.ToggleFullscreen)
        ToggleFullscreen();
    // Reached after a toggle too; the action then holds nothing for the PC.
    host::Press(action.Pc);
}

LRESULT IntroWindow::Handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_CLOSE: // the run ends at the next frame, which closes the window
        Closing = true;
        return 0;
    case WM_SYSKEYDOWN:
        if (w == VK_F4)
            break; // Alt+F4: DefWindowProc's, a WM_CLOSE
        [[fallthrough]];
    case WM_KEYDOWN:
        OnKeyDown(w, l);
        // Not passed on to DefWindowProc, so F10 and Alt combinations other than Alt+F4 get none
        // of its default handling.
        return 0;
    case WM_SYSCOMMAND: // Alt or F10 alone: no menu mode, which would hold the show up
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((w & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_ERASEBKGND: // Paint covers all of it
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    }
    return DefWindowProcW(Window, message, w, l);
}

LRESULT CALLBACK IntroWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // Window is set here because messages reach Handle while CreateWindowExW is still running,
    // before Open has its result.
    if (message == WM_NCCREATE) {
        auto *self = static_cast<IntroWindow *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        self->Window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<IntroWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE find no object stored and get the default handling.
    if (self == nullptr || self->Window != window)
        return DefWindowProcW(window, message, w, l);
    return self->Handle(message, w, l);
}
