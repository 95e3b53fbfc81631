// The document thumbnail view: the background read of the embedded thumbnail, its hand-back and its drawing.
#include "personas/DocumentThumbnailView.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>
#include <unistd.h>

#include "platform/appkit/NSData.h"
#include "platform/appkit/NSGraphics.h"
#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSURL.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/FileReader.h"
#include "platform/objc/ClassRegistry.h"

namespace personas {

namespace {

// The native document's layout as this reader knows it: only the fields it
// reads. The view reads the file itself, without the document engine, so these
// are its own constants and not the engine writer's; a test shows a document
// the engine saved, which keeps the two in step. Numbers are little-endian.
namespace ReaderLayout {
// The header, from the start of the file.
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint32_t kSignature = 0x414BFF00;  // at 0
constexpr std::size_t kVersionAt = 4;             // u16
constexpr std::uint16_t kOldestVersion = 7;
constexpr std::uint16_t kNewestVersion = 11;
constexpr std::size_t kInformationTagAt = 12;
constexpr std::uint32_t kInformationTag = 0x666E4923;  // "#Inf"
constexpr std::size_t kInformationAt = 24;             // u64 O
// The information record, from O, read as a head and a tail.
constexpr std::uint64_t kRecordHead = 16;              // mark, tag, 8 bytes not read
constexpr std::uint64_t kRecordTail = 13;              // R, S, one byte not read
constexpr std::uint32_t kSectionMark = 0xFFFFFFFF;     // at 0
constexpr std::size_t kThumbnailTagAt = 4;
constexpr std::uint32_t kThumbnailTag = 0x626D6854;    // "Thmb"
constexpr std::size_t kThumbnailOffsetAt = 16;         // u64 R, from O
constexpr std::size_t kThumbnailLengthAt = 24;         // u32 S
}  // namespace ReaderLayout

template <class T>
T Little(const std::uint8_t* p)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value = T(value | T(T(p[i]) << (8 * i)));
    return value;
}

// The reader's rules over a file of `fileSize` bytes. `readAt(offset, into,
// length)` answers whether all `length` bytes at `offset` were read. Every
// range is checked against the size before it is read or allocated, with
// subtractions only, so that no sum of offsets can overflow.
template <class ReadAt>
ThumbnailReadResult Parse(std::uint64_t fileSize, ReadAt&& readAt)
{
    using namespace ReaderLayout;
    ThumbnailReadResult result;
    auto fail = [&result](ThumbnailReadStatus status) {
        result.status = status;
        result.bytes = {};
        return std::move(result);
    };

    std::uint8_t header[kHeaderSize];
    if (fileSize < kHeaderSize || !readAt(0, header, kHeaderSize)) return fail(ThumbnailReadStatus::ShortHeader);
    if (Little<std::uint32_t>(header) != kSignature) return fail(ThumbnailReadStatus::BadSignature);
    const std::uint16_t version = Little<std::uint16_t>(header + kVersionAt);
    if (version < kOldestVersion || version > kNewestVersion) return fail(ThumbnailReadStatus::BadVersion);
    if (Little<std::uint32_t>(header + kInformationTagAt) != kInformationTag)
        return fail(ThumbnailReadStatus::BadInformationTag);

    const std::uint64_t o = Little<std::uint64_t>(header + kInformationAt);
    std::uint8_t record[kRecordHead + kRecordTail];
    if (o > fileSize || fileSize - o < kRecordHead || !readAt(o, record, kRecordHead))
        return fail(ThumbnailReadStatus::InformationOutsideFile);
    if (Little<std::uint32_t>(record) != kSectionMark || Little<std::uint32_t>(record + kThumbnailTagAt) != kThumbnailTag)
        return fail(ThumbnailReadStatus::BadInformationWords);
    if (fileSize - o < kRecordHead + kRecordTail || !readAt(o + kRecordHead, record + kRecordHead, kRecordTail))
        return fail(ThumbnailReadStatus::InformationOutsideFile);

    const std::uint64_t r = Little<std::uint64_t>(record + kThumbnailOffsetAt);
    const std::uint32_t s = Little<std::uint32_t>(record + kThumbnailLengthAt);
    if (s == 0) return fail(ThumbnailReadStatus::EmptyThumbnail);
    const std::uint64_t afterO = fileSize - o;
    if (r > afterO || s > afterO - r) return fail(ThumbnailReadStatus::ThumbnailOutsideFile);
    try {
        result.bytes.resize(s);
    } catch (const std::bad_alloc&) {
        return fail(ThumbnailReadStatus::NoMemory);
    }
    if (!readAt(o + r, result.bytes.data(), s)) return fail(ThumbnailReadStatus::ThumbnailOutsideFile);
    result.status = ThumbnailReadStatus::Read;
    return result;
}

bool ReadFully(int fd, std::uint64_t offset, std::uint8_t* into, std::uint64_t length)
{
    while (length > 0) {
        if (offset > std::uint64_t(std::numeric_limits<off_t>::max())) return false;
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(length, std::uint64_t(1) << 30));
        const ssize_t n = ::pread(fd, into, chunk, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        offset += std::uint64_t(n);
        length -= std::uint64_t(n);
    }
    return true;
}

}  // namespace

