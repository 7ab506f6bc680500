// Hand-written wire bytes for the protocol tests, independent of the records under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Fills a buffer at stated offsets, with setters that return the object so calls can be chained.
// Wider values are split down to u8, so the order is little-endian whatever the host's own.
class WireBytes
{
public:
    explicit WireBytes(std::size_t size, std::uint8_t fill = 0) : m_bytes(size, fill) {}
    WireBytes& u8(std::size_t at, std::uint8_t v)
    {
        // at() throws std::out_of_range past the end: setters overwrite bytes and never grow the
        // buffer.
        m_bytes.at(at) = v;
        return *this;
    }
    WireBytes& u16(std::size_t at, std::uint16_t v)
    {
        u8(at, v & 0xFF);
        return u8(at + 1, v >> 8);
    }
    WireBytes& u32(std::size_t at, std::uint32_t v)
    {
        u16(at, v & 0xFFFF);
        // The high half goes second: 0x01020304 at 0 is stored as 04 03 02 01.
        return u16(at + 2, v >> 16);
    }
    WireBytes& bytes(std::size_t at, const std::string& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            u8(at + i, static_cast<std::uint8_t>(s[i]));
        return *this;
    }
    WireBytes& append(const std::vector<std::uint8_t>& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    // A descriptor: WORD size, WORD type, then the data.
    WireBytes& descriptor(std::uint16_t type, const std::string& data)
    {
        // Taken before the resize, since the descriptor starts at the old end. Type 5 with data
        // "AB" adds 02 00 05 00 41 42; the size leaves out the 4 header bytes.
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 4 + data.size());
        u16(at, static_cast<std::uint16_t>(data.size()));
        u16(at + 2, type);
        return bytes(at + 4, data);
    }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& vec() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Copies the record's memory as it lies, padding included. A smaller size gives a prefix; a size
// above sizeof(T) would read past the record.
template <class T>
std::vector<std::uint8_t> BytesOf(const T& record, std::size_t size = sizeof(T))
{
    std::vector<std::uint8_t> out(size);
    std::memcpy(out.data(), &record, size);
    return out;
}
