/*
 * Adds up the memory of a process and its descendants from /proc. One pass over the process
 * folders records parents and resident sizes; a walk down from the root then sums them. For the
 * deeper figures the walk calls two helpers, one returning a proportional size, the other filling
 * a set of page frames shared by the whole walk. A process that ends midway adds nothing for files
 * that can no longer be read.
 */
#include "process_tree.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace pg::bench {

namespace {

long long ProportionalKiB(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        // The colon keeps out longer names such as Pss_Anon.
        if (line.starts_with("Pss:"))
            return std::atoll(line.c_str() + 4);
    }
    return 0;
}

// Adds the page frames of a process's resident pages to `frames`: its mappings with any
// resident page (smaps), looked up page by page in its pagemap.
void AddResidentFrames(int pid, std::unordered_set<uint64_t>& frames) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream smaps(proc + "/smaps");
    // Read with pread: a stream's seek does not reach the far offsets of a pagemap.
    const int pagemap = ::open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return;
    // The range of the latest mapping header, to which the Rss line after it belongs.
    uint64_t start = 0, end = 0;
    std::vector<uint64_t> entries;
    for (std::string line; std::getline(smaps, line);) {
        uint64_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " ", &from, &to) == 2) {
            start = from;
            end = to;
        } else if (line.starts_with("Rss:") && std::atoll(line.c_str() + 4) > 0) {
            constexpr uint64_t kPage = 4096;
            // One 8-byte entry per page: the range 1000-4000 (hex) takes 3 entries, read from
            // offset 8.
            entries.assign((end - start) / kPage, 0);
            const ssize_t read = ::pread(pagemap, entries.data(), entries.size() * sizeof(uint64_t),
                                         static_cast<off_t>(start / kPage * sizeof(uint64_t)));
            entries.resize(read > 0 ? static_cast<size_t>(read) / sizeof(uint64_t) : 0);
            for (const uint64_t entry : entries) {
                const uint64_t frame = entry & ((uint64_t{1} << 55) - 1);
                // Bit 63 marks a page present in memory; without it the low bits are no frame
                // number.
                if ((entry >> 63) != 0 && frame != 0)
                    frames.insert(frame);
            }
        }
    }
    ::close(pagemap);
}

} // namespace

TreeMemory TreeMemoryOf(int root, bool deep, bool distinct) {
    std::map<int, std::vector<int>> children;
    std::map<int, long long> resident;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        // If the status cannot be read, the parent stays 0 and the size 0.
        int pid = std::stoi(name), parent = 0;
        long long kib = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("PPid:"))
                parent = std::atoi(line.c_str() + 5);
            else if (line.starts_with("VmRSS:"))
                kib = std::atoll(line.c_str() + 6);
        }
        children[parent].push_back(pid);
        resident[pid] = kib;
    }
    TreeMemory total;
    std::unordered_set<uint64_t> frames;
    std::vector<int> pending = {root};
    while (!pending.empty()) {
        const int pid = pending.back();
        pending.pop_back();
        total.residentKiB += resident[pid];
        if (deep)
            total.proportionalKiB += ProportionalKiB(pid);
        if (deep && distinct)
            AddResidentFrames(pid, frames);
        // Each pid is listed under one parent, so the walk counts it once.
        for (int child : children[pid])
            pending.push_back(child);
    }
    // Frames are 4 KiB each; the set stays empty unless both flags are given.
    total.distinctKiB = static_cast<long long>(frames.size()) * 4;
    return total;
}

} // namespace pg::bench
