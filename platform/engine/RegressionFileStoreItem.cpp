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
    Kernel::String error;
    if (const auto bytes = Engine::ReadWholeFile(path); !bytes)
        error = Kernel::String(bytes.Error());
    else if (Decode(*bytes, error))
        return true;
    Clear();
    Kernel::Trace(std::string("Document engine: cannot load ") + Kind() + " \"" + path.str() + "\": " + error.str() + "\n");
    return false;
}

bool RegressionFileStoreItem::Save(const Kernel::String& path)
{
    std::vector<std::uint8_t> bytes;
    Kernel::String error;
    if (Encode(bytes, error)) {
        const Kernel::Result<void> written = Engine::WriteFileAtomically(path, bytes);
        if (written) return true;
        error = Kernel::String(written.Error());
    }
    Kernel::Trace(std::string("Document engine: cannot save ") + Kind() + " \"" + path.str() + "\": " + error.str() + "\n");
    return false;
}

void RegressionBaselineFileStoreItem::SetBaseline(Kernel::Counted<RegressionBaseline> baseline)
{
    m_baseline = std::move(baseline);
}

bool RegressionBaselineFileStoreItem::Decode(std::span<const std::uint8_t> bytes, Kernel::String& error)
{
    m_baseline = RegressionBaseline::Deserialise(bytes, error);
    return bool(m_baseline);
}

void RegressionBaselineFileStoreItem::Clear()
{
    m_baseline.Reset();
}

bool RegressionBaselineFileStoreItem::Encode(std::vector<std::uint8_t>& bytes, Kernel::String& error) const
{
    if (!m_baseline) {
        error = "no baseline to save";
        return false;
    }
    bytes = m_baseline->Serialise();
    return true;
}

void RegressionMetadataFileStoreItem::SetMetadata(Kernel::Counted<RegressionMetadata> metadata)
{
    m_metadata = std::move(metadata);
}

bool RegressionMetadataFileStoreItem::Decode(std::span<const std::uint8_t> bytes, Kernel::String& error)
{
    m_metadata = RegressionMetadata::Parse(bytes, error);
    return bool(m_metadata);
}

void RegressionMetadataFileStoreItem::Clear()
{
    m_metadata.Reset();
}

bool RegressionMetadataFileStoreItem::Encode(std::vector<std::uint8_t>& bytes, Kernel::String& error) const
{
    if (!m_metadata) {
        error = "no metadata to save";
        return false;
    }
    std::string text;
    if (!m_metadata->Serialise(text, error)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}
