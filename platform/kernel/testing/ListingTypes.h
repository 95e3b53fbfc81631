// Test hook: lists folders as a file system that gives no entry types does.
#pragma once

namespace Kernel::testing {

// While it lives, FileEnumerator takes every entry's type from a stat, as it
// does where the listing reports types as unknown. One at a time.
class ListingWithoutTypes {
public:
    ListingWithoutTypes();
    ~ListingWithoutTypes();
    ListingWithoutTypes(const ListingWithoutTypes&) = delete;
    ListingWithoutTypes& operator=(const ListingWithoutTypes&) = delete;
};

}  // namespace Kernel::testing
