// A fresh registry folder per test, file helpers, and the worker process.
#pragma once

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry::test {

// The UTF-16LE bytes of `text`, with a terminating zero when asked.
std::vector<std::uint8_t> utf16Bytes(std::u16string_view text, bool terminated);
std::string hex(const std::vector<std::uint8_t>& bytes);

class RegistryTest : public ::testing::Test {
protected:
    // Points KZP_REGISTRY_DIR at an empty folder of this test below KZP_TEST_SCRATCH.
    void SetUp() override;

    std::filesystem::path hiveFile(Hive hive) const;
    static std::string readFile(const std::filesystem::path& file);
    static void writeFile(const std::filesystem::path& file, std::string_view text);
    // The names in the registry folder, sorted.
    std::vector<std::string> folderEntries() const;

    // Creates (or opens) a key with full access; the test fails when that does not succeed.
    static RegKey createKey(Hive hive, std::u16string_view path, View view = View::Default);

    // Starts the worker with `arguments`, its output going to `output`.
    static pid_t startWorker(const std::vector<std::string>& arguments,
                             const std::filesystem::path& output);
    // The exit status of a started worker, -1 when it did not exit normally.
    static int waitWorker(pid_t worker);
    // Runs the worker to its end and returns what it printed.
    std::string runWorker(const std::vector<std::string>& arguments) const;

    std::filesystem::path folder_;
};

} // namespace platform::registry::test
