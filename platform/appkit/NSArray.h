// An ordered list of objects (strong references).
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

// Holds each object by Ref, so an added object stays alive until removeAllObjects or the array's
// destruction. Objects are kept in insertion order, and duplicates are kept as given.
class NSArray : public NSObject {
public:
    static Ref<NSArray> array() { return New<NSArray>(); }
    static Ref<NSArray> arrayWithObjects(std::initializer_list<Ref<NSObject>> objects)
    {
        Ref<NSArray> a = New<NSArray>();
        for (const Ref<NSObject>& o : objects) a->addObject(o);
        return a;
    }

    NSUInteger count() const { return m_objects.size(); }
    // Null for an index out of range.
    NSObject* objectAtIndex(NSUInteger index) const { return index < m_objects.size() ? m_objects[index].get() : nullptr; }
    template <class T>
    T* objectAtIndex(NSUInteger index) const { return dynamic_cast<T*>(objectAtIndex(index)); }
    void addObject(Ref<NSObject> object) { m_objects.push_back(std::move(object)); }
    void removeAllObjects() { m_objects.clear(); }
    const std::vector<Ref<NSObject>>& objects() const { return m_objects; }

private:
    friend struct objc::Alloc;
    NSArray() = default;
    std::vector<Ref<NSObject>> m_objects;
};

using NSMutableArray = NSArray;
