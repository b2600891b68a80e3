// A little-endian reader over a byte range that never reads outside it. A read past the end
// yields zero and marks the cursor failed; callers check Ok() once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace win {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> data, size_t offset = 0)
        : data(data), offset(offset), failed(offset > data.size()) {}

    bool Ok() const { return !failed; }
    size_t Offset() const { return offset; }
    size_t Remaining() const { return failed ? 0 : data.size() - offset; }

    uint8_t U8() { return static_cast<uint8_t>(Read(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Read(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // The next count bytes, or an empty range (and failure) when fewer remain.
    std::span<const uint8_t> Take(size_t count) {
        if (failed || count > data.size() - offset) {
            failed = true;
            return {};
        }
        auto bytes = data.subspan(offset, count);
        offset += count;
        return bytes;
    }

    void Skip(size_t count) { Take(count); }

    void Seek(size_t to) {
        if (to > data.size())
            failed = true;
        else
            offset = to;
    }

    // Moves on to the next multiple of alignment, counted from the start of the range.
    void Align(size_t alignment) {
        size_t rest = offset % alignment;
        if (rest != 0)
            Skip(alignment - rest);
    }

private:
    uint64_t Read(size_t count) {
        auto bytes = Take(count);
        uint64_t value = 0;
        for (size_t i = bytes.size(); i > 0; --i)
            value = (value << 8) | bytes[i - 1];
        return value;
    }

    std::span<const uint8_t> data;
    size_t offset;
    bool failed;
};

} // namespace win
