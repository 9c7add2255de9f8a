// The plant's equations under the fuzzer: inputs that start with kPlantPrefix set the
// plant's parameters, time, inputs, states and previous values to fuzzed numbers before a
// reset computation and a pass; the rest of the input chooses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verdane::fuzzing {

inline constexpr std::string_view kPlantPrefix = "plant:";

// Runs an input that starts with kPlantPrefix and returns true; returns false for any other.
bool FuzzPlant(const std::uint8_t* data, std::size_t size);

}  // namespace verdane::fuzzing
