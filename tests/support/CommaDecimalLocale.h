// A comma-decimal locale for the tests that show that reading and writing numbers does not
// depend on the process's locale.
#pragma once

#include <string>

namespace testsupport {

// Makes the C library's locale a German one (decimal comma) for its lifetime and puts the
// previous one back; ok() is false when that locale cannot be had.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

} // namespace testsupport
