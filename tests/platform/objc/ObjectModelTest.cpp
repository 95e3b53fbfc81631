// Objects, init chains, reference counts, action tables, protocols, outlets and the class registry.
#include "platform/objc/ActionTable.h"
#include "platform/objc/ClassRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Constructions minus destructions of Base objects, read by the tests to see whether failed or
// released objects were really destroyed.
int g_live = 0;
// Records the init steps and actions in the order they ran, so a test can compare the exact
// sequence.
std::vector<std::string> g_calls;

class Base : public NSObject {
public:
    // NSObject::init runs first, and a failure there stops the chain. Otherwise the step is logged
    // and succeed becomes the result, which lets a test make init fail on purpose.
    bool init(bool succeed = true)
    {
        if (!NSObject::init()) return false;
        g_calls.push_back("Base::init");
        return succeed;
    }
    void open(NSObject*) { g_calls.push_back("Base::open"); }
    void close(NSObject*) { g_calls.push_back("Base::close"); }

    // This class's table is consulted first, then NSObject, so a selector is answered if either
    // level knows it.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    // The NSObject version is tried only when this class's table does not perform the selector.
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

protected:
    // With the constructor and destructor protected, objects come from objc::Alloc rather than
    // direct construction.
    friend struct objc::Alloc;
    Base() { ++g_live; }
    ~Base() override { --g_live; }

private:
    static const ActionTable<Base> kActions;
};

const ActionTable<Base> Base::kActions{
    {"open:", &Base::open},
    {"close:", &Base::close},
};

class Sender : public NSObject {
    friend struct objc::Alloc;
};

class Derived : public Base {
public:
    // Base::init runs and is logged before the value is checked. A negative value throws and zero
    // returns false, so both failure paths occur after part of the chain has already run.
    bool init(int value)
    {
        if (!Base::init()) return false;
        g_calls.push_back("Derived::init");
        if (value < 0) throw std::runtime_error("negative");
        m_value = value;
        return value != 0;
    }
    // An init with a different name, reached by passing its member pointer to New.
    bool initWithName(std::string name)
    {
        if (!Base::init()) return false;
        m_name = std::move(name);
        return true;
    }
    void open(NSObject*) { g_calls.push_back("Derived::open"); }
    // Takes a Sender* rather than NSObject*; as the test shows, a sender of another class arrives
    // as null.
    void typed(Sender* sender) { g_calls.push_back(sender ? "typed sender" : "typed null"); }
    void bare() { g_calls.push_back("bare"); }

    // Derived's table is searched before Base's, so Derived::open shadows Base::open while close:
    // still reaches Base.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || Base::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || Base::performSelector(s, sender); }

    int m_value = 0;
    std::string m_name;

private:
    friend struct objc::Alloc;
    Derived() = default;
    static const ActionTable<Derived> kActions;
};

const ActionTable<Derived> Derived::kActions{
    {"open:", &Derived::open},
    {"typed:", &Derived::typed},
    {"bare", &Derived::bare},
};

class ObjectModel : public ::testing::Test {
protected:
    // Resets the shared counters so each test starts with no live objects and an empty call log.
    void SetUp() override
    {
        g_live = 0;
        g_calls.clear();
    }
};

