#include "engine/system_seed.h"

#include <random>
#include <stdexcept>

namespace gildmere {

std::uint32_t SystemSeed()
{
    // Named sources, so that neither falls back to a fixed sequence: mingw's
    // default does where rand_s is missing, and the processor's own random
    // instruction, which the default prefers elsewhere, is stuck on some.
#ifdef _WIN32
    std::random_device device("rand_s");
#else
    std::random_device device("/dev/urandom");
#endif
    const std::uint32_t seed = device();
    if (device() == seed)
        throw std::runtime_error("it gave the same number twice");
    return seed;
}

} // namespace gildmere
