// AcDbHandle: the 64-bit handle of a database object, as DXF writes it (group 5, hexadecimal).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Handles are unique within one database and never reused; 0 is the null handle. The database
// hands out new handles from its seed ($HANDSEED) upwards.
class AcDbHandle {
public:
    constexpr AcDbHandle() = default;
    constexpr explicit AcDbHandle(std::uint64_t value) : value_(value) {}

    constexpr std::uint64_t value() const { return value_; }
    constexpr bool isNull() const { return value_ == 0; }
    constexpr AcDbHandle next() const { return AcDbHandle(value_ + 1); }

    // Upper-case hexadecimal without leading zeros ("1F"); "0" for the null handle.
    std::u16string hex() const;
    // Parses 1 to 16 hexadecimal digits (either case; surrounding blanks allowed, as DXF
    // writers leave them); none for anything else.
    static std::optional<AcDbHandle> fromHex(std::u16string_view text);

    constexpr auto operator<=>(const AcDbHandle&) const = default;

private:
    std::uint64_t value_ = 0;
};

template <>
struct std::hash<AcDbHandle> {
    std::size_t operator()(const AcDbHandle& h) const noexcept {
        return std::hash<std::uint64_t>()(h.value());
    }
};
