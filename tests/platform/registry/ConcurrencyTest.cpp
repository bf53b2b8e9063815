// Several processes and threads writing one hive at once lose nothing.
#include "RegistryFixture.h"

#include <thread>

namespace platform::registry::test {
namespace {

using ConcurrencyTest = RegistryTest;

// A missing counter counts as 0, so the first increment needs no special case. Any other status
// fails the test but still returns 0, since a function with a result cannot use the ASSERT macros.
std::uint32_t readCounter(const RegKey& key) {
    std::uint32_t counter = 0;
    std::uint32_t size = sizeof counter;
    const Status status = key.queryValue(u"counter", nullptr, &counter, &size);
    EXPECT_TRUE(status == Status::Success || status == Status::FileNotFound);
    return status == Status::Success ? counter : 0;
}

// Two writer processes of 500 rounds each: own values, and a shared counter incremented in a
// transaction; a third process reads all the while.
TEST_F(ConcurrencyTest, TwoWritersAndAReaderLoseNothing) {
    constexpr int kRounds = 500;
    // Names a file beside the test's folder, not in it: a folder "abc" gives "abc.w1", so the
    // workers' output does not mix with the registry's own files.
    const auto out = [&](const char* name) {
        return folder_.parent_path() / (folder_.filename().string() + name);
    };
    const auto stop = out(".stop");
    // A stop file left by an earlier run would look like the signal to end, and the reader might
    // then stop before the writers had begun.
    std::filesystem::remove(stop);
    const pid_t reader = startWorker({"reader", std::to_string(2 * kRounds), stop}, out(".reader"));
    const pid_t first = startWorker({"writer", "1", std::to_string(kRounds)}, out(".w1"));
    const pid_t second = startWorker({"writer", "2", std::to_string(kRounds)}, out(".w2"));
    EXPECT_EQ(waitWorker(first), 0);
    EXPECT_EQ(waitWorker(second), 0);
    // Made only after both writers have ended, so the reader's run spans all of their saves.
    writeFile(stop, "");
    EXPECT_EQ(waitWorker(reader), 0);
    const std::string readerSays = readFile(out(".reader"));
    EXPECT_NE(readerSays.find(" failures=0 "), std::string::npos) << readerSays;
    // A reader that never managed a read would also report no failures, so it must have read at
    // least once.
    EXPECT_EQ(readerSays.find("reads=0 "), std::string::npos) << readerSays;

    const auto opened = RegKey::open(Hive::CurrentUser, u"Software\\Stress", Access::Read);
    ASSERT_EQ(opened.status, Status::Success);
    // 1000 after two times 500 increments. A lost update, where both writers read the same number
    // and each wrote it plus one, would leave less.
    EXPECT_EQ(readCounter(opened.key), 2u * kRounds);
    int found = 0;
    for (const char* writer : {"1", "2"}) {
        for (int round = 0; round < kRounds; ++round) {
            // The names run from w1-0 to w2-499, and each value holds its own round, so a value
            // that is missing and one with the wrong content are both noticed.
            const std::string name = std::string("w") + writer + "-" + std::to_string(round);
            std::uint32_t value = 0;
            std::uint32_t size = sizeof value;
            const Status status = opened.key.queryValue(std::u16string(name.begin(), name.end()),
                                                        nullptr, &value, &size);
            // The condition adds 1 or 0, so one final count of 1000 covers all values without a
            // thousand separate checks.
            found += status == Status::Success && value == static_cast<std::uint32_t>(round);
        }
    }
    EXPECT_EQ(found, 2 * kRounds);
}

// Threads of one process share the hive's lock through nested transactions.
TEST_F(ConcurrencyTest, TransactionsNestAndSerialiseThreads) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    const RegKey key = createKey(Hive::CurrentUser, u"Software\\Stress");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // The second transaction on the same hive in the same thread must succeed at once
                // instead of waiting for the first, which this thread still holds.
                const Transaction outer(Hive::CurrentUser);
                const Transaction inner(Hive::CurrentUser);
                // In a lambda a failed ASSERT leaves only this thread's function; the other
                // threads go on, and the counter then ends short as well.
                ASSERT_EQ(inner.status(), Status::Success);
                // Read, yield and write form one increment. The yield invites another thread in
                // between; without the transactions two threads could both read 7 and both write
                // 8.
                const std::uint32_t next = readCounter(key) + 1;
                std::this_thread::yield();
                ASSERT_EQ(key.setValue(u"counter", REG_DWORD, &next, sizeof next), Status::Success);
            }
        });
    }
    // The lambdas hold references to locals of this test, so every thread must end before the test
    // returns.
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads of 50 rounds: 200.
    EXPECT_EQ(readCounter(key), std::uint32_t{kThreads * kRounds});
}

} // namespace
} // namespace platform::registry::test
