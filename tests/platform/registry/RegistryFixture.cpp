// A fresh registry folder per test, file helpers, and the worker process.
#include "RegistryFixture.h"

#include "tests/support/Scratch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// Gives each registry test its own folder and lets it look at the stored files directly or through
// another process. SetUp puts the folder's path into the environment, and startWorker passes that
// environment on, so a worker uses the same registry as the test that started it. Workers can run
// side by side through startWorker and waitWorker, or one at a time through runWorker, which
// returns the captured output.
extern char** environ;

namespace platform::registry::test {

std::vector<std::uint8_t> utf16Bytes(std::u16string_view text, bool terminated) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        // The low byte goes first: a unit 0x1234 becomes 34 12.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (terminated) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        // High digit first and always two digits, so 0x0A gives "0a".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

void RegistryTest::SetUp() {
    // The variable is overwritten for each test and must be set before the first registry call or
    // worker start.
    folder_ = testsupport::scratchFolder("registry");
    ::setenv("KZP_REGISTRY_DIR", folder_.c_str(), 1);
}

std::filesystem::path RegistryTest::hiveFile(Hive hive) const {
    return folder_ /
           (hive == Hive::CurrentUser ? "HKEY_CURRENT_USER.reg" : "HKEY_LOCAL_MACHINE.reg");
}

std::string RegistryTest::readFile(const std::filesystem::path& file) {
    // Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RegistryTest::writeFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::vector<std::string> RegistryTest::folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so comparisons need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

RegKey RegistryTest::createKey(Hive hive, std::u16string_view path, View view) {
    auto created = RegKey::create(hive, path, Access::Full, view);
    // ASSERT_EQ cannot be used in a function that returns a value, so after a failure the test
    // goes on with the key it got.
    EXPECT_EQ(created.status, Status::Success);
    return std::move(created.key);
}

pid_t RegistryTest::startWorker(const std::vector<std::string>& arguments,
                                const std::filesystem::path& output) {
    std::vector<std::string> words{REGISTRY_WORKER};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of words, so the list must be complete before this loop
    // and outlive the spawn call. A null pointer ends the arguments.
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1, standard output, goes to the file; error messages still appear with the
    // test's own.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t worker = -1;
    const int error = posix_spawn(&worker, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << "cannot start " << argv[0];
    return error == 0 ? worker : -1;
}

int RegistryTest::waitWorker(pid_t worker) {
    int status = 0;
    // The negative check comes first because waitpid(-1) would wait for any child, perhaps another
    // worker.
    if (worker < 0 || ::waitpid(worker, &status, 0) != worker || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string RegistryTest::runWorker(const std::vector<std::string>& arguments) const {
    // The output lies beside the registry folder, not in it, so folderEntries does not list it. It
    // is read only after the worker has ended.
    const auto output = folder_.parent_path() / (folder_.filename().string() + ".out");
    EXPECT_EQ(waitWorker(startWorker(arguments, output)), 0);
    return readFile(output);
}

} // namespace platform::registry::test
