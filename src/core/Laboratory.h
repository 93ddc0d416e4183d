#pragma once

#include <QLatin1String>

namespace ws::core {

// The code of the laboratory this station works for, named in every statement that carries one.
inline constexpr QLatin1String LabCode("VELMOR");

} // namespace ws::core
