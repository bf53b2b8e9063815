// A scoped inter-process transaction on one hive.
#include "platform/registry/Transaction.h"

#include "platform/registry/HiveStore.h"

namespace platform::registry {

Transaction::Transaction(Hive hive) {
    HiveStore& store = HiveStore::forHive(hive);
    status_ = store.lock(&message_);
    if (status_ == Status::Success) {
        store_ = &store;
    }
}

Transaction::~Transaction() {
    if (store_ != nullptr) {
        store_->unlock();
    }
}

} // namespace platform::registry
