// Loading and saving the harness's baseline and metadata files.
#include "platform/engine/RegressionFileStoreItem.h"

#include <string>

#include "platform/engine/FileIO.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/kernel/Trace.h"

bool RegressionBaselineFileStoreItem::s_saveBaselines = false;

bool RegressionFileStoreItem::Load(const Kernel::String& path)
{
    Clear();
    const auto bytes = Engine::ReadWholeFile(path);
    const Kernel::Result<void> decoded = bytes ? Decode(*bytes) : Kernel::Failure(bytes.Error());
    if (decoded) return true;
    Clear();
    Kernel::Trace(std::string("Document engine: cannot load ") + Kind() + " \"" + path.str() + "\": " + decoded.Error() + "\n");
    return false;
}

bool RegressionFileStoreItem::Save(const Kernel::String& path)
{
    const auto bytes = Encode();
    const Kernel::Result<void> written = bytes ? Engine::WriteFileAtomically(path, *bytes) : Kernel::Failure(bytes.Error());
    if (written) return true;
    Kernel::Trace(std::string("Document engine: cannot save ") + Kind() + " \"" + path.str() + "\": " + written.Error() + "\n");
    return false;
}

void RegressionBaselineFileStoreItem::SetBaseline(Kernel::Counted<RegressionBaseline> baseline)
{
    m_baseline = std::move(baseline);
}

Kernel::Result<void> RegressionBaselineFileStoreItem::Decode(std::span<const std::uint8_t> bytes)
{
    auto baseline = RegressionBaseline::Deserialise(bytes);
    if (!baseline) return Kernel::Failure(baseline.Error());
    m_baseline = *std::move(baseline);
    return {};
}

void RegressionBaselineFileStoreItem::Clear()
{
    m_baseline.Reset();
}

Kernel::Result<std::vector<std::uint8_t>> RegressionBaselineFileStoreItem::Encode() const
{
    if (!m_baseline) return Kernel::Failure("no baseline to save");
    return m_baseline->Serialise();
}

void RegressionMetadataFileStoreItem::SetMetadata(Kernel::Counted<RegressionMetadata> metadata)
{
    m_metadata = std::move(metadata);
}

Kernel::Result<void> RegressionMetadataFileStoreItem::Decode(std::span<const std::uint8_t> bytes)
{
    auto metadata = RegressionMetadata::Parse(bytes);
    if (!metadata) return Kernel::Failure(metadata.Error());
    m_metadata = *std::move(metadata);
    return {};
}

void RegressionMetadataFileStoreItem::Clear()
{
    m_metadata.Reset();
}

Kernel::Result<std::vector<std::uint8_t>> RegressionMetadataFileStoreItem::Encode() const
{
    if (!m_metadata) return Kernel::Failure("no metadata to save");
    const Kernel::Result<std::string> text = m_metadata->Serialise();
    if (!text) return Kernel::Failure(text.Error());
    return std::vector<std::uint8_t>(text->begin(), text->end());
}