ThumbnailReadResult ReadDocumentThumbnail(const char* path)
{
    const auto file = Kernel::OpenFileForReading(path);
    if (!file) return ThumbnailReadResult{};
    return Parse(file->size, [&](std::uint64_t offset, std::uint8_t* into, std::uint64_t length) {
        return ReadFully(file->fd.Get(), offset, into, length);
    });
}

ThumbnailReadResult ReadDocumentThumbnail(std::span<const std::uint8_t> file)
{
    return Parse(file.size(), [&](std::uint64_t offset, std::uint8_t* into, std::uint64_t length) {
        // Parse only asks for ranges inside the file.
        std::copy_n(file.data() + offset, length, into);
        return true;
    });
}

std::optional<NSRect> ThumbnailCoverRect(NSRect frame, NSSize imageSize)
{
    // Without width or height the scale would be infinite.
    if (!(imageSize.width > 0) || !(imageSize.height > 0)) return std::nullopt;
    const CGFloat scale = std::max(frame.size.width / imageSize.width, frame.size.height / imageSize.height);
    const NSSize drawn{scale * imageSize.width, scale * imageSize.height};
    if (!std::isfinite(drawn.width) || !std::isfinite(drawn.height)) return std::nullopt;
    return NSRect{{frame.origin.x + (frame.size.width - drawn.width) / 2, frame.origin.y + (frame.size.height - drawn.height) / 2}, drawn};
}

namespace {

testing::ThumbnailReadStarter& ReadStarter()
{
    static testing::ThumbnailReadStarter starter;
    return starter;
}

// Carries one read onto a tracked background thread.
class BackgroundRead : public NSObject {
public:
    bool init(std::function<void()> work)
    {
        m_work = std::move(work);
        return NSObject::init();
    }
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

private:
    void run()
    {
        std::function<void()> work = std::move(m_work);
        work();
    }

    static const objc::ActionTable<BackgroundRead> kActions;
    std::function<void()> m_work;
};

const objc::ActionTable<BackgroundRead> BackgroundRead::kActions{{"run", &BackgroundRead::run}};

// Drops `reference` on the main thread: a view whose other owners went away
// while it was being read is then destroyed there, not on the reader's thread.
void ReleaseOnMainThread(Ref<NSObject> reference)
{
    Kernel::Dispatch::DispatchOnMainThread([keep = std::move(reference)] {});
}

}  // namespace

namespace testing {

void SetThumbnailReadStarter(ThumbnailReadStarter starter)
{
    ReadStarter() = std::move(starter);
}

}  // namespace testing

}  // namespace personas

