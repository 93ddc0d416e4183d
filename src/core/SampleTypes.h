#pragma once

#include <QLatin1String>

namespace ws::core::SampleType {

// What a weighed item or a batch position is, as the laboratory database stores it.
inline constexpr QLatin1String Sample("SAMPLE");
inline constexpr QLatin1String Standard("STANDARD");
inline constexpr QLatin1String Blank("BLANK");
inline constexpr QLatin1String Rinse("RINSE");
inline constexpr QLatin1String Empty("EMPTY");

} // namespace ws::core::SampleType
