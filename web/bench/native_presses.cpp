// The browser benchmark's native side: the page's own binding, compiled for
// this machine, making the same presses the page makes in WebAssembly.
// Run: native-presses LETTER PRESSES ROUNDS; prints nanoseconds a press,
// the best of the rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "web/page_binding.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: native-presses LETTER PRESSES ROUNDS\n", stderr);
        return 2;
    }
    const char letter = argv[1][0];
    const long presses = std::strtol(argv[2], nullptr, 10);
    const int rounds = std::atoi(argv[3]);
    char* buffer = gildmere_presses();
    std::fill(buffer, buffer + kGildmereMaxPresses, letter);

    gildmere_start(0);
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (long done = 0; done < presses; done += kGildmereMaxPresses) {
            if (!gildmere_roll(kGildmereMaxPresses))
                return 1;
        }
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        const long made =
            (presses + kGildmereMaxPresses - 1) / kGildmereMaxPresses * kGildmereMaxPresses;
        best = std::min(best, took.count() / static_cast<double>(made));
    }
    std::printf("%.1f\n", best);
    return 0;
}
