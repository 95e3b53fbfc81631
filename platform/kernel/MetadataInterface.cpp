// Texts by key.
#include "platform/kernel/MetadataInterface.h"

namespace Kernel {

std::vector<String> MetadataInterface::GetMetadataValuesForKey(const String& key) const
{
    // A linear scan that keeps the order the values were added. An unknown key gives an empty
    // vector.
    std::vector<String> values;
    for (const auto& [k, v] : m_values)
        if (k == key) values.push_back(v);
    return values;
}

void MetadataInterface::AddMetadataValueForKey(const String& key, const String& value)
{
    // Duplicates are kept: adding the same pair twice yields two values for the key.
    m_values.emplace_back(key, value);
}

void MetadataInterface::RemoveMetadataValuesForKey(const String& key)
{
    // Removes every value of the key and keeps the order of the rest.
    std::erase_if(m_values, [&key](const std::pair<String, String>& entry) { return entry.first == key; });
}

}  // namespace Kernel
