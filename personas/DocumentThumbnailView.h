// The view that shows a native document's embedded thumbnail, and the reader of that thumbnail.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSURL.h"
#include "platform/appkit/NSView.h"
#include "platform/objc/ActionTable.h"

class NSData;

namespace objc {
class ClassRegistry;
}

namespace personas {

// Why a thumbnail read gave no bytes (Read when it gave them).
enum class ThumbnailReadStatus {
    Read,
    CannotOpen,              // no path, missing, or not a regular file (folder, FIFO, device)
    ShortHeader,             // fewer than 64 bytes
    BadSignature,
    BadVersion,              // outside 7 to 11
    BadInformationTag,       // not "#Inf"
    InformationOutsideFile,  // O, or the 16 + 13 bytes at O, beyond the end
    BadInformationWords,     // not 0xFFFFFFFF then "Thmb"
    EmptyThumbnail,          // S = 0
    ThumbnailOutsideFile,    // O + R or the S bytes beyond the end
    NoMemory,
};

struct ThumbnailReadResult {
    ThumbnailReadStatus status = ThumbnailReadStatus::CannotOpen;
    std::vector<std::uint8_t> bytes;  // the S thumbnail bytes when Read
};

// Reads only the header, the information record and the thumbnail bytes of the
// native document at `path`. Never blocks on a FIFO or device (they are
// refused) and never allocates more than the file holds.
ThumbnailReadResult ReadDocumentThumbnail(const char* path);
// The same rules over a whole file in memory.
ThumbnailReadResult ReadDocumentThumbnail(std::span<const std::uint8_t> file);

// Where an image of `imageSize` is drawn to cover `frame`, centred (the
// overflow is left to the clip); none for an image without width or height.
std::optional<NSRect> ThumbnailCoverRect(NSRect frame, NSSize imageSize);

}  // namespace personas

// Shows the thumbnail of the document at its URL inside a black, shadowed
// frame 10 points inside its bounds. The file is read once, on a background
// thread, the first time the view is drawn; the bytes come back through the
// main queue. Made by the UI framework from its class name.
class DocumentThumbnailView : public NSView {
public:
    bool init() { return NSView::init(); }
    bool initWithURL(NSURL* url);

    void drawRect(NSRect dirtyRect) override;
    void setFrame(NSRect frame) override;

    // The background read: posts the bytes (when there are any) and a redraw
    // request to the main thread, never waiting for them.
    void thumbnailFromDocument();
    // Main thread: decodes `data` into the shown image and asks for a redraw;
    // nothing for null.
    void setThumbnailNoRetain(NSData* data);

    NSInteger tag() const { return _tag; }
    void setTag(NSInteger tag) { _tag = tag; }
    NSURL* url() const { return _url.get(); }

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    DocumentThumbnailView() = default;
    ~DocumentThumbnailView() override;

private:
    void initWithURLAction(NSURL* url) { initWithURL(url); }
    void startRead();
    void readAndHandBack(const NSURL* url);

    static const objc::ActionTable<DocumentThumbnailView> kActions;

    bool m_bThreadRunning = false;    // main thread only; never cleared
    Ref<NSImage> m_thumbnailImage;    // main thread only
    NSInteger _tag = 0;
    Ref<NSURL> _url;                  // a read takes its own reference when it starts
};

// Registers DocumentThumbnailView under its class name.
void RegisterPersonasThumbnailClasses(objc::ClassRegistry& registry);

namespace personas::testing {

// Runs the view's read where the caller chooses instead of on a new tracked
// background thread; null restores the thread. The read must end by itself.
using ThumbnailReadStarter = std::function<void(std::function<void()> read)>;
void SetThumbnailReadStarter(ThumbnailReadStarter starter);

}  // namespace personas::testing
