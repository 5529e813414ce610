// The aggression dial's reading of its knob: the style number an angle gives and one
// accepted turn of the knob. The touch handler uses them; tests drive them directly.
#pragma once
#include "race/race_record.h"

namespace kv {

// Style number 0..100 of a knob angle in degrees (upright 50, 120 clockwise 100,
// 120 anticlockwise 0); -1 for an angle beyond the end stops.
double dialStyleNum(double angle);
// Turns the knob anticlockwise by `turn` degrees (negative: clockwise) when the new
// angle stays within the end stops, and sets StyleNum; false when refused.
bool turnDial(DriverAgroBox& dial, double turn);

}  // namespace kv
