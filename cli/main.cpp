#include <iostream>
#include <string>
#include <vector>

#include "cli/roll_command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    // "»" goes out as UTF-8 and lines end in "\n", the same bytes as on
    // every other system.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return gildmere::cli::runRoll(args, std::cout, std::cerr);
}
