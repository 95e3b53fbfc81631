// Documents, their views and windows, and context-menu request objects.
#include "platform/uiframework/Document.h"

#include "platform/appkit/NSEvent.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/Application.h"

using platform::Journal;

namespace {

// Tool IDs are compared numerically, so any tool whose ID is below GaussianBlur's counts as a
// non-effect tool.
constexpr ToolID kFirstEffectTool = ToolNumber::GaussianBlur;

}  // namespace

bool Document::initWithController(Kernel::Counted<const DocumentController> controller, bool embedded)
{
    // The base init runs first and the controller is checked before any member is set. A failure
    // therefore leaves the document with no controller.
    if (!NSObject::init() || !controller) return false;
    m_controller = std::move(controller);
    m_embedded = embedded;
    return true;
}

Document::~Document() = default;

Kernel::Counted<DocumentControllerSession> Document::safeDocumentController() const
{
    if (!m_controller) return {};
    // The stored handle is const, but the session takes a mutable controller, hence the cast. Each
    // call makes a new session.
    auto* controller = const_cast<DocumentController*>(m_controller.Get());
    return Kernel::MakeCounted<DocumentControllerSession>(Kernel::Counted<DocumentController>(controller));
}

void Document::rememberCurrentToolIfNonEffectTool()
{
    Kernel::Counted<Tool> tool = m_view ? m_view->currentTool() : Kernel::Counted<Tool>();
    // With no view, an empty tool, or an effect tool, the remembered tool stays as it was; it is
    // not cleared.
    if (tool && tool->GetToolID() < kFirstEffectTool) m_remembered = tool->GetToolID();
}

bool DocumentView::initWithDocument(Document* document)
{
    if (!NSView::init() || !document) return false;
    // The view owns the document, while the document keeps only a raw back pointer. A second view
    // initialised with the same document replaces the first in that pointer.
    m_document = Ref<Document>(document);
    document->setView(this);
    return true;
}

DocumentView::~DocumentView()
{
    // The link is cleared only while it still names this view, so a later view that took over the
    // document keeps its link.
    if (m_document && m_document->view() == this) m_document->setView(nullptr);
}

void DocumentView::record(const char* operation, std::vector<std::string> arguments) const
{
    // Entries are named "DocumentView." plus the operation, for example
    // "DocumentView.setCurrentTool".
    Journal::Instance().Add("UIFramework", std::string("DocumentView.") + operation, std::move(arguments));
}

void DocumentView::setCurrentTool(const Kernel::Counted<Tool>* tool)
{
    // The handle is copied, so the caller's handle stays valid. A null pointer leaves the view
    // with no tool, and the journal then describes a null tool.
    m_tool = tool ? *tool : Kernel::Counted<Tool>();
    record("setCurrentTool", {DescribeTool(m_tool.Get())});
}

void DocumentView::setSuitableToolByID(ToolID id)
{
    DocumentController* document = unsafeDocumentController();
    Kernel::Counted<Tool> tool = document ? document->GetToolByID(id) : Kernel::Counted<Tool>();
    // Without a document controller or a matching tool, the current tool is left unchanged and
    // only the missing ID is journalled.
    if (!tool) {
        record("toolMissing", {Journal::Number(std::uint64_t(id))});
        return;
    }
    setCurrentTool(&tool);
}

void DocumentView::revertToRememberTool()
{
    if (!m_document) return;
    // The remembered ID goes through setSuitableToolByID, so a remembered tool the document no
    // longer offers is journalled as missing.
    if (std::optional<ToolID> remembered = m_document->rememberedTool()) setSuitableToolByID(*remembered);
}

DocumentController* DocumentView::unsafeDocumentController() const
{
    // The const is cast away because the document holds its controller as const. The pointer is
    // not counted, so it is only valid while the document keeps the controller.
    return m_document ? const_cast<DocumentController*>(m_document->controller().Get()) : nullptr;
}

Kernel::Counted<DocumentControllerSession> DocumentView::safeDocumentController() const
{
    return m_document ? m_document->safeDocumentController() : Kernel::Counted<DocumentControllerSession>();
}

bool DocumentView::canEnqueueCommands() const
{
    // The flag defaults to true, so a view with a document controller can enqueue commands until
    // setCanEnqueueCommands(false) is called.
    return m_canEnqueueCommands && unsafeDocumentController() != nullptr;
}

bool DocumentView::isRecordingMacro() const
{
    DocumentController* document = unsafeDocumentController();
    return document && document->IsRecordingMacro();
}

void DocumentView::stopPanTimer() { record("stopPanTimer", {}); }

void DocumentView::setSingleViewMode()
{
    m_mode = DocumentViewMode::Single;
    record("setSingleViewMode", {});
}

void DocumentView::setSplitViewMode(const Kernel::StringT<Kernel::TEncUtf8>& customDesc0,
                                    const Kernel::StringT<Kernel::TEncUtf8>& customDesc1)
{
    m_mode = DocumentViewMode::Split;
    // The two descriptions are only journalled, not stored. Only the mode changes state.
    record("setSplitViewMode", {Journal::Text(customDesc0.view()), Journal::Text(customDesc1.view())});
}

void DocumentView::setMirrorViewMode(const Kernel::StringT<Kernel::TEncUtf8>& customDesc0,
                                     const Kernel::StringT<Kernel::TEncUtf8>& customDesc1)
{
    m_mode = DocumentViewMode::Mirror;
    record("setMirrorViewMode", {Journal::Text(customDesc0.view()), Journal::Text(customDesc1.view())});
}

NSRect DocumentView::firstRectForCharacterRange(NSRange, NSRange* actualRange) const
{
    // The requested range is ignored. The stored selection and rectangle are answered for any
    // range.
    if (actualRange) *actualRange = m_selectedRange;
    const NSWindow* w = window();
    // Outside a window, the stored rectangle is returned in window coordinates, unconverted.
    return w ? w->convertRectToScreen(m_firstRect) : m_firstRect;
}

void DocumentView::keyDown(NSEvent* event)
{
    Application* app = Application::shared();
    // The platform's handling runs only when the application object is not an Application or the
    // routing declines the key.
    if (!(app && app->routeKey(event))) NSView::keyDown(event);
}

void DocumentView::rightMouseDown(NSEvent* event)
{
    Application* app = Application::shared();
    if (!(app && app->routeRightClick(event))) NSView::rightMouseDown(event);
}

bool DocumentWindow::initWithView(Ref<DocumentView> view)
{
    if (!NSWindow::init() || !view) return false;
    // The raw pointer is taken before the move, because setContentView takes over the reference.
    DocumentView* shown = view.get();
    setContentView(std::move(view));
    makeFirstResponder(shown);
    return true;
}

DocumentView* DocumentWindow::documentView() const
{
    // This answers null once the content view has been replaced by a view of another kind.
    return dynamic_cast<DocumentView*>(contentView());
}

void DocumentWindow::showSetPreflightCommentPanel()
{
    Journal::Instance().Add("UIFramework", "DocumentWindow.showSetPreflightCommentPanel", {Journal::Handle("window", this)});
}

void DocumentWindow::showExportCubePanel()
{
    Journal::Instance().Add("UIFramework", "DocumentWindow.showExportCubePanel", {Journal::Handle("window", this)});
}

bool ContextMenuRequestObject::init(Kernel::Counted<ContextMenuRequest> request)
{
    // The request is stored before the base init runs, and an empty request is accepted.
    m_request = std::move(request);
    return NSObject::init();
}
