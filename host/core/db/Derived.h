// db::Derived: what an object builds from its own fields on first use (a chain, a piece index,
// a curve), held so that a copy of the object starts without it and builds its own.
#pragma once

#include <memory>
#include <utility>

namespace db {

// Owns the built value like a std::unique_ptr; copying gives an empty holder (assigning one
// drops what was built), so that a copied or restored object never keeps data built from
// other fields.
template <class T>
class Derived {
public:
    Derived() = default;
    Derived(const Derived& /*other*/) {}
    Derived& operator=(const Derived& other) {
        if (this != &other) {
            value_.reset();
        }
        return *this;
    }
    Derived(Derived&&) noexcept = default;
    Derived& operator=(Derived&&) noexcept = default;
    ~Derived() = default;

    Derived& operator=(std::unique_ptr<T> value) {
        value_ = std::move(value);
        return *this;
    }
    explicit operator bool() const { return value_ != nullptr; }
    T& operator*() const { return *value_; }
    T* operator->() const { return value_.get(); }
    T* get() const { return value_.get(); }
    void reset() { value_.reset(); }

private:
    std::unique_ptr<T> value_;
};

} // namespace db
