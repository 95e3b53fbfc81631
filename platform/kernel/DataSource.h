// Data sources: a file's bytes (or given bytes) read once, shared by counted handles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/Counted.h"
#include "platform/kernel/FileReader.h"
#include "platform/kernel/String.h"

namespace Kernel {

// Bytes handed to a data source in place of a file.
class RawData : public virtual Countable {
public:
    explicit RawData(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class DataSource : public virtual Countable {
public:
    DataSource(String path, std::vector<std::uint8_t> bytes) : m_path(std::move(path)), m_bytes(std::move(bytes)) {}
    const String& GetPath() const { return m_path; }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    String m_path;
    std::vector<std::uint8_t> m_bytes;
};

class DataSourceFactory {
public:
    // The given bytes when `data` is not empty, else the file's; empty when the
    // file is not a regular file, larger than the cap or cannot be read.
    static Counted<DataSource> CreateDataSourceFromPath(const StringT<TEncUtf8>& path, Counted<const RawData> data)
    {
        if (data) return MakeCounted<DataSource>(String(path), data->GetBytes());
        auto bytes = ReadWholeFile(path.c_str(), kMaxFileBytes);
        if (!bytes) return nullptr;
        return MakeCounted<DataSource>(String(path), std::move(*bytes));
    }
};

}  // namespace Kernel
