// The six studio layouts: which pages each persona's studio shows, on which shelf and book, and how they start.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/objc/Object.h"
#include "platform/uiframework/Protocols.h"

// Each layout is constant data answering the studio's questions; only the
// methods a layout overrides are reported by `implements`, so the studio uses
// its own defaults for the rest. Page lists are fresh arrays of NSNumber
// (unsigned 32-bit page numbers); a book outside the layout answers nil.

// Drawing and pixel personas.
class StudioVector : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfBookInWestShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateWestForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;
    NSUInteger autoCollapseOrderForPageID(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioVector() = default;
};

// Technical persona.
class StudioTechnical : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfBookInWestShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateWestForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;
    NSUInteger autoCollapseOrderForPageID(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioTechnical() = default;
};

// Export persona. It has no floating shelves: a floating shelf answers as the east book of that number.
class StudioExport : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    NSUInteger frontPageInEastForBook(NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioExport() = default;
};

// Raster persona, made by the studio from its class name. The west book asks
// the application whether advanced features are allowed at every call.
class StudioRaster : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfBookInWestShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateWestForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    NSUInteger frontPageInEastForBook(NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;
    NSUInteger autoCollapseOrderForPageID(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioRaster() = default;
};

// Develop persona, made by the studio from its class name.
class StudioDevelop : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    bool collapseEastBook(NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioDevelop() = default;
};

// Liquify persona, made by the studio from its class name.
class StudioLiquify : public NSObject, public StudioDelegate {
public:
    bool implements(SEL s) const override;
    NSUInteger numberOfBookInEastShelf() override;
    NSUInteger numberOfFloatingShelves() override;
    Ref<NSArray> populateEastForBook(NSUInteger book) override;
    Ref<NSArray> populateFloating(NSUInteger shelf, NSUInteger book) override;
    bool isVisibleOnStartUp(NSUInteger page) override;
    NSUInteger autoCollapseOrderForPageID(NSUInteger page) override;

private:
    friend struct objc::Alloc;
    StudioLiquify() = default;
};
