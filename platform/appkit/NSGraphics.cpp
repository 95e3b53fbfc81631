// Colours, shadows and graphics contexts.
#include "platform/appkit/NSGraphics.h"

#include <cstdio>

#include "platform/appkit/NSImage.h"

namespace {

// One current context per thread; every static call below acts on the calling thread's context
// only, and while it is null the drawing calls do nothing.
thread_local NSGraphicsContext* t_current = nullptr;

std::string Num(double v)
{
    char buffer[32];
    // %g drops trailing zeros, so 10.0 prints "10" and 0.5 prints "0.5", keeping recorded lines
    // short and stable; it keeps six significant digits, so 1234567 prints "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string RectText(NSRect r)
{
    return "{" + Num(r.origin.x) + ", " + Num(r.origin.y) + ", " + Num(r.size.width) + ", " + Num(r.size.height) + "}";
}

std::string ColourText(const NSColor& c)
{
    return "rgba(" + Num(c.redComponent()) + ", " + Num(c.greenComponent()) + ", " + Num(c.blueComponent()) + ", " + Num(c.alphaComponent()) + ")";
}

}  // namespace

Ref<NSColor> NSColor::colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    Ref<NSColor> c = New<NSColor>();
    // Components are stored as given, with no clamping to the 0 to 1 range.
    c->m_rgba[0] = red;
    c->m_rgba[1] = green;
    c->m_rgba[2] = blue;
    c->m_rgba[3] = alpha;
    return c;
}

Ref<NSColor> NSColor::blackColor()
{
    return colorWithDeviceRed(0, 0, 0, 1);
}

void NSColor::set() const
{
    if (NSGraphicsContext* c = NSGraphicsContext::currentContext()) c->setFillColor(*this);
}

void NSShadow::set() const
{
    if (NSGraphicsContext* c = NSGraphicsContext::currentContext()) c->setShadow(this);
}

NSGraphicsContext* NSGraphicsContext::currentContext() { return t_current; }
void NSGraphicsContext::setCurrentContext(NSGraphicsContext* context) { t_current = context; }

// Save and restore are only forwarded; the recording context logs them as lines and keeps no
// stack, so restore there does not bring back an earlier fill colour.
void NSGraphicsContext::saveGraphicsState()
{
    if (t_current) t_current->save();
}

void NSGraphicsContext::restoreGraphicsState()
{
    if (t_current) t_current->restore();
}

void NSRectFill(NSRect rect)
{
    if (NSGraphicsContext* c = NSGraphicsContext::currentContext()) c->fill(rect);
}

void NSRectClip(NSRect rect)
{
    if (NSGraphicsContext* c = NSGraphicsContext::currentContext()) c->clip(rect);
}

void RecordingGraphicsContext::save() { m_operations.push_back("save"); }
void RecordingGraphicsContext::restore() { m_operations.push_back("restore"); }

void RecordingGraphicsContext::setShadow(const NSShadow* shadow)
{
    // A null shadow is recorded as "shadow none"; a shadow without a colour records "none" in the
    // colour's place.
    if (!shadow) {
        m_operations.push_back("shadow none");
        return;
    }
    const NSSize o = shadow->shadowOffset();
    m_operations.push_back("shadow offset(" + Num(o.width) + ", " + Num(o.height) + ") blur " + Num(shadow->shadowBlurRadius()) + " " +
                           (shadow->shadowColor() ? ColourText(*shadow->shadowColor()) : std::string("none")));
}

// Nothing is recorded here: the colour is kept as text and appended to each later fill, so the
// default text matches blackColor's "rgba(0, 0, 0, 1)".
void RecordingGraphicsContext::setFillColor(const NSColor& colour) { m_fill = ColourText(colour); }
void RecordingGraphicsContext::fill(NSRect rect) { m_operations.push_back("fill " + RectText(rect) + " " + m_fill); }
void RecordingGraphicsContext::clip(NSRect rect) { m_operations.push_back("clip " + RectText(rect)); }

void RecordingGraphicsContext::drawImage(const NSImage& image, NSRect destination, NSRect source, NSCompositingOperation op, CGFloat fraction)
{
    const NSSize size = image.size();
    // The image is recorded by its size alone, not its pixels, along with both rectangles, the
    // operation's number and the fraction.
    m_operations.push_back("image " + Num(size.width) + "x" + Num(size.height) + " in " + RectText(destination) + " from " + RectText(source) +
                           " op " + Num(double(op)) + " fraction " + Num(fraction));
}

// Saves whatever was current, possibly null, and puts it back on destruction, so scopes nest if
// they end in reverse order on the thread that opened them.
ScopedGraphicsContext::ScopedGraphicsContext(NSGraphicsContext* context) : m_previous(t_current)
{
    t_current = context;
}

ScopedGraphicsContext::~ScopedGraphicsContext()
{
    t_current = m_previous;
}
