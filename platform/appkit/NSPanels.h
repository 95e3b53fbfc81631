// Alerts and the open and save panels, answered by the modal responder.
#pragma once

#include <functional>
#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSURL;
class NSWindow;

class NSAlert : public NSObject {
public:
    const NSString& messageText() const { return m_messageText; }
    void setMessageText(NSString text) { m_messageText = std::move(text); }
    const NSString& informativeText() const { return m_informativeText; }
    void setInformativeText(NSString text) { m_informativeText = std::move(text); }
    void addButtonWithTitle(NSString title) { m_buttons.push_back(std::move(title)); }
    const std::vector<NSString>& buttons() const { return m_buttons; }

    // NSAlertFirstButtonReturn + the index of the button chosen.
    NSModalResponse runModal();
    void beginSheetModalForWindow(NSWindow* window, std::function<void(NSModalResponse)> completion);

private:
    // `sheetWindow` is the window a sheet is shown on; null for a modal run.
    NSModalResponse run(NSWindow* sheetWindow);

    NSString m_messageText;
    NSString m_informativeText;
    std::vector<NSString> m_buttons;
};

class NSSavePanel : public NSObject {
public:
    static Ref<NSSavePanel> savePanel();

    const std::vector<NSString>& allowedFileTypes() const { return m_types; }
    void setAllowedFileTypes(std::vector<NSString> types) { m_types = std::move(types); }
    bool showsTagField() const { return m_showsTagField; }
    void setShowsTagField(bool shows) { m_showsTagField = shows; }

    // NSModalResponseOK with URL() set, or NSModalResponseCancel.
    NSModalResponse runModal();
    // The completion runs later, on the main queue, holding the panel.
    void beginSheetModalForWindow(NSWindow* window, std::function<void(NSModalResponse)> completion);
    // The chosen file after OK; null otherwise.
    NSURL* URL() const { return m_urls.empty() ? nullptr : m_urls.front().get(); }
    const std::vector<Ref<NSURL>>& URLs() const { return m_urls; }

protected:
    friend struct objc::Alloc;
    NSSavePanel() = default;
    virtual bool isOpenPanel() const { return false; }
    virtual bool multiple() const { return false; }

private:
    // `sheetWindow` is the window a sheet is shown on; null for a modal run.
    NSModalResponse ask(NSWindow* sheetWindow);

    std::vector<NSString> m_types;
    bool m_showsTagField = true;
    std::vector<Ref<NSURL>> m_urls;
};

class NSOpenPanel : public NSSavePanel {
public:
    static Ref<NSOpenPanel> openPanel();

    bool canChooseFiles() const { return m_files; }
    void setCanChooseFiles(bool on) { m_files = on; }
    bool canChooseDirectories() const { return m_folders; }
    void setCanChooseDirectories(bool on) { m_folders = on; }
    bool allowsMultipleSelection() const { return m_multiple; }
    void setAllowsMultipleSelection(bool on) { m_multiple = on; }

protected:
    friend struct objc::Alloc;
    NSOpenPanel() = default;
    bool isOpenPanel() const override { return true; }
    bool multiple() const override { return m_multiple; }

private:
    bool m_files = true;
    bool m_folders = false;
    bool m_multiple = false;
};
