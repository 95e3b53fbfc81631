// Drawing: colours, shadows, the current graphics context and a recording one.
#pragma once

#include <string>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

class NSImage;

enum NSCompositingOperation : NSUInteger { NSCompositingOperationCopy = 1, NSCompositingOperationSourceOver = 2 };

class NSColor : public NSObject {
public:
    static Ref<NSColor> colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static Ref<NSColor> blackColor();

    CGFloat redComponent() const { return m_rgba[0]; }
    CGFloat greenComponent() const { return m_rgba[1]; }
    CGFloat blueComponent() const { return m_rgba[2]; }
    CGFloat alphaComponent() const { return m_rgba[3]; }
    const char* colorSpaceName() const { return "NSDeviceRGBColorSpace"; }
    // Makes the colour the current context's fill colour.
    void set() const;

private:
    friend struct objc::Alloc;
    NSColor() = default;
    CGFloat m_rgba[4] = {0, 0, 0, 1};
};

class NSShadow : public NSObject {
public:
    NSSize shadowOffset() const { return m_offset; }
    void setShadowOffset(NSSize offset) { m_offset = offset; }
    CGFloat shadowBlurRadius() const { return m_blur; }
    void setShadowBlurRadius(CGFloat radius) { m_blur = radius; }
    NSColor* shadowColor() const { return m_colour.get(); }
    void setShadowColor(NSColor* colour) { m_colour = Ref<NSColor>(colour); }
    // Makes the shadow the current context's shadow.
    void set() const;

private:
    NSSize m_offset;
    CGFloat m_blur = 0;
    Ref<NSColor> m_colour;
};

// Where drawing goes. The current context belongs to the calling thread.
class NSGraphicsContext : public NSObject {
public:
    static NSGraphicsContext* currentContext();
    static void setCurrentContext(NSGraphicsContext* context);
    static void saveGraphicsState();
    static void restoreGraphicsState();

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void setShadow(const NSShadow* shadow) = 0;
    virtual void setFillColor(const NSColor& colour) = 0;
    virtual void fill(NSRect rect) = 0;
    virtual void clip(NSRect rect) = 0;
    virtual void drawImage(const NSImage& image, NSRect destination, NSRect source, NSCompositingOperation op, CGFloat fraction) = 0;
};

// Fills or clips with the current context (nothing without one).
void NSRectFill(NSRect rect);
void NSRectClip(NSRect rect);

// The headless context: records each operation as one line of text, such as
// "fill {10, 10, 200, 100} rgba(0, 0, 0, 1)".
class RecordingGraphicsContext : public NSGraphicsContext {
public:
    void save() override;
    void restore() override;
    void setShadow(const NSShadow* shadow) override;
    void setFillColor(const NSColor& colour) override;
    void fill(NSRect rect) override;
    void clip(NSRect rect) override;
    void drawImage(const NSImage& image, NSRect destination, NSRect source, NSCompositingOperation op, CGFloat fraction) override;

    const std::vector<std::string>& operations() const { return m_operations; }
    void clear() { m_operations.clear(); }

private:
    std::vector<std::string> m_operations;
    std::string m_fill = "rgba(0, 0, 0, 1)";
};

// Installs a context as the thread's current one for a scope.
class ScopedGraphicsContext {
public:
    explicit ScopedGraphicsContext(NSGraphicsContext* context);
    ~ScopedGraphicsContext();
    ScopedGraphicsContext(const ScopedGraphicsContext&) = delete;
    ScopedGraphicsContext& operator=(const ScopedGraphicsContext&) = delete;

private:
    NSGraphicsContext* m_previous;
};
