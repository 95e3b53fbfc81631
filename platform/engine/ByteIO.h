// Little-endian reading and writing of the engine's binary files.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Engine {

// The CRC-32 of zlib (the checksum of PNG and gzip).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Appends values least significant byte first; bytes is the whole output so far.
class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    template <class T>
    void Put(T value)
    {
        // The value goes through uint64_t before shifting, so a negative signed value still yields
        // its two's-complement low bytes. For example, Put<std::uint16_t>(0x1234) appends 0x34 and
        // then 0x12.
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes.push_back(std::uint8_t(std::uint64_t(value) >> (8 * i)));
    }
    void PutBytes(const void* data, std::size_t size)
    {
        const auto* at = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    }
    template <class T>
    void PutAt(std::size_t offset, T value)
    {
        // Overwrites bytes already written, for values known only later; offset + sizeof(T) must
        // not pass the end, because operator[] does not check.
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[offset + i] = std::uint8_t(std::uint64_t(value) >> (8 * i));
    }
};

// Reads never run past the end: a short read sets the failed flag and gives 0.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0) : m_bytes(bytes), m_at(offset)
    {
        // An offset past the end fails the reader at once, so every later read fails.
        if (offset > bytes.size()) m_failed = true;
    }

    template <class T>
    T Get()
    {
        // m_at never exceeds the size, so the subtraction cannot wrap. The failed flag, once set,
        // stays set.
        if (m_failed || m_bytes.size() - m_at < sizeof(T)) {
            m_failed = true;
            return T();
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t(m_bytes[m_at + i]) << (8 * i);
        m_at += sizeof(T);
        return T(value);
    }
    std::span<const std::uint8_t> Take(std::uint64_t size)
    {
        if (m_failed || m_bytes.size() - m_at < size) {
            m_failed = true;
            return {};
        }
        // size is at most the remaining byte count here, so narrowing it to size_t loses nothing.
        auto part = m_bytes.subspan(m_at, std::size_t(size));
        m_at += std::size_t(size);
        return part;
    }
    bool Failed() const { return m_failed; }
    std::size_t Offset() const { return m_at; }
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_at; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
};

}  // namespace Engine
