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

constexpr std::size_t kInformationSize = 29;
constexpr std::uint64_t kThumbnailOffset = 32;  // R: the information section padded to 32 bytes

bool Fail(Kernel::String& error, const char* reason)
{
    error = reason;
    return false;
}

// Whether [offset, offset + size) lies inside a file of `total` bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total)
{
    return offset <= total && size <= total - offset;
}

}  // namespace

bool IsNativeFile(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    return bytes.size() >= 4 && reader.Get<std::uint32_t>() == kNativeSignature;
}

std::vector<std::uint8_t> WriteNativeFile(const DocumentContent& content, Kernel::String& error)
{
    const Thumbnail thumbnail = RenderThumbnail(content);
    const std::vector<std::uint8_t> png = EncodeThumbnailPNG(thumbnail);
    if (png.empty()) {
        error = "the thumbnail could not be encoded";
        return {};
    }
    const std::string body = WriteUnitDocument(content);
    const auto bodyBytes = std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    const std::uint64_t information = kNativeHeaderSize;
    const std::uint64_t bodyOffset = information + kThumbnailOffset + png.size();

    ByteWriter out;
    out.Put<std::uint32_t>(kNativeSignature);
    out.Put<std::uint16_t>(kNativeVersion);
    out.bytes.resize(12, 0);
    out.Put<std::uint32_t>(kInformationTag);
    out.Put<std::uint64_t>(bodyOffset);
    out.Put<std::uint64_t>(information);
    out.Put<std::uint64_t>(body.size());
    out.Put<std::uint32_t>(Crc32(bodyBytes));
    out.bytes.resize(kNativeHeaderSize, 0);

    out.Put<std::uint32_t>(0xFFFFFFFFu);
    out.Put<std::uint32_t>(kThumbnailTag);
    out.Put<std::uint32_t>(std::uint32_t(thumbnail.width));
    out.Put<std::uint32_t>(std::uint32_t(thumbnail.height));
    out.Put<std::uint64_t>(kThumbnailOffset);
    out.Put<std::uint32_t>(std::uint32_t(png.size()));
    out.Put<std::uint8_t>(0);
    out.bytes.resize(information + kThumbnailOffset, 0);
    out.PutBytes(png.data(), png.size());
    out.PutBytes(body.data(), body.size());
    return std::move(out.bytes);
}

bool ReadNativeFile(std::span<const std::uint8_t> bytes, DocumentContent& content, Kernel::String& error)
{
    if (bytes.size() < kNativeHeaderSize) return Fail(error, "native file shorter than its 64-byte header");
    ByteReader header(bytes);
    if (header.Get<std::uint32_t>() != kNativeSignature) return Fail(error, "native file signature does not match");
    const auto version = header.Get<std::uint16_t>();
    if (version < kNativeOldestVersion || version > kNativeVersion) return Fail(error, "unsupported native file version");
    ByteReader tags(bytes, 12);
    if (tags.Get<std::uint32_t>() != kInformationTag) return Fail(error, "native file has no information section tag");
    const auto bodyOffset = tags.Get<std::uint64_t>();
    const auto information = tags.Get<std::uint64_t>();
    const auto bodyLength = tags.Get<std::uint64_t>();
    const auto bodyCrc = tags.Get<std::uint32_t>();

    if (!Inside(information, kInformationSize, bytes.size()))
        return Fail(error, "native file information section lies outside the file");
    ByteReader info(bytes, std::size_t(information));
    if (info.Get<std::uint32_t>() != 0xFFFFFFFFu || info.Get<std::uint32_t>() != kThumbnailTag)
        return Fail(error, "native file information section has no thumbnail");
    info.Get<std::uint64_t>();  // thumbnail width and height
    const auto thumbnailOffset = info.Get<std::uint64_t>();
    const auto thumbnailSize = info.Get<std::uint32_t>();
    if (thumbnailSize == 0 || thumbnailOffset > bytes.size() ||
        !Inside(information + thumbnailOffset, thumbnailSize, bytes.size()))
        return Fail(error, "native file thumbnail lies outside the file");

    if (!Inside(bodyOffset, bodyLength, bytes.size())) return Fail(error, "native file body lies outside the file");
    const auto body = bytes.subspan(std::size_t(bodyOffset), std::size_t(bodyLength));
    if (Crc32(body) != bodyCrc) return Fail(error, "native file body is corrupt (checksum)");
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    Kernel::String parseError;
    if (!ParseUnitDocument(text, content, parseError)) {
        error = Kernel::String("native file body: ") + parseError.view();
        return false;
    }
    return true;
}

}  // namespace Engine
