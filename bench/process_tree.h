#pragma once

// The memory a process and all its descendants (the browser engine's helper processes) hold,
// read from /proc, for the benchmarks that run the command line:
// - resident: the sum of their resident sizes, which counts the pages they share (the
//   engine's library, mostly) once in each process;
// - proportional: the sum of their proportional sizes, which shares each such page out among
//   them and so adds up to what the tree uses;
// - distinct: the pages resident for any of them, each counted once, by page frame (0 where
//   the kernel hides frames, to a user without CAP_SYS_ADMIN).

namespace pg::bench {

struct TreeMemory {
    long long residentKiB = 0;
    long long proportionalKiB = 0;
    long long distinctKiB = 0;
};

// The proportional and distinct sizes cost a walk of each process's memory map: `deep` asks
// for them only now and then, so the sampling does not slow the run it measures much.
TreeMemory TreeMemoryOf(int root, bool deep, bool distinct);

} // namespace pg::bench
