#include "lines.h"

#include "../text/writer.h"

void WriteLines(const TextLine *lines, unsigned count)
{
    for (unsigned i = 0; i < count; i++)
        WriteLine(ShortString::From(lines[i].Text), lines[i].Row);
}
