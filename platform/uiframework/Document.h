// A document of the UI framework, its view and its window, and the context-menu request object.
#pragma once

#include <optional>

#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/engine/ContextMenuRequest.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/engine/ToolID.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"
#include "platform/objc/Object.h"

class DocumentController;
class DocumentView;

class Document : public NSObject {
public:
    // `embedded` is kept as given. Fails (nil) without a document controller.
    bool initWithController(Kernel::Counted<const DocumentController> controller, bool embedded);

    const Kernel::Counted<const DocumentController>& controller() const { return m_controller; }
    bool isEmbedded() const { return m_embedded; }
    // A session holding the document; empty when the document has none.
    Kernel::Counted<DocumentControllerSession> safeDocumentController() const;

    // Remembers the view's current tool for revertToRememberTool, unless it
    // is an effect tool (a filter tool, numbers 400 and up) or there is none.
    void rememberCurrentToolIfNonEffectTool();
    std::optional<ToolID> rememberedTool() const { return m_remembered; }

    DocumentView* view() const { return m_view; }
    void setView(DocumentView* view) { m_view = view; }

protected:
    ~Document() override;

private:
    Kernel::Counted<const DocumentController> m_controller;
    bool m_embedded = false;
    std::optional<ToolID> m_remembered;
    DocumentView* m_view = nullptr;  // weak
};

// The ways a document view shows its document.
enum class DocumentViewMode { Single, Split, Mirror };

class DocumentView : public NSView {
public:
    bool initWithDocument(Document* document);

    Document* document() const { return m_document.get(); }

    // The current tool, maybe empty; the caller owns the handle it gets.
    Kernel::Counted<Tool> currentTool() const { return m_tool; }
    // Makes `*tool` current (null or an empty handle: no tool); the caller
    // keeps its handle. Journalled.
    void setCurrentTool(const Kernel::Counted<Tool>* tool);
    // Makes the document's tool with that number current; journalled as
    // missing when the document has none.
    void setSuitableToolByID(ToolID tool);
    // Makes the remembered tool current again (nothing when none is remembered).
    void revertToRememberTool();

    // Borrowed; null when the view has no document.
    DocumentController* unsafeDocumentController() const;
    Kernel::Counted<DocumentControllerSession> safeDocumentController() const;

    bool canEnqueueCommands() const;
    void setCanEnqueueCommands(bool can) { m_canEnqueueCommands = can; }
    bool isRecordingMacro() const;
    void stopPanTimer();

    bool isSingleViewMode() const { return m_mode == DocumentViewMode::Single; }
    bool isSplitViewMode() const { return m_mode == DocumentViewMode::Split; }
    bool isMirrorViewMode() const { return m_mode == DocumentViewMode::Mirror; }
    void setSingleViewMode();
    void setSplitViewMode(const Kernel::StringT<Kernel::TEncUtf8>& customDesc0, const Kernel::StringT<Kernel::TEncUtf8>& customDesc1);
    void setMirrorViewMode(const Kernel::StringT<Kernel::TEncUtf8>& customDesc0, const Kernel::StringT<Kernel::TEncUtf8>& customDesc1);

    // The text selection of the text being edited and the rectangle of its
    // first part, in window coordinates.
    NSRange selectedRange() const { return m_selectedRange; }
    void setSelectedRange(NSRange range, NSRect firstRectInWindow) { m_selectedRange = range; m_firstRect = firstRectInWindow; }
    // The selection's first rectangle on the screen (the caller asks for the
    // selected range); `actualRange`, when given, gets the selected range.
    NSRect firstRectForCharacterRange(NSRange range, NSRange* actualRange) const;

    // Keys go to the active persona's shortcuts, right clicks to its context menu.
    void keyDown(NSEvent* event) override;
    void rightMouseDown(NSEvent* event) override;

protected:
    ~DocumentView() override;

private:
    void record(const char* operation, std::vector<std::string> arguments) const;

    Ref<Document> m_document;
    Kernel::Counted<Tool> m_tool;
    bool m_canEnqueueCommands = true;
    DocumentViewMode m_mode = DocumentViewMode::Single;
    NSRange m_selectedRange;
    NSRect m_firstRect;
};

class DocumentWindow : public NSWindow {
public:
    bool initWithView(Ref<DocumentView> view);
    DocumentView* documentView() const;
    void showSetPreflightCommentPanel();
    void showExportCubePanel();
};

// What the framework hands the context-menu controller for a right click.
class ContextMenuRequestObject : public NSObject {
public:
    bool init(Kernel::Counted<ContextMenuRequest> request);
    // The engine's request; may be empty.
    Kernel::Counted<ContextMenuRequest> cNotification() const { return m_request; }

private:
    Kernel::Counted<ContextMenuRequest> m_request;
};
