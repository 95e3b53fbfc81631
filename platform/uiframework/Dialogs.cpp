// Dialog helpers, the alert panel, language names and the event and notification additions.
#include "platform/uiframework/Dialogs.h"

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSPanels.h"
#include "platform/kernel/Dispatch.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

namespace {
// Read only by ModalWindowController::init. While it is true, every such init fails after
// NSObject::init has already succeeded.
bool g_modalWindowControllerInitFails = false;
}  // namespace

namespace uiframework::testing {
// The test hook that sets the flag above. It affects every ModalWindowController subclass
// initialised after the call, until it is called again with false.
void SetModalWindowControllerInitFails(bool fails) { g_modalWindowControllerInitFails = fails; }
}  // namespace uiframework::testing

// Stores the arguments without checking them, so an empty message or an empty handler is accepted.
// The window pointer is kept without ownership.
bool RunInputSheetHelper::initWithMessage(NSString message, NSString description, NSWindow* window, NSString defaultText,
                                          Handler handler)
{
    if (!NSObject::init()) return false;
    m_message = std::move(message);
    m_description = std::move(description);
    m_window = window;
    m_default = std::move(defaultText);
    m_handler = std::move(handler);
    return true;
}

NSInteger RunInputSheetHelper::run()
{
    appkit::ModalRequest request;
    request.kind = appkit::ModalRequest::Kind::Sheet;
    request.title = m_message;
    request.message = m_description;
    request.source = this;
    request.window = m_window;
    // RunModal gets the "RunInputSheetHelper.run" label with a sheet request built from the stored
    // values; the headless modal responder answers it.
    appkit::ModalAnswer answer = appkit::RunModal("RunInputSheetHelper.run", request);
    // The first answered path wins. If the responder gives no paths, the default is passed: with
    // defaultText "Untitled", the handler gets "Untitled" plus the response.
    const NSString entered = answer.paths.empty() ? m_default : answer.paths.front();
    if (m_handler) m_handler(entered, answer.response);
    return answer.response;
}

// init is an ordinary member call made after construction, so windowTitle() reaches the subclass's
// override, for example "Create Anchor". The window is only made once the base init and the test
// flag have both passed.
bool ModalWindowController::init()
{
    if (!NSObject::init() || g_modalWindowControllerInitFails) return false;
    m_window = New<NSWindow>();
    if (!m_window) return false;
    m_window->setTitle(windowTitle());
    return true;
}

void NSOpenPanelHelper::setPersonaAllowedFileTypes(NSOpenPanel* panel, bool withPlugins)
{
    if (!panel) return;
    std::vector<NSString> types;
    // The extension is added only when the application object is an Application and its extension
    // is non-empty. With the base answer "", the list is png, jpg, jpeg, tif, tiff, plus 8bf when
    // withPlugins is set.
    if (Application* app = Application::shared())
        if (NSString own = app->documentExtension(); !own.empty()) types.push_back(own);
    for (const char* type : {"png", "jpg", "jpeg", "tif", "tiff"}) types.emplace_back(type);
    if (withPlugins) types.emplace_back("8bf");
    panel->setAllowedFileTypes(std::move(types));
}

NSInteger OrvelleRunAlertPanel(const NSString& title, const NSString& format, const NSString& defaultButton,
                               NSStringOrNil alternateButton, NSStringOrNil otherButton,
                               std::initializer_list<NSString> arguments)
{
    Ref<NSAlert> alert = New<NSAlert>();
    alert->setMessageText(title);
    alert->setInformativeText(NSString::stringWithFormat(format, arguments));
    alert->addButtonWithTitle(defaultButton);
    // Buttons are added in call order and nil ones are skipped. With a nil alternate, the other
    // button becomes the second button added.
    if (!alternateButton.isNil()) alert->addButtonWithTitle(alternateButton.text());
    if (!otherButton.isNil()) alert->addButtonWithTitle(otherButton.text());
    return alert->runModal();
}

NSString LanguageCodeNames::convertFromStoryLanguageCode(const Kernel::CountedCFRef& code)
{
    std::string name(code.view());
    // Every '-' becomes '_' and all other characters are kept, so "zh-Hant-TW" gives "zh_Hant_TW"
    // and an empty code gives "".
    for (char& c : name)
        if (c == '-') c = '_';
    return NSString(std::move(name));
}

namespace NSEventUI {
bool isCommandKeyDown()
{
    // This is a mask test, so Command combined with Shift or Option still answers true.
    return (NSEvent::currentModifierFlags() & NSEventModifierFlagCommand) != 0;
}
}  // namespace NSEventUI

void postNotificationOnMainThread(NSNotificationCenter* center, Ref<NSNotification> notification)
{
    // A null centre or notification is dropped without posting.
    if (!center || !notification) return;
    if (objc::IsMainThread()) {
        center->postNotification(notification.get());
        return;
    }
    // The counted reference keeps the centre alive until the queued block runs. The posting then
    // happens later, so this call returns before any observer runs.
    Ref<NSNotificationCenter> holdCenter(center);
    Kernel::Dispatch::DispatchOnMainThread([holdCenter, notification] { holdCenter->postNotification(notification.get()); });
}
