// What every benchmark here measures with: the monotonic clock, a median,
// a process's context switches (its wake-ups), what its memory costs the
// system, and whether a peer is there.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline double nowSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Voluntary and involuntary together: each is the process waking up.
inline long contextSwitches(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::atol(line.substr(line.find(':') + 1).c_str());
    return total;
}

// A process's memory as it stands, from /proc/PID/smaps_rollup: USS, the
// pages only it maps (what its exit gives back), PSS, each page divided
// among the processes that map it, and RSS, every page it maps, shared
// libraries whole though other processes map them too. Zeros when the
// process cannot be read.
struct MemoryUse {
    double ussMiB = 0;
    double pssMiB = 0;
    double rssMiB = 0;
};

inline MemoryUse memoryUse(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    MemoryUse use;
    auto kib = [&line] { return std::atof(line.substr(line.find(':') + 1).c_str()) / 1024.0; };
    while (std::getline(rollup, line)) {
        if (line.rfind("Rss:", 0) == 0)
            use.rssMiB = kib();
        else if (line.rfind("Pss:", 0) == 0)
            use.pssMiB = kib();
        else if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            use.ussMiB += kib();
    }
    return use;
}

inline bool onPath(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace bench
