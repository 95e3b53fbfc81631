// The six studio layouts: which pages each persona's studio shows, on which shelf and book, and how they start.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/objc/Object.h"
#include "platform/uiframework/Protocols.h"

struct StudioLayoutTable;

// The answers of a layout, every one read from its class's static table
// `Layout::kTable` (StudioLayouts.cpp). A method whose part of the table is
// empty is not reported by `implements` and answers as the protocol's default,
// so the studio uses its own for it. Page lists are fresh arrays of NSNumber
// (unsigned 32-bit page numbers); a book outside the layout answers nil.
template <class Layout>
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
};

// Drawing and pixel personas.
class StudioVector : public StudioLayout<StudioVector> {
    friend class StudioLayout<StudioVector>;
    friend struct objc::Alloc;
    StudioVector() = default;
    static const StudioLayoutTable kTable;
};

// Technical persona.
class StudioTechnical : public StudioLayout<StudioTechnical> {
    friend class StudioLayout<StudioTechnical>;
    friend struct objc::Alloc;
    StudioTechnical() = default;
    static const StudioLayoutTable kTable;
};

// Export persona. It has no floating shelves: a floating shelf answers as the east book of that number.
class StudioExport : public StudioLayout<StudioExport> {
    friend class StudioLayout<StudioExport>;
    friend struct objc::Alloc;
    StudioExport() = default;
    static const StudioLayoutTable kTable;
};

// Raster persona, made by the studio from its class name. The west book asks
// the application whether advanced features are allowed at every call.
class StudioRaster : public StudioLayout<StudioRaster> {
    friend class StudioLayout<StudioRaster>;
    friend struct objc::Alloc;
    StudioRaster() = default;
    static const StudioLayoutTable kTable;
};

// Develop persona, made by the studio from its class name.
class StudioDevelop : public StudioLayout<StudioDevelop> {
    friend class StudioLayout<StudioDevelop>;
    friend struct objc::Alloc;
    StudioDevelop() = default;
    static const StudioLayoutTable kTable;
};

// Liquify persona, made by the studio from its class name.
class StudioLiquify : public StudioLayout<StudioLiquify> {
    friend class StudioLayout<StudioLiquify>;
    friend struct objc::Alloc;
    StudioLiquify() = default;
    static const StudioLayoutTable kTable;
};

extern template class StudioLayout<StudioVector>;
extern template class StudioLayout<StudioTechnical>;
extern template class StudioLayout<StudioExport>;
extern template class StudioLayout<StudioRaster>;
extern template class StudioLayout<StudioDevelop>;
extern template class StudioLayout<StudioLiquify>;
