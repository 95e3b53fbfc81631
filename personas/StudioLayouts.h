// The six studio layouts: which pages each persona's studio shows, on which shelf and book, and how they start.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/objc/Object.h"
#include "platform/uiframework/Protocols.h"

struct StudioLayoutTable;

// The answers of a layout, every one read from the table its class hands over
// in `table()` (StudioLayouts.cpp). A method whose part of the table is
// empty is not reported by `implements` and answers as the protocol's default,
// so the studio uses its own for it. Page lists are fresh arrays of NSNumber
// (unsigned 32-bit page numbers); a book outside the layout answers nil.
class StudioLayout : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfBookInWestShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateWestForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    NSUInteger frontPageInEastForBook(NSUInteger book) override;
    bool collapseEastBook(NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;
    NSUInteger autoCollapseOrderForPageID(NSUInteger page) override;

protected:
    StudioLayout() = default;

private:
    virtual const StudioLayoutTable& table() const = 0;
};

// Drawing and pixel personas.
class StudioVector : public StudioLayout {
    friend struct objc::Alloc;
    StudioVector() = default;
    const StudioLayoutTable& table() const override;
};

// Technical persona.
class StudioTechnical : public StudioLayout {
    friend struct objc::Alloc;
    StudioTechnical() = default;
    const StudioLayoutTable& table() const override;
};

// Export persona. It has no floating shelves: a floating shelf answers as the east book of that number.
class StudioExport : public StudioLayout {
    friend struct objc::Alloc;
    StudioExport() = default;
    const StudioLayoutTable& table() const override;
};

// Raster persona, made by the studio from its class name. The west book asks
// the application whether advanced features are allowed at every call.
class StudioRaster : public StudioLayout {
    friend struct objc::Alloc;
    StudioRaster() = default;
    const StudioLayoutTable& table() const override;
};

// Develop persona, made by the studio from its class name.
class StudioDevelop : public StudioLayout {
    friend struct objc::Alloc;
    StudioDevelop() = default;
    const StudioLayoutTable& table() const override;
};

// Liquify persona, made by the studio from its class name.
class StudioLiquify : public StudioLayout {
    friend struct objc::Alloc;
    StudioLiquify() = default;
    const StudioLayoutTable& table() const override;
};
