// The framework's dialog helpers, alert panel, language names and its additions to the platform's events and notifications.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSString.h"
#include "platform/appkit/NSWindow.h"
#include "platform/kernel/CountedCFRef.h"
#include "platform/objc/Object.h"

class NSNotification;
class NSNotificationCenter;
class NSOpenPanel;

// Asks the user for a line of text in a sheet; the handler gets the text and
// the response (1 for OK). Headless, a sheet is answered by the modal
// responder: its first path, when it gives one, stands for the typed text,
// otherwise the default text is kept.
class RunInputSheetHelper : public NSObject {
public:
    using Handler = std::function<void(const NSString& entered, NSInteger result)>;
    bool initWithMessage(NSString message, NSString description, NSWindow* window, NSString defaultText, Handler handler);
    // Runs the sheet and calls the handler once; answers the response.
    NSInteger run();

private:
    NSString m_message, m_description, m_default;
    NSWindow* m_window = nullptr;  // weak
    Handler m_handler;
};

// Window controllers of the framework's modal dialogs: each owns its window.
class ModalWindowController : public NSObject {
public:
    bool init();
    NSWindow* window() const { return m_window.get(); }

protected:
    virtual const char* windowTitle() const = 0;

private:
    Ref<NSWindow> m_window;
};

class NewPatternWindowController : public ModalWindowController {
protected:
    const char* windowTitle() const override { return "New Pattern Layer"; }
};

class AnchorCreateWindowController : public ModalWindowController {
protected:
    const char* windowTitle() const override { return "Create Anchor"; }
};

class NSOpenPanelHelper {
public:
    // Limits `panel` to the file types the current persona opens (the
    // application's document extension and the image types), with the
    // plug-in types when asked.
    static void setPersonaAllowedFileTypes(NSOpenPanel* panel, bool withPlugins);
};

// A platform string or nil, where a caller may pass either.
class NSStringOrNil {
public:
    NSStringOrNil(std::nullptr_t) {}
    NSStringOrNil(const char* text) : m_text(text), m_isNil(text == nullptr) {}
    NSStringOrNil(NSString text) : m_text(std::move(text)), m_isNil(false) {}
    bool isNil() const { return m_isNil; }
    const NSString& text() const { return m_text; }

private:
    NSString m_text;
    bool m_isNil = true;
};

// Runs a modal alert: `format` filled with the arguments ("%@" in turn), the
// default button and, when not nil, the alternate and other buttons. Answers
// 1000 for the default button, 1001 and 1002 for the others.
NSInteger OrvelleRunAlertPanel(const NSString& title, const NSString& format, const NSString& defaultButton,
                               NSStringOrNil alternateButton, NSStringOrNil otherButton,
                               std::initializer_list<NSString> arguments = {});

class LanguageCodeNames {
public:
    // The spell checker's name of a story language ("en-GB" -> "en_GB"); "" for none.
    static NSString convertFromStoryLanguageCode(const Kernel::CountedCFRef& code);
};

// What the framework adds to the platform's event class.
namespace NSEventUI {
// Whether Command is held in the event being dispatched.
bool isCommandKeyDown();
}  // namespace NSEventUI

// What the framework adds to the notification centre: posts on the main
// thread, at once when called there, else through the main queue.
void postNotificationOnMainThread(NSNotificationCenter* center, Ref<NSNotification> notification);
