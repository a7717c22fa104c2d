// Loads a generated map file of 10000 symbols (about 2 MB) and applies a typed symbol name,
// printing the times (targets: load under 50 ms, apply under 1 ms).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "SymbolList.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string SymbolName(int i) {
    return "_module" + std::to_string(i % 97) + "_var" + std::to_string(i);
}

std::string GenerateMap(int symbols) {
    char line[200];
    std::string map = "Linker map of the player firmware\r\n\r\n";
    for (int i = 0; i < symbols; ++i) {
        // Lines of other kinds between the symbol lines, as a linker writes them.
        std::snprintf(line, sizeof line,
                      "  CODE    %08X  %08X  module%d.obj  segment ?PR?FUNC%d?MODULE%d\r\n", i * 16,
                      16 + i % 64, i % 97, i, i % 97);
        map += line;
        std::snprintf(line, sizeof line, "      __local%d                       00%06X\r\n", i,
                      i * 4);
        map += line;
        std::snprintf(line, sizeof line, "%s                        %08X\r\n",
                      SymbolName(i).c_str(), 0x00010000 + i * 4);
        map += line;
        std::snprintf(line, sizeof line, "  XDATA   %08X  %08X  module%d.obj\r\n", 0x8000 + i * 2,
                      2 + i % 8, i % 97);
        map += line;
    }
    map += "\r\nAREA map of root:\r\n";
    for (int i = 0; i < 2000; ++i) {
        map += SymbolName(i) + "   00000000\r\n";
    }
    return map;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    const std::string map = GenerateMap(10000);
    vindle::SymbolList list;

    std::vector<double> loads;
    for (int run = 0; run < 9; ++run) {
        const auto start = Clock::now();
        list.Load(map);
        loads.push_back(Milliseconds(Clock::now() - start));
    }
    std::sort(loads.begin(), loads.end());
    std::printf("map file: %zu bytes, %d symbols\n", map.size(), list.SymbolCount());
    std::printf("load: median %.3f ms, best %.3f ms (target < 50 ms)\n", loads[loads.size() / 2],
                loads.front());

    // A typed name is applied at every key press; the last symbol is the worst case of a
    // front-to-back search.
    const std::string names[] = {SymbolName(9999), SymbolName(5000), SymbolName(0)};
    double worst = 0;
    constexpr int kRounds = 1000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& name : names) {
            const auto one = Clock::now();
            auto choice = list.Choose(name);
            worst = std::max(worst, Milliseconds(Clock::now() - one));
            if (!choice) {
                std::printf("symbol %s not found\n", name.c_str());
                return 1;
            }
        }
    }
    std::printf("apply: mean %.4f ms, worst %.4f ms (target < 1 ms)\n",
                Milliseconds(Clock::now() - start) / (kRounds * 3), worst);
    return 0;
}
