// Writes the circuit outlines (circuit_paths.h) into ovCircuitData, where the
// qualifying views' car path reader looks them up by name.
#pragma once

namespace kv {

// One transaction: create the table where missing, replace every outline row.
bool insertCircuitData();

}  // namespace kv
