// A started application with a document view and a context menu controller, for the context menu's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/ContextMenuController.h"
#include "platform/appframework/Application.h"
#include "platform/appkit/MenuTracker.h"
#include "platform/appkit/NSEvent.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"
#include "tests/support/ResourcesFolder.h"
#include "tests/support/StartedApplication.h"

namespace ctxtest {

// One position of a shown menu, as the user would see it.
struct Row {
    std::string title;  // "-" for a separator
    std::string action;
    NSInteger tag = 0;
    const NSObject* target = nullptr;
    friend bool operator==(const Row&, const Row&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << "{" << r.title << ", " << r.action << ", " << r.tag << "}";
}

inline std::vector<Row> RowsOf(const NSMenu* menu)
{
    std::vector<Row> rows;
    if (!menu) return rows;
    for (const Ref<NSMenuItem>& item : menu->itemArray()) {
        if (item->isSeparatorItem()) rows.push_back({"-", "", item->tag(), nullptr});
        else rows.push_back({item->title().str(), std::string(item->action().name()), item->tag(), item->target()});
    }
    return rows;
}

// Records every menu popped up (a copy of its rows, and the menu itself,
// kept alive) and chooses an item when asked to.
class RecordingTracker : public appkit::MenuTracker {
public:
    NSMenuItem* track(NSMenu& menu, NSPoint location, NSView* view) override
    {
        menus.push_back(Ref<NSMenu>(&menu));
        rows.push_back(RowsOf(&menu));
        locations.push_back(location);
        views.push_back(view);
        if (during) during();
        if (!choose) return nullptr;
        return menu.itemWithAction(sel(choose));
    }
    std::vector<Ref<NSMenu>> menus;
    std::vector<std::vector<Row>> rows;
    std::vector<NSPoint> locations;
    std::vector<NSView*> views;
    const char* choose = nullptr;
    std::function<void()> during;
};

// The base application started as the main loop starts it, the shipped
// nibs, a recording menu tracker and an empty document (not yet shown).
// `controller` is the context menu controller here; the application's is appController().
class ContextMenuTest : public StartedApplicationTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        appkit::SetMenuTracker(&tracker);
        document = Kernel::MakeCounted<DocumentController>();
        engine().m_supportsAdvancedText = 0;
        controller = New<ContextMenuController>();
        ASSERT_TRUE(controller);
    }
    void TearDown() override
    {
        NSEvent::setCurrentEvent(nullptr);
        appkit::SetMenuTracker(nullptr);
        controller = nullptr;
        tracker.menus.clear();
        framework.reset();
        engine().m_supportsAdvancedText = 0;
        StopApplication();
        m_resources.reset();
    }

    AppController* appController() const { return StartedApplicationTest::controller; }
    static PersonaController& engine() { return *PersonaController::GetInstance(); }
    // Resources with the shipped nibs and an English string table holding
    // `strings`, made the main bundle; the controller is made again from them.
    void UseStrings(const std::string& strings)
    {
        m_resources.emplace();
        m_resources->CopyShipped("nibs/ContextMenu.json");
        m_resources->WriteStrings(strings);
        m_resources->Use();
        controller = New<ContextMenuController>();
    }

    // Shows the document in a window at (100, 200) and makes `tool` current.
    DocumentView* Show(Kernel::Counted<Tool> tool = nullptr)
    {
        Ref<Document> doc = appController()->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false);
        DocumentView* view = doc ? appController()->showDocument(doc) : nullptr;
        if (!view) return nullptr;
        appController()->getCurrentWindow()->setFrame(NSRect{{100, 200}, {640, 480}});
        view->setCurrentTool(&tool);
        return view;
    }
    // The app framework's application with that product code.
    void MakeFramework(int product)
    {
        framework.reset();
        framework = std::make_unique<Tessaron::Application>(Tessaron::Product(product), Tessaron::CloudServices::BuildKind(0),
                                                            Tessaron::UIParadigm(0));
    }

    // Sends a request of `kind` (with that additional data) while an event
    // with `modifiers` at `mouse` is dispatched; answers the journal lines.
    std::vector<std::string> Request(ContextMenuRequestKind kind, Kernel::Counted<ContextMenuAdditionalData> data = nullptr,
                                     NSUInteger modifiers = 0, NSPoint mouse = {})
    {
        Ref<NSEvent> event = NSEvent::rightMouseEvent(mouse, modifiers, kind, -1);
        NSEvent::setCurrentEvent(event.get());
        const std::size_t from = platform::Journal::Instance().Size();
        auto request = Kernel::MakeCounted<ContextMenuRequest>(kind, std::move(data));
        Ref<ContextMenuRequestObject> object = New<ContextMenuRequestObject>(request);
        controller->showContextMenu(object.get());
        NSEvent::setCurrentEvent(nullptr);
        return platform::Journal::Instance().LinesSince(from);
    }
    std::vector<Row> LastRows() const { return tracker.rows.empty() ? std::vector<Row>() : tracker.rows.back(); }

    RecordingTracker tracker;
    Ref<ContextMenuController> controller;
    std::unique_ptr<Tessaron::Application> framework;

private:
    std::optional<TestSupport::ResourcesFolder> m_resources;
};

}  // namespace ctxtest