const objc::ActionTable<DocumentThumbnailView> DocumentThumbnailView::kActions{
    {"initWithURL:", &DocumentThumbnailView::initWithURLAction},
    {"thumbnailFromDocument", &DocumentThumbnailView::thumbnailFromDocument},
    {"setThumbnailNoRetain:", &DocumentThumbnailView::setThumbnailNoRetain},
};

bool DocumentThumbnailView::initWithURL(NSURL* url)
{
    if (!NSView::init()) return false;
    _url = Ref<NSURL>(url);
    m_bThreadRunning = false;
    return true;
}

DocumentThumbnailView::~DocumentThumbnailView()
{
    cancelPreviousPerformRequestsWithTarget(this, sel("thumbnailFromDocument"), nullptr);
}

bool DocumentThumbnailView::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || NSView::respondsToSelector(s);
}

bool DocumentThumbnailView::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || NSView::performSelector(s, sender);
}

void DocumentThumbnailView::setFrame(NSRect frame)
{
    NSView::setFrame(frame);
}

void DocumentThumbnailView::drawRect(NSRect dirtyRect)
{
    NSView::drawRect(dirtyRect);
    const NSRect frame = NSInsetRect(NSInsetRect(bounds(), 5, 5), 5, 5);
    if (!m_thumbnailImage) {
        if (!m_bThreadRunning) {
            m_bThreadRunning = true;
            startRead();
        }
        return;
    }

    NSGraphicsContext::saveGraphicsState();
    Ref<NSShadow> shadow = New<NSShadow>();
    shadow->setShadowOffset(NSMakeSize(3, -3));
    shadow->setShadowBlurRadius(5);
    shadow->setShadowColor(NSColor::blackColor().get());
    shadow->set();
    NSColor::blackColor()->set();
    NSRectFill(frame);  // casts the shadow
    NSRectClip(frame);
    if (const std::optional<NSRect> drawn = personas::ThumbnailCoverRect(frame, m_thumbnailImage->size()))
        m_thumbnailImage->drawInRect(*drawn, NSZeroRect, NSCompositingOperationSourceOver, 1.0);
    shadow.Reset();
    NSGraphicsContext::restoreGraphicsState();
}

void DocumentThumbnailView::startRead()
{
    // The read holds the view and its own reference to the URL until it has
    // run; its reference to the view is given back on the main thread.
    std::function<void()> read = [self = Ref<DocumentThumbnailView>(this), url = _url]() mutable {
        self->readAndHandBack(url.get());
        personas::ReleaseOnMainThread(std::move(self));
    };
    if (const personas::testing::ThumbnailReadStarter& starter = personas::ReadStarter()) {
        starter(std::move(read));
        return;
    }
    Ref<personas::BackgroundRead> carrier = New<personas::BackgroundRead>(std::move(read));
    carrier->performSelectorInBackground(sel("run"), nullptr);
}

void DocumentThumbnailView::thumbnailFromDocument()
{
    readAndHandBack(_url.get());
}

void DocumentThumbnailView::readAndHandBack(const NSURL* url)
{
    const char* path = url && url->isFileURL() ? url->fileSystemRepresentation() : nullptr;
    personas::ThumbnailReadResult result = personas::ReadDocumentThumbnail(path);
    if (result.status == personas::ThumbnailReadStatus::Read) {
        Ref<NSData> data = NSData::dataWithBytesNoCopy(std::move(result.bytes));
        performSelectorOnMainThread(sel("setThumbnailNoRetain:"), data.get(), false);
    }
    Kernel::Dispatch::DispatchOnMainThread([self = Ref<DocumentThumbnailView>(this)] { self->setNeedsDisplay(true); });
}

void DocumentThumbnailView::setThumbnailNoRetain(NSData* data)
{
    if (!data) return;
    m_thumbnailImage = New<NSImage>(&NSImage::initWithData, data);
    setNeedsDisplay(true);
}

void RegisterPersonasThumbnailClasses(objc::ClassRegistry& registry)
{
    registry.add<DocumentThumbnailView>("DocumentThumbnailView");
}
