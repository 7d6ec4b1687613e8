// Failures injected into file writes of this process: the program's own write, fsync and rename
// fail as told while a Faults object lives, for every file descriptor but 0, 1 and 2.
#pragma once

namespace vx::test {

struct FaultPlan {
    // Bytes written before the disk is full: a write beyond them is cut short at the budget, and
    // the next one fails with ENOSPC. -1: no limit.
    long long WriteBudget = -1;
    bool FailFsync = false;   // EIO
    bool FailRename = false;  // EIO
};

class Faults {
public:
    explicit Faults(const FaultPlan& Plan);
    ~Faults();
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;
    // How many calls failed or were cut short so far: a test that injects nothing proves nothing.
    static int Injected();
};

}  // namespace vx::test
