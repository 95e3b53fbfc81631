// The stand-in application of the main-loop tests.
#include "tests/platform/appkit/TestApplication.h"

#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NibLoader.h"
#include "platform/kernel/Journal.h"

namespace testapp {

using platform::Journal;

namespace {

void Record(const char* function, std::vector<std::string> arguments = {})
{
    // Each call adds one journal entry under the "Test" source, so tests can check which calls
    // happened, in order, with their arguments.
    Journal::Instance().Add("Test", function, std::move(arguments));
}

}  // namespace

// Maps selector names to members; respondsToSelector and performSelector look here first and defer
// to NSObject for anything else.
const ActionTable<TestController> TestController::kActions{
    {"zoomIn:", &TestController::zoomIn},
    {"refused:", &TestController::refused},
    {"hiddenAction:", &TestController::hiddenAction},
};

// Records the sender's title, or "none" when sent with no sender.
void TestController::zoomIn(NSMenuItem* sender) { Record("zoomIn", {Journal::Text(sender ? sender->title().view() : "none")}); }
void TestController::refused(NSObject*) { Record("refused"); }
void TestController::hiddenAction(NSObject*) { Record("hiddenAction"); }
// Only items whose action is "refused:" are disabled; every other item validates.
bool TestController::validateMenuItem(NSMenuItem* item) { return item->action() != sel("refused:"); }
bool TestController::respondsToSelector(SEL s) const { return kActions.contains(s) || NSObject::respondsToSelector(s); }
bool TestController::performSelector(SEL s, NSObject* sender) { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

const ActionTable<TestDelegate> TestDelegate::kActions{
    {"delegateThing:", &TestDelegate::delegateThing},
    {"toolClicked:", &TestDelegate::toolClicked},
};

void TestDelegate::applicationWillFinishLaunching(NSNotification*) { Record("applicationWillFinishLaunching"); }
void TestDelegate::applicationDidFinishLaunching(NSNotification*)
{
    Record("applicationDidFinishLaunching");
    // Subscribes to the notification that TestApplication::sendEvent posts for tool picks;
    // applicationWillTerminate removes this observer again.
    NSNotificationCenter::defaultCenter()->addObserver(this, sel("toolClicked:"), NSString("test.toolclicked"), nullptr);
}
void TestDelegate::applicationWillTerminate(NSNotification*)
{
    Record("applicationWillTerminate");
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}
bool TestDelegate::applicationOpenFile(NSApplication*, const NSString& path)
{
    // Only paths ending in ".tsvelm" are accepted; the path and the answer are journaled and the
    // answer is returned as the open's result.
    const bool ours = path.view().ends_with(".tsvelm");
    Record("applicationOpenFile", {Journal::Text(path.view()), Journal::Bool(ours)});
    return ours;
}
void TestDelegate::delegateThing(NSObject*) { Record("delegateThing"); }
void TestDelegate::toolClicked(NSObject* object)
{
    // The argument is expected to be the notification carrying an NSNumber; with no notification
    // or no number the journal gets -1.
    auto* n = dynamic_cast<NSNotification*>(object);
    auto* number = n ? dynamic_cast<NSNumber*>(n->object()) : nullptr;
    Record("toolClicked", {Journal::Number(std::int64_t(number ? number->integerValue() : -1))});
}
bool TestDelegate::respondsToSelector(SEL s) const { return kActions.contains(s) || NSObject::respondsToSelector(s); }
bool TestDelegate::performSelector(SEL s, NSObject* sender) { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

const ActionTable<TestApplication> TestApplication::kActions{{"doThing:", &TestApplication::doThing}};
const OutletTable<TestApplication> TestApplication::kOutlets{
    {"controller", &TestApplication::setController},
    {"contextMenu", &TestApplication::setContextMenu},
};

bool TestApplication::init()
{
    if (!NSApplication::init()) return false;
    // The delegate is created here and held by m_delegate, as setDelegate is given only a raw
    // pointer.
    m_delegate = New<TestDelegate>();
    setDelegate(m_delegate.get());
    Record("init");
    return true;
}

TestApplication::~TestApplication()
{
    // The provider installed in finishLaunching captures this, so it is cleared before the
    // application goes away.
    appkit::SetNibExternalObjectProvider(nullptr);
    Record("dealloc");
}

void TestApplication::finishLaunching()
{
    Record("finishLaunching");
    NSBundle* bundle = NSBundle::mainBundle();
    // The main menu loads first: its outlets set m_controller, which the provider below hands out,
    // and m_mainNib keeps its objects alive. Each load's success is journaled.
    Record("loadNib", {"\"MainMenu\"", Journal::Bool(bundle->loadNibNamed("MainMenu", this, &m_mainNib))});
    // The context menu names the controller that the main menu made.
    appkit::SetNibExternalObjectProvider([this](std::string_view name) -> NSObject* {
        // Any other external name resolves to null.
        return name == "sharedController" ? m_controller : nullptr;
    });
    Record("loadNib", {"\"ContextMenu\"", Journal::Bool(bundle->loadNibNamed("ContextMenu", this, &m_contextNib))});
    // A nib that does not exist is loaded so that a false result is journaled; no object array is
    // asked for.
    Record("loadNib", {"\"Missing\"", Journal::Bool(bundle->loadNibNamed("Missing", this, nullptr))});
    NSApplication::finishLaunching();
}

void TestApplication::willTerminate()
{
    Record("willTerminate");
    NSApplication::willTerminate();
}

void TestApplication::sendEvent(NSEvent* event)
{
    // A tool-pick event is consumed here: its data1 travels as an NSNumber in a notification to
    // TestDelegate::toolClicked and never reaches NSApplication.
    if (event && event->type() == NSEventType::ApplicationDefined && event->subtype() == NSEventSubtype::PickTool) {
        NSNotificationCenter::defaultCenter()->postNotificationName("test.toolclicked", NSNumber::numberWithInteger(event->data1()).get());
        return;
    }
    NSApplication::sendEvent(event);
}

void TestApplication::keyDown(NSEvent* event)
{
    // Only plain letters are taken; anything else ends unhandled.
    if (event->modifierFlags() & NSEventModifierFlagControl) {
        NSApplication::keyDown(event);
        return;
    }
    // Journals the characters and the modifier names; the event counts as handled.
    Record("keyDown", {Journal::Text(event->characters().view()), Journal::Text(NSModifierNames(event->modifierFlags()))});
}

void TestApplication::rightMouseDown(NSEvent* event)
{
    // Only a right click whose data1 is 0 opens the menu, and only after the ContextMenu nib set
    // m_contextMenu; anything else goes to NSApplication.
    if (event->data1() != 0 || !m_contextMenu) {
        NSApplication::rightMouseDown(event);
        return;
    }
    Record("rightMouseDown", {Journal::Number(std::int64_t(event->data2())), Journal::Text(NSModifierNames(NSEvent::currentModifierFlags()))});
    // The result journaled next says whether an item was chosen from the menu.
    const bool chosen = m_contextMenu->popUpMenuPositioningItem(nullptr, NSEvent::mouseLocation(), nullptr);
    Record("menuClosed", {Journal::Bool(chosen)});
}

// Journals the sender's tag, or -1 when there is no sender.
void TestApplication::doThing(NSMenuItem* sender) { Record("doThing", {Journal::Number(std::int64_t(sender ? sender->tag() : -1))}); }

bool TestApplication::respondsToSelector(SEL s) const { return kActions.contains(s) || NSApplication::respondsToSelector(s); }
bool TestApplication::performSelector(SEL s, NSObject* sender) { return kActions.perform(*this, s, sender) || NSApplication::performSelector(s, sender); }
bool TestApplication::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    // Names in kOutlets go to the private setters; other names fall through to NSApplication.
    return kOutlets.connect(*this, name, value, mode) || NSApplication::connectOutlet(name, value, mode);
}

void RegisterTestClasses(objc::ClassRegistry& registry)
{
    // Only the application and controller classes are registered by name; TestDelegate is created
    // directly in init.
    registry.add<TestApplication>("TestApplication");
    registry.add<TestController>("TestController");
}

}  // namespace testapp
