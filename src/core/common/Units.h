// Page pixels <-> millimetres. Every length conversion of the system goes through these two.
#pragma once

#include <cstdint>

// resolution × length / 2.54 / 10 in extended precision, rounded half to even.
std::int32_t MmToPixels(std::int32_t resolution, float length);
// 0 for a resolution of 0 or below; otherwise length / resolution × 2.54 × 10, as float.
float PixelsToMm(std::int32_t resolution, std::int32_t length);
// The page resolution kept in a surface's tag: 0 (or below) reads as 72.
inline std::int32_t EffectiveResolution(std::int32_t tag) { return tag > 0 ? tag : 72; }
