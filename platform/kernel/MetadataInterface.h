// Texts by key; a key may hold several values, kept in the order added.
#pragma once

#include <utility>
#include <vector>

#include "platform/kernel/String.h"

namespace Kernel {

class MetadataInterface {
public:
    virtual ~MetadataInterface() = default;

    std::vector<String> GetMetadataValuesForKey(const String& key) const;
    void AddMetadataValueForKey(const String& key, const String& value);
    void RemoveMetadataValuesForKey(const String& key);
    // Every (key, value) pair in the order added.
    const std::vector<std::pair<String, String>>& GetAllMetadata() const { return m_values; }
    void ClearMetadata() { m_values.clear(); }

private:
    std::vector<std::pair<String, String>> m_values;
};

}  // namespace Kernel
