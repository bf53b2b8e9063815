// The end of Qt's pooled threads: it waits for the pool's tasks within its limit, and once it
// has returned true no pooled thread is left in the process; the pool works again afterwards.
#include "platform/threads/PoolThreads.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

namespace {

namespace threads = platform::threads;
using std::chrono::milliseconds;

// Starts count tasks on the global pool that hold their threads until released.
void startHeldTasks(int count, QSemaphore& started, QSemaphore& release) {
    for (int i = 0; i < count; ++i) {
        QThreadPool::globalInstance()->start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
}

TEST(PoolThreadsTest, EndsEveryPooledThreadOnceThePoolsTasksAreDone) {
    constexpr int kTasks = 3;
    ASSERT_GE(QThreadPool::globalInstance()->maxThreadCount(), kTasks);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QSemaphore started;
        QSemaphore release;
        startHeldTasks(kTasks, started, release);
        started.acquire(kTasks);
        EXPECT_GE(threads::pooledThreadCount(), kTasks) << "each task on a thread of its own";

        EXPECT_FALSE(threads::endPoolThreads(milliseconds(50))) << "the tasks still run";
        EXPECT_GE(threads::pooledThreadCount(), kTasks);

        release.release(kTasks);
        EXPECT_TRUE(threads::endPoolThreads(milliseconds(5000)));
        EXPECT_EQ(threads::pooledThreadCount(), 0) << "the threads have ended, not only stopped";
    }
}

TEST(PoolThreadsTest, AnIdlePoolOrNoneEndsAtOnce) {
    EXPECT_TRUE(threads::endPoolThreads(milliseconds(5000)));
    QThreadPool::globalInstance()->start([] {});
    { threads::PoolThreadsEnd end; }
    EXPECT_EQ(threads::pooledThreadCount(), 0);
}

} // namespace
