// A started application with an optional document view, for the context menu's action and validation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ContextMenuController.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "tests/support/StartedApplication.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

namespace ctxactions {

// A tool whose delete query records what it was asked.
class RecordingTool : public Tool {
public:
    RecordingTool() : Tool(3) {}
    bool CanDelete(bool all) const override
    {
        canDeleteArguments.push_back(all);
        return Tool::CanDelete(all);
    }
    mutable std::vector<bool> canDeleteArguments;
};

// A swatches page that answers as told and records what it was asked.
class RecordingSwatches : public SwatchesPage {
public:
    bool canAddFromSelection(Kernel::Counted<Selection>& selection, bool fromFill, bool fromLine) override
    {
        asked.push_back(DescribeSelection(selection.Get()) + (fromFill ? " fill" : "") + (fromLine ? " line" : ""));
        return answer;
    }
    bool answer = true;
    std::vector<std::string> asked;
};

// A selection of the given nodes.
inline Kernel::Counted<Selection> SelectionOf(std::initializer_list<Kernel::Counted<Node>> nodes)
{
    auto selection = Kernel::MakeCounted<MutableSelection>();
    for (const Kernel::Counted<Node>& node : nodes) selection->AddSelectable(node->GetSelectable(), false);
    return Kernel::Counted<Selection>(selection.Get());
}

class World : public StartedApplicationTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        menu = New<ContextMenuController>();
        ASSERT_TRUE(menu);
        swatches = Ref<StudioPage>(StudioManager::GetInstance()->pageWithID(12));
    }
    void TearDown() override
    {
        StudioManager::GetInstance()->setPage(swatches);
        PersonaController::GetInstance()->m_preflightEnabled = 0;
        uiframework::testing::CurrentApplicationSettings().allowPictureFrames = true;
        appframework::testing::Reset();
        menu = nullptr;
        StopApplication();
    }

    // Opens a document with the standard tools in a new current view, its move tool current.
    DocumentView* Show()
    {
        DocumentView* view = ShowDocument();
        if (view) view->setSuitableToolByID(1);
        return view;
    }
    void UseTool(Kernel::Counted<Tool> tool)
    {
        ASSERT_NE(controller->getCurrentView(), nullptr);
        controller->getCurrentView()->setCurrentTool(&tool);
    }
    // Sends `action` to the controller as its menu would, and answers the journal lines it caused.
    std::vector<std::string> Perform(const char* action, NSObject* sender = nullptr)
    {
        const std::size_t start = platform::Journal::Instance().Size();
        EXPECT_TRUE(menu->performSelector(sel(action), sender)) << action;
        if (document) document->WaitUntilCommandQueueEmpty();
        return platform::Journal::Instance().LinesSince(start);
    }
    std::string Doc() const { return DescribeDocument(document.Get()); }

    Ref<ContextMenuController> menu;
    Ref<StudioPage> swatches;
};

}  // namespace ctxactions
