// The test process's current folder, restored when the test is done with it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

class KeptCurrentFolder {
public:
    KeptCurrentFolder() : m_fd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~KeptCurrentFolder()
    {
        [[maybe_unused]] const int back = ::fchdir(m_fd);
        ::close(m_fd);
    }
    KeptCurrentFolder(const KeptCurrentFolder&) = delete;
    KeptCurrentFolder& operator=(const KeptCurrentFolder&) = delete;

    bool Kept() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace TestSupport
