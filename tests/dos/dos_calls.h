// DOS and BIOS calls for the test-only DOS programs (PROBE.COM, TIMECHK.COM), which run in DOSBox.
#ifndef TESTS_DOS_DOS_CALLS_H
#define TESTS_DOS_DOS_CALLS_H

#include <stdint.h>

// A far pointer as the interrupt vector table holds it.
struct FarPointer {
    uint16_t Offset, Segment;
    bool operator==(const FarPointer &) const = default;
};

// The vector of an interrupt, read from the vector table.
FarPointer GetVector(uint8_t vector);
// Point an interrupt at a handler of this program (DOS INT 21h AH=25h).
void SetVector(uint8_t vector, void (*handler)());
// Point an interrupt at any far address (DOS INT 21h AH=25h).
void SetVector(uint8_t vector, FarPointer to);

// Keep only the first 64 KiB of this program's memory, so that it can run another (AH=4Ah).
void KeepOwnSegmentOnly();
// Allocate a block of this many paragraphs (AH=48h): its segment, or 0.
uint16_t AllocateMemory(uint16_t paragraphs);
// Give back a block from AllocateMemory (AH=49h).
void FreeMemory(uint16_t segment);
// The paragraphs of the largest free block (AH=48h asked for FFFFh).
uint16_t LargestFreeBlock();
// Run a program of the current folder with an empty command tail (AX=4B00h). Returns 0 when it
// ran, else the DOS error code.
uint16_t RunProgram(const char *name);
// The exit code of the program that RunProgram ran (AH=4Dh: AL) and how it ended (AH).
uint16_t LastExitStatus();

// The byte at segment:offset.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
// Set count bytes from segment:0 to value.
void FillMemory(uint16_t segment, uint16_t count, uint8_t value);

// Write a whole file of the current folder, replacing it (AH=3Ch, 40h, 3Eh); false on failure.
bool WriteFile(const char *name, const char *data, uint16_t length);

// The command tail of this program (PSP:0080h) as a NUL-terminated text.
const char *CommandTail();

// A text built line by line for a report file.
class ReportText {
  public:
    ReportText &Add(const char *text);
    ReportText &Add(char c);
    ReportText &Decimal(uint32_t value);
    ReportText &Hex(uint32_t value, int digits);
    ReportText &EndLine() { return Add("\r\n"); }
    const char *Data() const { return Chars; }
    uint16_t Length() const { return Used; }

  private:
    char Chars[8192];
    uint16_t Used = 0;
};

// Parse a hexadecimal number at *text, moving past it.
uint32_t ParseHex(const char *&text);
// Skip spaces at *text.
void SkipSpaces(const char *&text);

#endif
