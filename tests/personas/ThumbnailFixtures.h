// Fixtures of the thumbnail tests: PNG bytes, native document files built around them, temporary files.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/FileSystem.h"
#include "tests/support/PngBytes.h"

namespace ThumbnailTest {

using TestPng::MakePng;
using TestPng::SetPngSize;

template <class T>
void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t at, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes.at(at + i) = std::uint8_t(std::uint64_t(value) >> (8 * i));
}

// Where the built file puts things: the information section at O, the
// thumbnail at O + R, with filler between so that the reader must seek.
inline constexpr std::size_t kO = 100;
inline constexpr std::size_t kR = 45;

// A native document file holding `thumbnail`: a 64-byte header, filler, the
// information section at kO, filler, the thumbnail at kO + kR and a body.
// The bytes the reader does not interpret are not zero.
inline std::vector<std::uint8_t> NativeFile(const std::vector<std::uint8_t>& thumbnail, std::uint16_t version = 11)
{
    std::vector<std::uint8_t> bytes(kO + kR, 0xA5);
    PutLittle<std::uint32_t>(bytes, 0, 0x414BFF00);
    PutLittle<std::uint16_t>(bytes, 4, version);
    PutLittle<std::uint32_t>(bytes, 12, 0x666E4923);
    PutLittle<std::uint64_t>(bytes, 24, kO);
    PutLittle<std::uint32_t>(bytes, kO, 0xFFFFFFFF);
    PutLittle<std::uint32_t>(bytes, kO + 4, 0x626D6854);
    PutLittle<std::uint64_t>(bytes, kO + 16, kR);
    PutLittle<std::uint32_t>(bytes, kO + 24, std::uint32_t(thumbnail.size()));
    bytes.insert(bytes.end(), thumbnail.begin(), thumbnail.end());
    const std::string body = "velmira-unit 1\nformat 0\nspread 4 4 #ffffffff\n";
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline std::string TempPath(const std::string& name)
{
    return Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), name.c_str()).str();
}

inline std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace ThumbnailTest
