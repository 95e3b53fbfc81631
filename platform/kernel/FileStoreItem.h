// Base of the objects that load themselves from a file and save themselves to one.
#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Kernel {

// A counted item of a file store. Load and Save answer whether they succeeded;
// a failed load leaves the item without a loaded object, never a partial one.
class FileStoreItem : public virtual Countable {
public:
    virtual bool Load(const String& path) = 0;
    virtual bool Save(const String& path) = 0;

protected:
    ~FileStoreItem() override = default;
};

}  // namespace Kernel
