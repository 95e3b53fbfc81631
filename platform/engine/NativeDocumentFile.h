// The native document container: 64-byte header, information section with the thumbnail, document text.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/DocumentContent.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/String.h"

namespace Engine {

// Header, little-endian: 0 signature, 4 version (u16), 12 "#Inf" tag, 16 body
// offset (u64), 24 information section offset O (u64), 32 body length (u64),
// 40 CRC-32 of the body (u32); the rest is zero. Information section at O:
// 0xFFFFFFFF, "Thmb", thumbnail width and height (u32 each), R (u64, thumbnail
// offset from O), S (u32, thumbnail length), one zero byte. The thumbnail is a
// PNG of the first spread; the body is the document's unit text.
inline constexpr std::uint32_t kNativeSignature = 0x414BFF00;
inline constexpr std::uint16_t kNativeVersion = 11;
inline constexpr std::uint16_t kNativeOldestVersion = 7;
inline constexpr std::uint32_t kInformationTag = 0x666E4923;  // "#Inf"
inline constexpr std::uint32_t kInformationMark = 0xFFFFFFFF;  // opens the information section
inline constexpr std::uint32_t kThumbnailTag = 0x626D6854;    // "Thmb"
inline constexpr std::size_t kNativeHeaderSize = 64;

// True when the bytes start with the native signature (the file is not a unit text).
bool IsNativeFile(std::span<const std::uint8_t> bytes);

// The whole file, or the reason (the thumbnail cannot be encoded).
Kernel::Result<std::vector<std::uint8_t>> WriteNativeFile(const DocumentContent& content);

// The document a whole file holds, or the reason it holds none.
Kernel::Result<DocumentContent> ReadNativeFile(std::span<const std::uint8_t> bytes);

}  // namespace Engine
