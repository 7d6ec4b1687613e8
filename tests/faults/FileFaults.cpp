// The injected failures: definitions of write, fsync and rename that the program's shared
// libraries bind to (the program exports them), passing each call on to the C library's own.
#include "tests/faults/FileFaults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vx::test {
namespace {

// Fails or shortens calls according to one process-wide state: a Faults object arms it with a
// plan, and write, fsync and rename each consult it before forwarding to the next definition.
struct State {
    bool Armed = false;
    FaultPlan Plan;
    int Injected = 0;
};
State& Current() {
    static State s;
    return s;
}

// RTLD_NEXT looks past this program's own definition; a plain call by name would recurse.
template <class F>
F Next(const char* Name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, Name));
}

}  // namespace

Faults::Faults(const FaultPlan& Plan) {
    Current().Plan = Plan;
    Current().Armed = true;
}

// Injected keeps its count, so callers compare it before and after a run.
Faults::~Faults() {
    Current().Armed = false;
}

int Faults::Injected() {
    return Current().Injected;
}

}  // namespace vx::test

using vx::test::Current;

extern "C" ssize_t write(int Fd, const void* Buf, size_t Count) {
    static const auto real = vx::test::Next<ssize_t (*)(int, const void*, size_t)>("write");
    auto& s = Current();
    if (s.Armed && Fd > 2 && s.Plan.WriteBudget >= 0) {
        if (s.Plan.WriteBudget == 0 && Count > 0) {
            ++s.Injected;
            errno = ENOSPC;
            return -1;
        }
        // With a budget of 100, a 150-byte write passes on 100 bytes and leaves 0, so the
        // following non-empty write gets ENOSPC.
        if (static_cast<long long>(Count) > s.Plan.WriteBudget) {
            ++s.Injected;
            Count = static_cast<size_t>(s.Plan.WriteBudget);
        }
        s.Plan.WriteBudget -= static_cast<long long>(Count);
    }
    return real(Fd, Buf, Count);
}

extern "C" int fsync(int Fd) {
    static const auto real = vx::test::Next<int (*)(int)>("fsync");
    auto& s = Current();
    if (s.Armed && Fd > 2 && s.Plan.FailFsync) {
        ++s.Injected;
        errno = EIO;
        return -1;
    }
    return real(Fd);
}

extern "C" int rename(const char* From, const char* To) {
    static const auto real = vx::test::Next<int (*)(const char*, const char*)>("rename");
    auto& s = Current();
    // No descriptor to test here, so every rename fails while armed, before either path is
    // touched.
    if (s.Armed && s.Plan.FailRename) {
        ++s.Injected;
        errno = EIO;
        return -1;
    }
    return real(From, To);
}
