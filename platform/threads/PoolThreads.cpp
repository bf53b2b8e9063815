// Qt's pooled threads ended: the pool stopped, then the threads watched in /proc until they
// are gone, as only the system knows when a detached thread has run its key destructors.
#include "platform/threads/PoolThreads.h"

#include <QThreadPool>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace platform::threads {
namespace {

using Clock = std::chrono::steady_clock;

std::string threadName(const std::filesystem::path& task) {
    std::ifstream comm(task / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

int pooledThreadCount() {
    std::error_code error;
    int count = 0;
    // A thread that ends while the folder is read leaves an entry without a name: not counted.
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
         !error && task != end; task.increment(error)) {
        if (threadName(task->path()) == kPooledThreadName) {
            ++count;
        }
    }
    return count;
}

bool endPoolThreads(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    if (QThreadPool* pool = QThreadPool::globalInstance()) {
        if (!pool->waitForDone(static_cast<int>(limit.count()))) {
            return false;
        }
    }
    while (pooledThreadCount() > 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

PoolThreadsEnd::~PoolThreadsEnd() {
    endPoolThreads(kLimit);
}

} // namespace platform::threads