TEST_F(ObjectModel, InitRunsTheChainAndAFailedInitGivesNull)
{
    // New forwards 7 to Derived::init, and the returned Ref holds the only reference, as the count
    // of 1 checks.
    Ref<Derived> made = New<Derived>(7);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->m_value, 7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Base::init", "Derived::init"}));
    EXPECT_EQ(made->GetRefCount(), 1);

    // An init returning false makes New yield an empty Ref, and the object it built is destroyed.
    EXPECT_FALSE(New<Derived>(0));
    EXPECT_FALSE(New<Base>(false));
    EXPECT_EQ(g_live, 1);  // the failed ones are gone

    Ref<Derived> named = New<Derived>(&Derived::initWithName, std::string("Draw"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->m_name, "Draw");
}

TEST_F(ObjectModel, CountsReturnToTheirStartAfterScopesAndExceptions)
{
    Ref<Derived> object = New<Derived>(1);
    const int start = object->GetRefCount();
    {
        Ref<Derived> copy = object;
        Ref<Base> base = object;
        // Ref<Base> and Ref<NSObject> share the same count as Ref<Derived>, so three extra holders
        // give start + 3.
        Ref<NSObject> root(copy);
        EXPECT_EQ(object->GetRefCount(), start + 3);
    }
    EXPECT_EQ(object->GetRefCount(), start);
    // Unwinding must release held; the count is back to start after the catch.
    try {
        Ref<Derived> held = object;
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(object->GetRefCount(), start);

    // An init that throws lets the exception out of New, yet the partly built object is still
    // released.
    EXPECT_THROW(New<Derived>(-1), std::runtime_error);
    EXPECT_EQ(g_live, 1);  // the object whose init threw was released
    object.Reset();
    EXPECT_EQ(g_live, 0);
}

TEST_F(ObjectModel, ActionsSearchTheDerivedTableFirstAndAnswerNoToUnknownSelectors)
{
    Ref<Derived> d = New<Derived>(1);
    Ref<Sender> sender = New<Sender>();
    Ref<Base> other = New<Base>();
    // Clearing here leaves only the performs below in the log.
    g_calls.clear();

    EXPECT_TRUE(d->performSelector(sel("open:"), sender.get()));    // derived overrides
    EXPECT_TRUE(d->performSelector(sel("close:"), sender.get()));   // base answers
    EXPECT_TRUE(d->performSelector(sel("typed:"), sender.get()));
    EXPECT_TRUE(d->performSelector(sel("typed:"), other.get()));    // wrong class: null
    EXPECT_TRUE(d->performSelector(sel("bare"), sender.get()));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Derived::open", "Base::close", "typed sender", "typed null", "bare"}));

    // "open" without a colon differs from "open:", and a default SEL names nothing. None may match
    // or log a call, which the size check of 5 at the end confirms.
    for (SEL unknown : {sel("nothing:"), sel("open"), SEL()}) {
        EXPECT_FALSE(d->respondsToSelector(unknown)) << unknown.name();
        EXPECT_FALSE(d->performSelector(unknown, nullptr)) << unknown.name();
    }
    EXPECT_TRUE(d->respondsToSelector(sel("close:")));
    // Base's table lacks typed:, so a plain Base does not respond to it even though a Derived
    // does.
    EXPECT_FALSE(other->respondsToSelector(sel("typed:")));
    EXPECT_EQ(g_calls.size(), 5u);
}

TEST_F(ObjectModel, SelectorsAreInternedTexts)
{
    // A selector built at run time from pieces equals one built from the literal with the same
    // text.
    EXPECT_EQ(sel("addRasterLayer:"), sel(std::string("addRaster") + "Layer:"));
    EXPECT_FALSE(sel("addRasterLayer:") == sel("addRasterLayer"));
    EXPECT_STREQ(sel("zoomIn:").name(), "zoomIn:");
    // An empty name gives a selector that tests false, like a default one.
    EXPECT_FALSE(sel(""));
    EXPECT_STREQ(SEL().name(), "");
}

// A protocol with optional methods, and an adopter that implements one.
class Shelf : public virtual objc::Protocol {
public:
    virtual int numberOfBooks() { return 1; }
    virtual int frontPage() { return 0; }
};

class Layout : public NSObject, public Shelf {
public:
    int numberOfBooks() override { return 4; }
    // Only the methods listed in kOptional count as implemented; others keep the protocol's
    // default body.
    bool implements(SEL s) const override { return kOptional.contains(s); }

private:
    static const objc::SelectorSet kOptional;
};

const objc::SelectorSet Layout::kOptional{"numberOfBooks"};

TEST_F(ObjectModel, ProtocolsTellImplementedOptionalMethodsFromDefaults)
{
    Ref<Layout> layout = New<Layout>();
    Shelf* shelf = layout.get();
    EXPECT_TRUE(shelf->implements(sel("numberOfBooks")));
    EXPECT_FALSE(shelf->implements(sel("frontPage")));
    EXPECT_EQ(shelf->numberOfBooks(), 4);
    EXPECT_EQ(shelf->frontPage(), 0);
    // respondsToSelector agrees with implements: frontPage has a callable default but is not
    // reported.
    EXPECT_TRUE(layout->respondsToSelector(sel("numberOfBooks")));
    EXPECT_FALSE(layout->respondsToSelector(sel("frontPage")));
    // The name comes out as a qualified C++ type name, anonymous namespace included.
    EXPECT_EQ(layout->className(), "(anonymous namespace)::Layout");
}

class Holder : public NSObject {
public:
    void setBase(Base* b) { m_base = b; }
    // This class's outlet table is tried, then NSObject's. The result is false when neither
    // accepts the name and value.
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override
    {
        return kOutlets.connect(*this, name, value, mode) || NSObject::connectOutlet(name, value, mode);
    }
    Base* m_base = nullptr;

private:
    static const OutletTable<Holder> kOutlets;
};

const OutletTable<Holder> Holder::kOutlets{{"base", &Holder::setBase}};

TEST_F(ObjectModel, OutletsCheckTheirClassAndCheckingChangesNothing)
{
    Ref<Holder> holder = New<Holder>();
    Ref<Derived> d = New<Derived>(1);
    Ref<Sender> s = New<Sender>();
    // Check reports whether the connection would succeed without storing anything.
    EXPECT_TRUE(holder->connectOutlet("base", d.get(), objc::Connect::Check));
    EXPECT_EQ(holder->m_base, nullptr);
    EXPECT_TRUE(holder->connectOutlet("base", d.get(), objc::Connect::Apply));
    EXPECT_EQ(holder->m_base, d.get());
    // A Sender is not a Base, so the connection is refused and the earlier value stays.
    EXPECT_FALSE(holder->connectOutlet("base", s.get(), objc::Connect::Apply));
    EXPECT_EQ(holder->m_base, d.get());
    EXPECT_FALSE(holder->connectOutlet("other", d.get(), objc::Connect::Apply));
    // A null value is accepted and clears the outlet.
    EXPECT_TRUE(holder->connectOutlet("base", nullptr, objc::Connect::Apply));
    EXPECT_EQ(holder->m_base, nullptr);
}

class Refuser : public Base {
public:
    // This no-argument init hides Base::init(bool) and always fails, so the registry's create path
    // meets an init failure.
    bool init() { return Base::init(false); }
};

TEST_F(ObjectModel, TheRegistryCreatesRegisteredClassesByName)
{
    objc::ClassRegistry registry;
    registry.add<Refuser>("Refuser");
    registry.add<Base>("Base");
    registry.add<Layout>("Layout");

    Ref<NSObject> base = registry.create("Base");
    ASSERT_TRUE(base);
    EXPECT_NE(dynamic_cast<Base*>(base.get()), nullptr);
    EXPECT_TRUE(registry.create<Layout>("Layout"));
    // The typed create returns null when the class registered under the name is not the requested
    // type.
    EXPECT_FALSE(registry.create<Layout>("Base"));  // wrong class
    EXPECT_FALSE(registry.create("Missing"));
    EXPECT_TRUE(registry.contains("Refuser"));
    EXPECT_FALSE(registry.create("Refuser"));  // its init fails
    EXPECT_FALSE(registry.contains("Missing"));
    // Names come back sorted, not in the order they were added.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Base", "Layout", "Refuser"}));
    base.Reset();
    // Only Base-derived objects are counted. The failed Refuser is already gone, so releasing this
    // last Ref brings the count to zero.
    EXPECT_EQ(g_live, 0);
}

}  // namespace
