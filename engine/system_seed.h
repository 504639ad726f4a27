#pragma once

#include <cstdint>

namespace gildmere {

// A seed from the operating system's random source, for "--seed random" in
// every front end; throws std::runtime_error when there is none to take.
std::uint32_t SystemSeed();

} // namespace gildmere
