// Compile-time table: the UI framework's names with the signatures the application's code calls.
#include <type_traits>

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSPanels.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/MenuBarController.h"
#include "platform/uiframework/NSMakeString.h"
#include "platform/uiframework/Protocols.h"
#include "platform/uiframework/WorkspaceInfo.h"

#include <gtest/gtest.h>

namespace {

// Is puts the expected type first, so each assertion reads as "expected, then actual". Because
// std::is_same_v is exact, a difference in reference, const or pointer-ness fails the build just
// as a wholly different type would.
template <class Expected, class Actual>
constexpr bool Is = std::is_same_v<Expected, Actual>;
// Obj is declared but never defined. It is used only inside decltype, an unevaluated context, so
// it yields an lvalue of any type to call members on, even an abstract or non-constructible one.
// No object is built and no link-time definition is needed.
template <class T>
T& Obj();

using Str = Kernel::StringT<Kernel::TEncUtf8>;

// Application (base of the program's application class).
static_assert(std::is_base_of_v<NSApplication, Application>);
// Nothing inside decltype runs. Each line only checks that the member exists, accepts the given
// arguments and returns exactly the named type; behaviour is checked in the runtime tests.
static_assert(Is<Ref<AppController>, decltype(Obj<Application>().createAppController())>);
static_assert(Is<bool, decltype(Obj<Application>().supportVectoralExport())>);
static_assert(Is<bool, decltype(Obj<Application>().allowAdvancedOstraneFeatures())>);
static_assert(Is<bool, decltype(Obj<Application>().allowPictureFrames())>);
static_assert(Is<bool, decltype(Obj<Application>().supportsCapsLockToolCursors())>);
static_assert(Is<bool, decltype(Obj<Application>().prefersCollectedDuplicateNodes())>);
// build and compatibleVelmiraReleaseApp are called through the class name, so they must stay
// static; making either a non-static member breaks this table.
static_assert(Is<NSInteger, decltype(Application::build())>);
static_assert(Is<NSObject*, decltype(Application::compatibleVelmiraReleaseApp())>);
static_assert(Is<NSString, decltype(Obj<Application>().applicationName())>);
static_assert(Is<NSObject*, decltype(Obj<Application>().releaseApp())>);
static_assert(Is<bool, decltype(Obj<Application>().allowSVGCopyToClipboardByDefault())>);

// AppController (base of the program's controller).
static_assert(Is<AppController*, decltype(AppController::controller())>);
static_assert(Is<void, decltype(Obj<AppController>().initialise())>);
static_assert(Is<Ref<NSArray>, decltype(Obj<AppController>().createWorkspaces())>);
// The arguments are value-initialised temporaries that only select a signature. An empty counted
// controller and true stand for any controller and flag.
static_assert(Is<Ref<Document>, decltype(Obj<AppController>().createDocumentWithController(Kernel::Counted<const DocumentController>(), true))>);
static_assert(Is<void, decltype(Obj<AppController>().loadAllControllers())>);
static_assert(Is<void, decltype(Obj<AppController>().applicationDidFinishLaunching())>);
static_assert(Is<void, decltype(Obj<AppController>().shutDown())>);
// A default-constructed SEL is enough to show that isSelectorAllowed takes a selector by value or
// const reference.
static_assert(Is<bool, decltype(Obj<AppController>().isSelectorAllowed(SEL()))>);
static_assert(Is<Ref<NSColor>, decltype(Obj<AppController>().welcomeScreenBackground())>);
static_assert(Is<Ref<NSURL>, decltype(Obj<AppController>().welcomeScreenCheckURL())>);
// The view, document, window and document-controller getters must return raw pointers, while
// getCurrentTool must return an owning Kernel::Counted handle. Swapping either form fails here.
static_assert(Is<DocumentView*, decltype(Obj<AppController>().getCurrentView())>);
static_assert(Is<Document*, decltype(Obj<AppController>().getCurrentDocument())>);
static_assert(Is<DocumentWindow*, decltype(Obj<AppController>().getCurrentWindow())>);
static_assert(Is<Kernel::Counted<Tool>, decltype(Obj<AppController>().getCurrentTool())>);
static_assert(Is<DocumentController*, decltype(Obj<AppController>().getCurrentUnsafeDocumentController())>);
static_assert(Is<WorkspaceInfo*, decltype(Obj<AppController>().currentWorkspace())>);
static_assert(Is<void, decltype(Obj<AppController>().setupWorkspaceByUID(std::uint32_t()))>);
static_assert(Is<bool, decltype(Obj<AppController>().supportsWorkspace(std::uint32_t()))>);
static_assert(Is<bool, decltype(Obj<AppController>().isMainWindowVisible())>);

// The document view, the document and its window.
static_assert(std::is_base_of_v<NSView, DocumentView> && std::is_base_of_v<NSWindow, DocumentWindow>);
static_assert(Is<Kernel::Counted<Tool>, decltype(Obj<DocumentView>().currentTool())>);
static_assert(Is<DocumentController*, decltype(Obj<DocumentView>().unsafeDocumentController())>);
static_assert(Is<Kernel::Counted<DocumentControllerSession>, decltype(Obj<DocumentView>().safeDocumentController())>);
// setCurrentTool takes a pointer to a counted tool, not the handle itself. The null pointer is
// cast to that exact type so the call resolves only against that parameter.
static_assert(Is<void, decltype(Obj<DocumentView>().setCurrentTool(static_cast<Kernel::Counted<Tool>*>(nullptr)))>);
static_assert(Is<bool, decltype(Obj<DocumentView>().canEnqueueCommands())>);
static_assert(Is<bool, decltype(Obj<DocumentView>().isRecordingMacro())>);
static_assert(Is<void, decltype(Obj<DocumentView>().stopPanTimer())>);
static_assert(Is<NSWindow*, decltype(Obj<DocumentView>().window())>);
static_assert(Is<NSRange, decltype(Obj<DocumentView>().selectedRange())>);
// The second parameter must accept nullptr, so it is a pointer out-parameter and callers may pass
// null when they do not need the actual range.
static_assert(Is<NSRect, decltype(Obj<DocumentView>().firstRectForCharacterRange(NSRange(), nullptr))>);
static_assert(Is<void, decltype(Obj<DocumentView>().showDefinitionForAttributedString(NSString(), NSPoint()))>);
static_assert(Is<void, decltype(Obj<DocumentView>().setSuitableToolByID(ToolID()))>);
static_assert(Is<void, decltype(Obj<DocumentView>().revertToRememberTool())>);
static_assert(Is<Document*, decltype(Obj<DocumentView>().document())>);
static_assert(Is<bool, decltype(Obj<DocumentView>().isSingleViewMode())>);
static_assert(Is<bool, decltype(Obj<DocumentView>().isSplitViewMode())>);
static_assert(Is<void, decltype(Obj<DocumentView>().setSingleViewMode())>);
static_assert(Is<void, decltype(Obj<DocumentView>().setSplitViewMode(Str(), Str()))>);
static_assert(Is<void, decltype(Obj<DocumentView>().setMirrorViewMode(Str(), Str()))>);
// Taking the member's address pins the whole signature, including parameter types, which a
// decltype call would not. A call could still compile through implicit conversions. Adding an
// overload of initWithController would also make the address ambiguous and fail this line.
static_assert(Is<bool (Document::*)(Kernel::Counted<const DocumentController>, bool), decltype(&Document::initWithController)>);
static_assert(Is<Kernel::Counted<DocumentControllerSession>, decltype(Obj<Document>().safeDocumentController())>);
static_assert(Is<void, decltype(Obj<Document>().rememberCurrentToolIfNonEffectTool())>);
// These two panel openers are members of DocumentWindow, not of the view, so callers reach them
// through the window.
static_assert(Is<void, decltype(Obj<DocumentWindow>().showSetPreflightCommentPanel())>);
static_assert(Is<void, decltype(Obj<DocumentWindow>().showExportCubePanel())>);
static_assert(Is<NSRect, decltype(Obj<DocumentWindow>().convertRectFromScreen(NSRect()))>);
static_assert(Is<Kernel::Counted<ContextMenuRequest>, decltype(Obj<ContextMenuRequestObject>().cNotification())>);

// Workspaces.
static_assert(Is<bool (WorkspaceInfo::*)(std::uint32_t, const Str&, const Str&, ToolID), decltype(&WorkspaceInfo::initWithID)>);
// Two checks are joined with && inside one static_assert. The message on failure does not say
// which of startup or shutdown changed.
static_assert(Is<void, decltype(Obj<WorkspaceInfo>().startup())> && Is<void, decltype(Obj<WorkspaceInfo>().shutdown())>);
static_assert(Is<void, decltype(Obj<WorkspaceInfo>().resetMenusAndKeys())>);
static_assert(Is<bool, decltype(Obj<WorkspaceInfo>().canShutdown())>);
static_assert(Is<std::uint32_t, decltype(Obj<WorkspaceInfo>().tessaronUID())>);
// These controller getters return plain NSObject pointers, so callers must cast or send selectors
// to reach anything more specific.
static_assert(Is<NSObject*, decltype(Obj<WorkspaceInfo>().studioController())>);
static_assert(Is<NSObject*, decltype(Obj<WorkspaceInfo>().keyboardAcceleratorController())>);
static_assert(Is<NSObject*, decltype(Obj<WorkspaceInfo>().contextMenuController())>);
static_assert(Is<NSString, decltype(Obj<WorkspaceInfo>().localisedName())>);
static_assert(Is<bool, decltype(Obj<WorkspaceInfo>().supportsCreateArtboards(true))>);
static_assert(Is<bool, decltype(Obj<WorkspaceInfo>().supportGridPlanes(true))>);
static_assert(Is<bool, decltype(Obj<WorkspaceInfo>().allowRasterSelectionInLayersPage())>);
// A qualified name of a data member inside decltype gives its declared type without needing an
// object. These fields must stay publicly reachable and keep these exact types.
static_assert(Is<NSInteger, decltype(WorkspaceInfo::_preferredBrushType)>);
static_assert(Is<bool, decltype(WorkspaceInfo::_viewIsRaster)> && Is<bool, decltype(WorkspaceInfo::_supportsDeformGroupLayer)>);

// Menu-bar base, command objects and managers.
static_assert(std::is_base_of_v<NSMenuItemValidation, MenuBarController>);
// GetInstance is static and returns a raw pointer, so callers never own the manager.
static_assert(Is<CommandControllerManager*, decltype(CommandControllerManager::GetInstance())>);
static_assert(Is<TableCommands*, decltype(Obj<CommandControllerManager>().tableCommands())>);
static_assert(Is<VectorCommands*, decltype(Obj<CommandControllerManager>().vectorCommands())>);
static_assert(Is<SpellingCommands*, decltype(Obj<CommandControllerManager>().spellingCommands())>);
static_assert(Is<ViewCommands*, decltype(Obj<CommandControllerManager>().viewCommands())>);
static_assert(Is<StudioCommands*, decltype(Obj<CommandControllerManager>().studioCommands())>);
// toggleSelectorViaPageID hands back a selector rather than performing anything; callers send it
// themselves.
static_assert(Is<SEL, decltype(Obj<StudioCommands>().toggleSelectorViaPageID(NSUInteger()))>);
static_assert(Is<void, decltype(Obj<SpellingCommands>().changeWord(NSString(), false))>);
static_assert(Is<AppPanelManager*, decltype(AppPanelManager::standardPanelManager())>);
static_assert(Is<void, decltype(Obj<AppPanelManager>().showTableExtender(true))>);
static_assert(Is<void, decltype(Obj<AppPanelManager>().showLiveMaskPanel())>);
static_assert(Is<StudioManager*, decltype(StudioManager::GetInstance())>);
static_assert(Is<StudioPage*, decltype(Obj<StudioManager>().pageWithID(NSUInteger()))>);
// Obj yields an lvalue Counted<Selection>, so the first parameter may be taken by value or by
// reference, const or not.
static_assert(Is<void, decltype(Obj<SwatchesPage>().addFromSelection(Obj<Kernel::Counted<Selection>>(), true, false))>);
static_assert(Is<bool, decltype(Obj<SwatchesPage>().canAddFromSelection(Obj<Kernel::Counted<Selection>>(), true, false))>);
static_assert(Is<void, decltype(Obj<SwatchesPage>().addSelectionToGlobalWithFill(true, true))>);
static_assert(Is<StylesManager*, decltype(StylesManager::defaultManager())>);

// Shortcut entries and protocols.
static_assert(Is<NSUInteger, decltype(Obj<KeyEquivalentData>().associatedToolID())>);
static_assert(Is<NSUInteger, decltype(Obj<KeyEquivalentData>().modifierMask())>);
static_assert(Is<std::uint32_t, decltype(Obj<KeyEquivalentData>().categoryUID())>);
// isEqualToKey must take a pointer, since nullptr has to convert to its parameter.
static_assert(Is<bool, decltype(Obj<KeyEquivalentData>().isEqualToKey(nullptr))>);
static_assert(Is<bool, decltype(Obj<ToolsKeyboardAcceleratorDelegate>().acceptKey(NSString(), NSUInteger()))>);
static_assert(Is<bool, decltype(Obj<ToolsKeyboardAcceleratorDelegate>().deactivateKeyCodeForAction(SEL(), nullptr))>);
// showContextMenu likewise takes a pointer argument that accepts nullptr.
static_assert(Is<void, decltype(Obj<ContextMenuDelegate>().showContextMenu(nullptr))>);
static_assert(Is<Ref<NSArray>, decltype(Obj<StudioDelegate>().populateEastForBook(NSUInteger()))>);
static_assert(Is<NSUInteger, decltype(Obj<StudioDelegate>().autoCollapseOrderForPageID(NSUInteger()))>);
static_assert(Is<bool, decltype(Obj<StudioDelegate>().isWestShelfDockable())>);

// Dialogs and helpers.
static_assert(Is<NSInteger, decltype(OrvelleRunAlertPanel("t", "f", "Dismiss", nullptr, nullptr, {NSString("m")}))>);
// NSMakeString must accept a Kernel::LocalisedString and return NSString by value.
static_assert(Is<NSString, decltype(NSMakeString(Kernel::LocalisedString()))>);
static_assert(Is<void, decltype(NSOpenPanelHelper::setPersonaAllowedFileTypes(nullptr, true))>);
// The parameter must accept a default-constructed Kernel::CountedCFRef, which is an empty
// reference.
static_assert(Is<NSString, decltype(LanguageCodeNames::convertFromStoryLanguageCode(Kernel::CountedCFRef()))>);
static_assert(Is<bool, decltype(NSEventUI::isCommandKeyDown())>);
static_assert(Is<NSWindow*, decltype(Obj<AnchorCreateWindowController>().window())>);
static_assert(Is<NSInteger, decltype(Obj<RunInputSheetHelper>().run())>);

}  // namespace

// The table above is the test; this confirms the program holding it was built and runs.
TEST(UIFrameworkNames, TableCompiles)
{
    // The static_asserts are checked when this file compiles, so a successful build is the real
    // result. This runtime case only gives the binary something to run, converting a plain
    // Kernel::String through NSMakeString.
    EXPECT_EQ(NSMakeString(Kernel::String("x")), "x");
}
