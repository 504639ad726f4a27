/*
 * Registers nothing, for builds that lack the batch command.
 */
#include "bench/bench_types.h"

namespace gildmere::bench {

void registerCliBenchmarks(char) {}

} // namespace gildmere::bench
