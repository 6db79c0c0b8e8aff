// What the Windows program is called: its file INTROWIN.EXE (not INTRO.EXE, which a Windows
// prompt would pass over for INTRO.COM, the DOS program, in the same folder), its messages'
// name, and its window's title.
#ifndef PLATFORM_HOST_WIN32_NAMES_H
#define PLATFORM_HOST_WIN32_NAMES_H

#include "version.h"

constexpr char ProgramName[] = "introwin";
constexpr wchar_t WindowTitle[] = L"" INTRO_TITLE;

#endif
