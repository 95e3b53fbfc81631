// Writer and reader of the native document container.
#include "platform/engine/NativeDocumentFile.h"

#include <string_view>
#include <zlib.h>

#include "platform/engine/ByteIO.h"
#include "platform/engine/SpreadRenderer.h"
#include "platform/engine/ThumbnailPNG.h"
#include "platform/engine/UnitDocumentFormat.h"

namespace Engine {

namespace {

// The information section's fixed fields are mark, tag, width, height (4 bytes each), R (8), S (4)
// and the zero byte, 29 bytes in all. ReadNativeFile checks that this many lie inside the file
// before reading them.
constexpr std::size_t kInformationSize = 29;
constexpr std::uint64_t kThumbnailOffset = 32;  // R: the information section padded to 32 bytes

// Whether [offset, offset + size) lies inside a file of `total` bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total)
{
    // The subtraction happens only once offset ≤ total is known, so offset + size is never formed
    // and cannot wrap. For example, offset 10 with size 2^64 − 5 in a 100-byte file fails instead
    // of passing.
    return offset <= total && size <= total - offset;
}

}  // namespace

bool IsNativeFile(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    // The size test runs first, so fewer than four bytes are never read.
    return bytes.size() >= 4 && reader.Get<std::uint32_t>() == kNativeSignature;
}

Kernel::Result<std::vector<std::uint8_t>> WriteNativeFile(const DocumentContent& content)
{
    const Thumbnail thumbnail = RenderThumbnail(content);
    const std::vector<std::uint8_t> png = EncodeThumbnailPNG(thumbnail);
    if (png.empty()) return Kernel::Failure("the thumbnail could not be encoded");
    const std::uint64_t information = kNativeHeaderSize;
    // For example, with a 1,000-byte PNG the body starts at 64 + 32 + 1000 = 1096.
    const std::uint64_t bodyOffset = information + kThumbnailOffset + png.size();

    // The body is written in place after the header and the thumbnail; its
    // length and checksum go into the header afterwards.
    ByteWriter out;
    out.Put<std::uint32_t>(kNativeSignature);
    out.Put<std::uint16_t>(kNativeVersion);
    // Zero-fills bytes 6 to 11 so the information tag lands at offset 12.
    out.bytes.resize(12, 0);
    out.Put<std::uint32_t>(kInformationTag);
    out.Put<std::uint64_t>(bodyOffset);
    out.Put<std::uint64_t>(information);
    // The body length at 32 and the CRC at 40 stay zero until they are patched below, once the
    // body exists.
    out.bytes.resize(kNativeHeaderSize, 0);

    out.Put<std::uint32_t>(kInformationMark);
    out.Put<std::uint32_t>(kThumbnailTag);
    out.Put<std::uint32_t>(std::uint32_t(thumbnail.width));
    out.Put<std::uint32_t>(std::uint32_t(thumbnail.height));
    out.Put<std::uint64_t>(kThumbnailOffset);
    out.Put<std::uint32_t>(std::uint32_t(png.size()));
    out.Put<std::uint8_t>(0);
    // Pads the 29-byte section with three zeros so the PNG starts R = 32 bytes after O, where the
    // reader looks for it.
    out.bytes.resize(information + kThumbnailOffset, 0);
    out.PutBytes(png.data(), png.size());
    AppendUnitDocument(content, out.bytes);
    const auto body = std::span(out.bytes).subspan(std::size_t(bodyOffset));
    out.PutAt<std::uint64_t>(32, body.size());
    out.PutAt<std::uint32_t>(40, Crc32(body));
    return std::move(out.bytes);
}

Kernel::Result<DocumentContent> ReadNativeFile(std::span<const std::uint8_t> bytes)
{
    using Kernel::Failure;
    // Every fixed header field ends by byte 44, so this length check keeps the header reads below
    // inside the buffer.
    if (bytes.size() < kNativeHeaderSize) return Failure("native file shorter than its 64-byte header");
    ByteReader header(bytes);
    if (header.Get<std::uint32_t>() != kNativeSignature) return Failure("native file signature does not match");
    const auto version = header.Get<std::uint16_t>();
    // Versions 7 to 11 are read; the writer only writes 11.
    if (version < kNativeOldestVersion || version > kNativeVersion) return Failure("unsupported native file version");
    ByteReader tags(bytes, 12);
    if (tags.Get<std::uint32_t>() != kInformationTag) return Failure("native file has no information section tag");
    const auto bodyOffset = tags.Get<std::uint64_t>();
    const auto information = tags.Get<std::uint64_t>();
    const auto bodyLength = tags.Get<std::uint64_t>();
    const auto bodyCrc = tags.Get<std::uint32_t>();

    if (!Inside(information, kInformationSize, bytes.size()))
        return Failure("native file information section lies outside the file");
    ByteReader info(bytes, std::size_t(information));
    if (info.Get<std::uint32_t>() != kInformationMark || info.Get<std::uint32_t>() != kThumbnailTag)
        return Failure("native file information section has no thumbnail");
    info.Get<std::uint64_t>();  // thumbnail width and height
    const auto thumbnailOffset = info.Get<std::uint64_t>();
    const auto thumbnailSize = info.Get<std::uint32_t>();
    // Both offsets are first kept at or under the file size, so information + thumbnailOffset
    // cannot wrap. The PNG itself is only bounds-checked here, never decoded.
    if (thumbnailSize == 0 || thumbnailOffset > bytes.size() ||
        !Inside(information + thumbnailOffset, thumbnailSize, bytes.size()))
        return Failure("native file thumbnail lies outside the file");

    if (!Inside(bodyOffset, bodyLength, bytes.size())) return Failure("native file body lies outside the file");
    const auto body = bytes.subspan(std::size_t(bodyOffset), std::size_t(bodyLength));
    // The CRC is checked before parsing, so a damaged body is reported as corruption rather than
    // as a parse error.
    if (Crc32(body) != bodyCrc) return Failure("native file body is corrupt (checksum)");
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto content = ParseUnitDocument(text);
    if (!content) return Failure("native file body: " + content.Error());
    return content;
}

}  // namespace Engine
