// Views, the recording graphics context and PNG images with their size cap.
#include "platform/appkit/NSData.h"
#include "platform/appkit/NSGraphics.h"
#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/PngBytes.h"

namespace {

// Every test image comes from this helper with the helper's third argument fixed at 7, so the
// pixel value checked in ImagesDecodePngWithinTheCap belongs to an image made with that argument.
std::vector<std::uint8_t> MakePng(std::uint32_t width, std::uint32_t height) { return TestPng::MakePng(width, height, 7); }

// A view whose drawing is a fixed sequence of calls inside one save/restore pair, so the recorded
// operations can be compared exactly against a list.
class Picture : public NSView {
public:
    void drawRect(NSRect) override
    {
        // The bounds {0, 0, 220, 120} inset by 10 on each side give {10, 10, 200, 100}, the
        // rectangle expected in the fill, clip and image lines.
        const NSRect frame = NSInsetRect(bounds(), 10, 10);
        // Saving first lets the closing restore undo the shadow, colour and clip; the recording
        // begins with "save" and ends with "restore".
        NSGraphicsContext::saveGraphicsState();
        Ref<NSShadow> shadow = New<NSShadow>();
        shadow->setShadowOffset({3, -3});
        shadow->setShadowBlurRadius(5);
        shadow->setShadowColor(NSColor::blackColor().get());
        // The offset, blur and colour are recorded together as one "shadow" operation when the
        // shadow is set, not as each setter runs.
        shadow->set();
        NSColor::blackColor()->set();
        NSRectFill(frame);
        // The clip comes after the fill, so it appears as its own operation after the fill line
        // rather than limiting it.
        NSRectClip(frame);
        // The zero source rect is recorded as "from {0, 0, 0, 0}" and source-over as "op 2"; with
        // no image set, no image operation is recorded.
        if (m_image) m_image->drawInRect(frame, NSZeroRect, NSCompositingOperationSourceOver, 1.0);
        NSGraphicsContext::restoreGraphicsState();
    }
    // Set by the test after construction; null means drawRect draws no image.
    Ref<NSImage> m_image;
};

TEST(Graphics, ViewsDrawIntoTheRecordingContext)
{
    Ref<Picture> view = New<Picture>(&Picture::initWithFrame, NSMakeRect(0, 0, 220, 120));
    // A 4x4 PNG, which the recording reports as "image 4x4".
    view->m_image = New<NSImage>(&NSImage::initWithData, NSData::dataWithBytesNoCopy(MakePng(4, 4)).get());
    ASSERT_TRUE(view->m_image);
    // displayIfNeeded draws only while this flag is set, and drawing clears it.
    view->setNeedsDisplay(true);
    Ref<RecordingGraphicsContext> context = New<RecordingGraphicsContext>();
    {
        // The context is current only inside this block, so the drawing done at the end of the
        // test records nothing.
        ScopedGraphicsContext scope(context.get());
        // The first call draws and clears the flag; the check after the block confirms it stays
        // cleared.
        view->displayIfNeeded();
        view->displayIfNeeded();  // nothing asked for: nothing drawn
    }
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(context->operations(), (std::vector<std::string>{
                                         "save",
                                         "shadow offset(3, -3) blur 5 rgba(0, 0, 0, 1)",
                                         "fill {10, 10, 200, 100} rgba(0, 0, 0, 1)",
                                         "clip {10, 10, 200, 100}",
                                         "image 4x4 in {10, 10, 200, 100} from {0, 0, 0, 0} op 2 fraction 1",
                                         "restore",
                                     }));
    view->display();  // without a context: drawing goes nowhere
    // Still the six operations from the first draw.
    EXPECT_EQ(context->operations().size(), 6u);
}

TEST(Graphics, ViewsConvertBetweenScreenWindowAndView)
{
    Ref<NSWindow> window = New<NSWindow>(&NSWindow::initWithContentRect, NSMakeRect(100, 200, 500, 400));
    Ref<NSView> content = New<NSView>(&NSView::initWithFrame, NSMakeRect(0, 0, 500, 400));
    Ref<NSView> child = New<NSView>(&NSView::initWithFrame, NSMakeRect(20, 30, 100, 100));
    window->setContentView(content);
    content->addSubview(child);
    // Adding to a content view that belongs to a window gives the child that window, and the
    // responder chain runs child, content, window.
    EXPECT_EQ(child->window(), window.get());
    EXPECT_EQ(child->nextResponder(), content.get());
    EXPECT_EQ(content->nextResponder(), window.get());
    // Screen point (150, 260) minus the window origin (100, 200) gives (50, 60).
    const NSRect inWindow = window->convertRectFromScreen(NSMakeRect(150, 260, 0, 0));
    EXPECT_EQ(inWindow.origin, NSMakePoint(50, 60));
    // A null view means window coordinates: (50, 60) minus the child origin (20, 30) gives (30,
    // 30), the content view at (0, 0) adding nothing.
    EXPECT_EQ(child->convertPoint(inWindow.origin, nullptr), NSMakePoint(30, 30));
    // (1, 2) in the child plus the child origin (20, 30) gives (21, 32) in the content view.
    EXPECT_EQ(content->convertPoint(NSMakePoint(1, 2), child.get()), NSMakePoint(21, 32));
    // Removal clears both the child's window and the parent's list of subviews.
    child->removeFromSuperview();
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_TRUE(content->subviews().empty());
}

TEST(Graphics, ImagesDecodePngWithinTheCap)
{
    const std::vector<std::uint8_t> png = MakePng(3, 2);
    Ref<NSImage> image = New<NSImage>(&NSImage::initWithBytes, png.data(), png.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), NSMakeSize(3, 2));
    // Six pixels in 24 bytes: four bytes for each pixel.
    ASSERT_EQ(image->pixels().size(), 24u);
    EXPECT_EQ(image->pixels()[5], 35);

    std::vector<std::uint8_t> huge = png;
    // One past kMaxSide on the width alone is refused, even with a height of 1.
    TestPng::SetPngSize(huge, NSImage::kMaxSide + 1, 1);
    EXPECT_FALSE(New<NSImage>(&NSImage::initWithBytes, huge.data(), huge.size()));
    TestPng::SetPngSize(huge, 8192, 8192);  // each side allowed, too many pixels
    EXPECT_FALSE(New<NSImage>(&NSImage::initWithBytes, huge.data(), huge.size()));

    // Half of a valid file is refused.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    EXPECT_FALSE(New<NSImage>(&NSImage::initWithBytes, cut.data(), cut.size()));
    const std::uint8_t text[] = "not an image at all";
    EXPECT_FALSE(New<NSImage>(&NSImage::initWithBytes, text, sizeof text));
    // Null data is refused as well.
    EXPECT_FALSE(New<NSImage>(&NSImage::initWithData, nullptr));
}

}  // namespace
