// Loading and saving the harness's baseline and metadata files.
#include "platform/engine/RegressionFileStoreItem.h"

#include <string>

#include "platform/engine/FileIO.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"

bool RegressionBaselineFileStoreItem::s_saveBaselines = false;

bool RegressionFileStoreItem::Load(const Kernel::String& path)
{
    // Clearing first means a failed load never leaves the object from an earlier load in the item.
    // A successful Decode is what fills it again.
    Clear();
    const auto bytes = Engine::ReadWholeFile(path);
    // A read failure is turned into the same kind of Result as a decoding failure, so both reach
    // the one trace below.
    const Kernel::Result<void> decoded = bytes ? Decode(*bytes) : Kernel::Failure(bytes.Error());
    if (decoded) return true;
    // Clears again so the item is empty after any failure, whatever a Decode override stored
    // before it failed.
    Clear();
    // The message names the kind and the escaped path, for example: Document engine: cannot load
    // baseline "a/b": followed by the reason.
    Kernel::Trace(std::string("Document engine: cannot load ") + Kind() + " \"" + Kernel::ShowEscaped(path.view()).str() +
                  "\": " + decoded.Error() + "\n");
    return false;
}

bool RegressionFileStoreItem::Save(const Kernel::String& path)
{
    const auto bytes = Encode();
    // When Encode fails, nothing is written and that failure is traced like a write error. Encode
    // fails when there is no object, when a spread is too large, or when metadata cannot be
    // stored.
    const Kernel::Result<void> written = bytes ? Engine::WriteFileAtomically(path, *bytes) : Kernel::Failure(bytes.Error());
    if (written) return true;
    Kernel::Trace(std::string("Document engine: cannot save ") + Kind() + " \"" + Kernel::ShowEscaped(path.view()).str() +
                  "\": " + written.Error() + "\n");
    return false;
}

namespace {

// How each kind of object is named in messages, read from bytes and written to bytes.
template <class Object>
struct Codec;

template <>
struct Codec<RegressionBaseline> {
    static constexpr const char* kKind = "baseline";
    static auto Decode(std::span<const std::uint8_t> bytes) { return RegressionBaseline::Deserialise(bytes); }
    // A spread the reader would refuse is refused here, before anything is written.
    static Kernel::Result<std::vector<std::uint8_t>> Encode(const RegressionBaseline& baseline)
    {
        if (auto sizes = baseline.CheckSpreadSizes(); !sizes) return Kernel::Failure(sizes.Error());
        return baseline.Serialise();
    }
};

template <>
struct Codec<RegressionMetadata> {
    static constexpr const char* kKind = "metadata";
    static auto Decode(std::span<const std::uint8_t> bytes) { return RegressionMetadata::Parse(bytes); }
    static Kernel::Result<std::vector<std::uint8_t>> Encode(const RegressionMetadata& metadata)
    {
        const Kernel::Result<std::string> text = metadata.Serialise();
        if (!text) return Kernel::Failure(text.Error());
        // The text's bytes are copied unchanged, with no terminator added.
        return std::vector<std::uint8_t>(text->begin(), text->end());
    }
};

}  // namespace

template <class Object>
void RegressionObjectFileStoreItem<Object>::Set(Kernel::Counted<Object> object)
{
    m_object = std::move(object);
}

template <class Object>
void RegressionObjectFileStoreItem<Object>::Clear()
{
    m_object.Reset();
}

template <class Object>
const char* RegressionObjectFileStoreItem<Object>::Kind() const
{
    return Codec<Object>::kKind;
}

template <class Object>
Kernel::Result<void> RegressionObjectFileStoreItem<Object>::Decode(std::span<const std::uint8_t> bytes)
{
    auto object = Codec<Object>::Decode(bytes);
    if (!object) return Kernel::Failure(object.Error());
    // m_object is replaced only once decoding has succeeded.
    m_object = *std::move(object);
    return {};
}

template <class Object>
Kernel::Result<std::vector<std::uint8_t>> RegressionObjectFileStoreItem<Object>::Encode() const
{
    // An empty item fails to save with "no baseline to save" or "no metadata to save".
    if (!m_object) return Kernel::Failure(std::string("no ") + Kind() + " to save");
    return Codec<Object>::Encode(*m_object);
}

// These explicit instantiations match the extern declarations in the header. The Codec
// specialisations live in this file's anonymous namespace, so they are needed only here.
template class RegressionObjectFileStoreItem<RegressionBaseline>;
template class RegressionObjectFileStoreItem<RegressionMetadata>;

void RegressionBaselineFileStoreItem::SetBaseline(Kernel::Counted<RegressionBaseline> baseline)
{
    Set(std::move(baseline));
}

void RegressionMetadataFileStoreItem::SetMetadata(Kernel::Counted<RegressionMetadata> metadata)
{
    Set(std::move(metadata));
}
