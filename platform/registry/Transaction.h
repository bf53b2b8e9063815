// A scoped inter-process transaction on one hive.
#pragma once

#include "platform/registry/RegistryTypes.h"

#include <string>

namespace platform::registry {

class HiveStore;

// While it lives, the constructing thread holds the hive's inter-process lock, so that a
// read-modify-write through RegKey (incrementing a counter, say) is atomic against every other
// process and thread: writers of other processes wait, and so do the other threads of this
// process, for reads as well. Readers of other processes still see each saved change. Nests
// within the thread. Must be destroyed on the thread that made it.
//
// When the lock cannot be taken (the folder cannot be made, say), status() tells and message()
// says why; nothing is held then, and operations run without the transaction.
class Transaction {
public:
    explicit Transaction(Hive hive);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Status status() const { return status_; }
    const std::u16string& message() const { return message_; }

private:
    HiveStore* store_ = nullptr; // held when status_ is Success
    Status status_ = Status::Success;
    std::u16string message_;
};

} // namespace platform::registry
