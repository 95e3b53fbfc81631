// Folders nested deeper than a path may reach, made and removed through descriptors.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

namespace TestSupport {

// A chain of folders below `root` whose last one has a path as long as a test
// needs, also longer than the system allows, made and removed through
// descriptors (no path needs to reach it). The last folder holds "deep.tsvelm".
class DeepFolders {
public:
    // With a `length`, the last folder's path has that many bytes.
    explicit DeepFolders(const std::string& root, std::size_t length = 0) : m_path(root)
    {
        m_fds.push_back(::open(root.c_str(), O_RDONLY | O_DIRECTORY));
        if (length == 0) {
            // Short of the limit by less than a last name of 255 bytes, with room
            // for the ignore files' names, so only the last folder is too deep.
            while (m_path.size() + 201 < PATH_MAX - 16) Add(std::string(200, 'd'));
            Add(std::string(255, 'e'));
        } else {
            while (length - m_path.size() - 1 > 255) Add(std::string(200, 'd'));
            Add(std::string(length - m_path.size() - 1, 'e'));
        }
        Write("deep.tsvelm", "");
    }
    ~DeepFolders()
    {
        for (const std::string& file : m_files) ::unlinkat(m_fds.back(), file.c_str(), 0);
        for (std::size_t i = m_names.size(); i-- > 0;) {
            ::close(m_fds[i + 1]);
            ::unlinkat(m_fds[i], m_names[i].c_str(), AT_REMOVEDIR);
        }
        ::close(m_fds[0]);
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    const std::string& Path() const { return m_path; }
    bool Made() const { return std::all_of(m_fds.begin(), m_fds.end(), [](int fd) { return fd >= 0; }); }
    // Makes a file in the last folder.
    void Write(const std::string& name, const std::string& text)
    {
        const int fd = ::openat(m_fds.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return;
        m_files.push_back(name);
        [[maybe_unused]] const ssize_t wrote = ::write(fd, text.data(), text.size());
        ::close(fd);
    }

private:
    void Add(const std::string& name)
    {
        ::mkdirat(m_fds.back(), name.c_str(), 0700);
        m_fds.push_back(::openat(m_fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
        m_names.push_back(name);
        m_path += "/" + name;
    }

    std::string m_path;
    std::vector<int> m_fds;
    std::vector<std::string> m_names;
    std::vector<std::string> m_files;
};

}  // namespace TestSupport
