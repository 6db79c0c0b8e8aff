/*
 * Steps the state, then scales it to below n; from state 0 the first result is 0.
 */
#include "random.h"

uint32_t RandomState;

uint16_t RandomBelow(uint16_t n)
{
    RandomState = RandomState * 134775813u + 1u;
    return uint16_t((uint64_t(RandomState) * n) >> 32);
}
