// File-store items of the regression harness: a baseline or metadata, loaded from and saved to a file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Forward.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/FileStoreItem.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/String.h"

// Load reads the whole file and answers whether it held an intact object; a
// failure is traced and leaves the item empty. Save writes a temporary file
// beside the target and renames it into place.
class RegressionFileStoreItem : public Kernel::FileStoreItem {
public:
    bool Load(const Kernel::String& path) override;
    bool Save(const Kernel::String& path) override;

protected:
    virtual const char* Kind() const = 0;
    virtual Kernel::Result<void> Decode(std::span<const std::uint8_t> bytes) = 0;
    virtual void Clear() = 0;
    virtual Kernel::Result<std::vector<std::uint8_t>> Encode() const = 0;
};

// An item holding one counted Object, null until a load or a Set puts one in; how an Object is read from and
// written to bytes is in the source file, for RegressionBaseline and RegressionMetadata.
template <class Object>
class RegressionObjectFileStoreItem : public RegressionFileStoreItem {
protected:
    const Kernel::Counted<Object>& Get() const { return m_object; }
    void Set(Kernel::Counted<Object> object);

    const char* Kind() const override;
    Kernel::Result<void> Decode(std::span<const std::uint8_t> bytes) override;
    void Clear() override;
    Kernel::Result<std::vector<std::uint8_t>> Encode() const override;

private:
    Kernel::Counted<Object> m_object;
};

extern template class RegressionObjectFileStoreItem<RegressionBaseline>;
extern template class RegressionObjectFileStoreItem<RegressionMetadata>;

class RegressionBaselineFileStoreItem : public RegressionObjectFileStoreItem<RegressionBaseline> {
public:
    // When set, saving a document also writes its baseline beside it (the
    // saved path followed by "_baseline"). Off unless someone turns it on.
    static bool s_saveBaselines;

    const Kernel::Counted<RegressionBaseline>& GetBaseline() const { return Get(); }
    void SetBaseline(Kernel::Counted<RegressionBaseline> baseline);
};

class RegressionMetadataFileStoreItem : public RegressionObjectFileStoreItem<RegressionMetadata> {
public:
    const Kernel::Counted<RegressionMetadata>& GetMetadata() const { return Get(); }
    void SetMetadata(Kernel::Counted<RegressionMetadata> metadata);
};
