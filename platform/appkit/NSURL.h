// A resource address: a file path or a web address.
#pragma once

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSURL : public NSObject {
public:
    // A file address for an absolute or relative path; empty for an empty path.
    static Ref<NSURL> fileURLWithPath(const NSString& path);
    // The address as written; empty when it has no scheme ("name:...").
    static Ref<NSURL> URLWithString(const NSString& text);

    bool init(NSString text, NSString path, bool file);

    bool isFileURL() const { return m_file; }
    // The file path (file addresses, percent escapes decoded); "" otherwise.
    const NSString& path() const { return m_path; }
    const char* fileSystemRepresentation() const { return m_path.UTF8String(); }
    const NSString& absoluteString() const { return m_text; }

private:
    friend struct objc::Alloc;
    NSURL() = default;
    NSString m_text;
    NSString m_path;
    bool m_file = false;
};
