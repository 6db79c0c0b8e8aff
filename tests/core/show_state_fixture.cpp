// A show-like object with one variable that a program load's zeroing would miss.
#include <stdint.h>

int16_t StartsAtTen = 10; // outside show_state: stays 10 after a second run's load
int16_t StartsAtZero;     // in show_state
extern const uint8_t Table[2] = {1, 2};
