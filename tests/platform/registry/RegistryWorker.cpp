// A second process for the registry tests: reads a value afresh, or writes and reads under load.
//
//   query HKCU|HKLM KEY NAME   prints "type=<n> data=<hex bytes>" or "status=<n>"
//   writer ID ROUNDS           per round: sets Software\Stress\w<ID>-<round> = round, then adds
//                              1 to Software\Stress\counter inside a transaction
//   reader TARGET STOPFILE     reads Software\Stress until counter reaches TARGET or STOPFILE
//                              exists; prints "reads=<n> failures=<n> counter=<n>"
// Exit status 0 when every operation succeeded.
#include "platform/codepage/Unicode.h"
#include "platform/registry/Registry.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::registry;

// Runs one of three commands against the registry and reports through standard output and the exit
// status. Writers and readers meet on this one key: writers add their own values and raise a
// shared counter, while readers repeatedly open and enumerate the key until the counter reaches
// their target. Because each increment happens inside a transaction, the rounds of several writers
// add up: two writers of 50 rounds, starting without a counter, bring it to 100.
constexpr std::u16string_view kStressKey = u"Software\\Stress";

std::u16string utf16(const char* text) {
    return platform::utf8ToUtf16(text).text;
}

int query(const char* hiveName, const char* path, const char* name) {
    // Any hive name other than HKLM selects the current user's hive.
    const Hive hive = std::string(hiveName) == "HKLM" ? Hive::LocalMachine : Hive::CurrentUser;
    const auto opened = RegKey::open(hive, utf16(path), Access::Read);
    ValueType type = 0;
    std::uint32_t size = 0;
    Status status = opened.status;
    if (status == Status::Success) {
        // The first query passes no buffer and only learns the size; the second fetches the data
        // into a string of that size. A failure at any step skips the later ones, so its status is
        // the one printed.
        status = opened.key.queryValue(utf16(name), &type, nullptr, &size);
    }
    std::string data(size, '\0');
    if (status == Status::Success) {
        status = opened.key.queryValue(utf16(name), &type, data.data(), &size);
    }
    if (status != Status::Success) {
        std::printf("status=%u\n", static_cast<unsigned>(status));
        // A failed lookup is an answer, not a failure of the process, so the exit status stays 0
        // and the caller reads the printed status.
        return 0;
    }
    std::printf("type=%u data=", static_cast<unsigned>(type));
    // The unsigned type matters: as a negative char, 0xff would print as ffffffff.
    for (unsigned char byte : data) {
        std::printf("%02x", byte);
    }
    std::printf("\n");
    return 0;
}

// Must run inside a transaction, since reading and writing are separate steps: two processes that
// both read 4 would both write 5 and lose one increment.
bool increment(const RegKey& key) {
    std::uint32_t counter = 0;
    std::uint32_t size = sizeof counter;
    const Status read = key.queryValue(u"counter", nullptr, &counter, &size);
    // Only a missing counter may start at 1. After any other error nothing is written, because
    // that would reset the count.
    if (read != Status::Success && read != Status::FileNotFound) {
        return false;
    }
    counter = read == Status::Success ? counter + 1 : 1;
    return key.setValue(u"counter", REG_DWORD, &counter, sizeof counter) == Status::Success;
}

int writer(const char* id, int rounds) {
    const auto created = RegKey::create(Hive::CurrentUser, kStressKey, Access::Full);
    if (created.status != Status::Success) {
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        const auto value = static_cast<std::uint32_t>(round);
        // The ID and round make the name unique, for example w2-0, so writers with different IDs
        // do not overwrite each other's values.
        std::string name = "w";
        name.append(id).append("-").append(std::to_string(round));
        if (created.key.setValue(utf16(name.c_str()), REG_DWORD, &value, sizeof value) !=
            Status::Success) {
            return 1;
        }
        // The transaction object lives to the end of the loop body, so it covers the whole
        // increment and is gone before the next round's plain write. The increment is skipped if
        // the transaction did not start.
        const Transaction transaction(Hive::CurrentUser);
        if (transaction.status() != Status::Success || !increment(created.key)) {
            return 1;
        }
    }
    return 0;
}

// One pass over the key: open, every value, the counter. Sets `counter` when it was read.
bool readOnce(std::uint32_t& counter) {
    const auto opened = RegKey::open(Hive::CurrentUser, kStressKey, Access::Read);
    // A reader may start before any writer has created the key, so its absence counts as a good
    // pass.
    if (opened.status == Status::FileNotFound) {
        return true;
    }
    if (opened.status != Status::Success) {
        return false;
    }
    ValueEntry entry;
    // The entry is assigned in the condition so that the status that ended the walk is still
    // available below; only NoMoreItems is a proper end.
    for (std::uint32_t index = 0; (entry = opened.key.enumValue(index)).status == Status::Success;
         ++index) {
    }
    if (entry.status != Status::NoMoreItems) {
        return false;
    }
    std::uint32_t size = sizeof counter;
    const Status status = opened.key.queryValue(u"counter", nullptr, &counter, &size);
    return status == Status::Success || status == Status::FileNotFound;
}

int reader(std::uint32_t target, const char* stopFile) {
    long reads = 0;
    long failures = 0;
    std::uint32_t counter = 0;
    // The counter keeps its value between passes, and a target of 0 ends the loop without a read.
    // The stop file ends the loop when the target is not reached.
    while (counter < target && ::access(stopFile, F_OK) != 0) {
        // A failed pass is counted and reading goes on; one failure is enough to make the exit
        // status 1.
        failures += readOnce(counter) ? 0 : 1;
        ++reads;
    }
    std::printf("reads=%ld failures=%ld counter=%u\n", reads, failures, counter);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    // The argument count includes the program's name and must match exactly; otherwise the usage
    // text and exit status 2 follow, distinct from the 1 of a failed operation.
    if (command == "query" && argc == 5) {
        return query(argv[2], argv[3], argv[4]);
    }
    if (command == "writer" && argc == 4) {
        return writer(argv[2], std::atoi(argv[3]));
    }
    if (command == "reader" && argc == 4) {
        return reader(static_cast<std::uint32_t>(std::atoi(argv[2])), argv[3]);
    }
    std::fprintf(stderr,
                 "usage: query HIVE KEY NAME | writer ID ROUNDS | reader TARGET STOPFILE\n");
    return 2;
}
