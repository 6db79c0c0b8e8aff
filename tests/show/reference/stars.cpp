#include "stars.h"

namespace reference {

enum { Layers = 5, Stars = 31, White = 15, Black = 0 };

struct Star {
    int X, Y;
};

// Layer k + 1's star i is Field[k][i]; that layer moves k + 1 columns left per step.
using Field = Star[Layers][Stars];

// state := state * 134775813 + 1 (mod 2^32); the draw is bits 32..47 of the new state * n.
static uint16_t Draw(uint32_t &state, uint16_t n)
{
    state = state * 134775813u + 1u;
    return uint16_t(uint64_t(state) * n >> 32);
}

// Star index outermost, then layer, x before y; the generator starts at 0.
static void Place(Field &field)
{
    uint32_t state = 0;
    for (int i = 0; i < Stars; i++)
        for (int k = 0; k < Layers; k++) {
            field[k][i].X = Draw(state, 320);
            field[k][i].Y = Draw(state, 200);
        }
}

// Every star whose pixel holds from gets to; stars in index order, layers within.
static void Repaint(TimedPc &pc, const Field &field, uint8_t from, uint8_t to)
{
    for (int i = 0; i < Stars; i++)
        for (int k = 0; k < Layers; k++) {
            uint16_t byte = PixelByte(field[k][i].X, field[k][i].Y);
            if (pc.Load(byte) == from)
                pc.Store(byte, to);
        }
}

// A star that falls below column 3 goes to column 320, which is column 0 of the row below.
static void Move(Field &field)
{
    for (int k = 0; k < Layers; k++)
        for (int i = 0; i < Stars; i++) {
            field[k][i].X -= k + 1;
            if (field[k][i].X < 3)
                field[k][i].X = 320;
        }
}

// Let a retrace under way run out, then return as the next one begins.
static void WaitRetrace(TimedPc &pc)
{
    while (pc.RetraceBit()) {
    }
    while (!pc.RetraceBit()) {
    }
}

void Starfield(TimedPc &pc)
{
    Field field;
    Place(field);
    for (uint32_t step = 1;; step++) {
        pc.Begin(Phase::Starfield, step);
        Repaint(pc, field, White, Black);
        Move(field);
        Repaint(pc, field, Black, White);
        WaitRetrace(pc);
        if (pc.KeyWaiting())
            return;
    }
}

} // namespace reference
