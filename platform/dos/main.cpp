// The program's entry after start.S: the show, which ends the process itself.
#include "../../driver/intro.h"

extern "C" [[noreturn]] void DosMain()
{
    RunIntro();
}
