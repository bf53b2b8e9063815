// The threads of Qt's global thread pool, ended for good before the process exits.
//
// Qt's raster painter and image conversions hand long runs of pixels to the threads of its
// global pool, which it starts detached. When the application object goes it stops them, but
// waits only until each has left its run loop: the thread goes on to its key destructors,
// where the last reference to its thread data is dropped, after the application has returned.
// QtCore deletes that key among the process's exit handlers; a thread that gets to its key
// destructors after that never frees its thread data (152 bytes, reported by the leak
// sanitizer). A program ends the pool's threads with PoolThreadsEnd before it returns from main.
#pragma once

#include <chrono>

namespace platform::threads {

// The name Qt gives the threads of a pool that has no name of its own.
inline constexpr const char* kPooledThreadName = "Thread (pooled)";

// Waits for the tasks of Qt's global pool, stops its threads and waits, up to limit in all,
// until no thread of the process has the pool's name any more. False when the limit came first.
bool endPoolThreads(std::chrono::milliseconds limit);

// How many threads of this process have the pool's name (from /proc/self/task).
int pooledThreadCount();

// Ends the pool's threads when it goes. Declared before the application object, it goes after
// it, so that the pool has been stopped by the application and nothing can start it again.
class PoolThreadsEnd {
public:
    PoolThreadsEnd() = default;
    PoolThreadsEnd(const PoolThreadsEnd&) = delete;
    PoolThreadsEnd& operator=(const PoolThreadsEnd&) = delete;
    ~PoolThreadsEnd();

    // Long enough for threads on a loaded machine; short enough for a program that must exit.
    static constexpr std::chrono::milliseconds kLimit{5000};
};

} // namespace platform::threads
