/*
 * Converts between millimetres and page pixels at a resolution per inch (25.4 mm), computing in
 * long double.
 */
#include "Units.h"

#include <cfenv>
#include <cmath>
#include <limits>

std::int32_t MmToPixels(std::int32_t resolution, float length)
{
    const long double v = static_cast<long double>(resolution) * static_cast<long double>(length) / 2.54L / 10.0L;
    // nearbyint follows the current rounding mode; the default (to nearest) rounds halves to even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    long double r = std::nearbyint(v);
    std::fesetround(saved);
    // A NaN fails r == r and gives 0; out-of-range values saturate at the int32 limits.
    if (!(r == r))
        return 0;
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

float PixelsToMm(std::int32_t resolution, std::int32_t length)
{
    if (resolution <= 0)
        return 0.0f;
    const long double v = static_cast<long double>(length) / resolution * 2.54L * 10.0L;
    return static_cast<float>(v);
}
