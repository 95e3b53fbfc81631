// The engine's tool list: numbers, names and classes, and the standard tool set a document gets from it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/AffineTool.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"

namespace {

// One entry of the tool list as the VELMIRA_TOOLS macro gives it: the number, the class name
// turned into text by the preprocessor, and the description text.
struct ListedTool {
    ToolID number;
    std::string className;
    std::string text;
};

const std::vector<ListedTool>& Listed()
{
    // The list is built once, on the first call, in the order of the macro list.
    static const std::vector<ListedTool> tools{
#define VELMIRA_LISTED_TOOL(name, number, cls, text) {ToolNumber::name, #cls, text},
        VELMIRA_TOOLS(VELMIRA_LISTED_TOOL)
#undef VELMIRA_LISTED_TOOL
    };
    return tools;
}

TEST(ToolList, NumbersAscendAndNamesAndOwnClassesAreUnique)
{
    std::set<std::string> texts, classes;
    ToolID previous = 0;
    for (const ListedTool& tool : Listed()) {
        SCOPED_TRACE(tool.text);
        // The first entry has nothing before it, so ascent is checked from the second entry on,
        // and a first number of 0 is allowed.
        if (&tool != &Listed().front()) {
            EXPECT_GT(tool.number, previous);
        }
        previous = tool.number;
        EXPECT_TRUE(texts.insert(tool.text).second);
        // Any number of entries can use the shared class Tool, so only classes other than Tool
        // must be unique.
        if (tool.className != "Tool") {
            EXPECT_TRUE(classes.insert(tool.className).second);
        }
        EXPECT_TRUE(IsListedTool(tool.number));
        EXPECT_EQ(GetToolIDDescription(tool.number), tool.text);
    }
    // Numbers that are absent from the list must not be reported as listed.
    for (ToolID unlisted : {ToolID(6), ToolID(475), ToolID(9999)}) EXPECT_FALSE(IsListedTool(unlisted));
}

// A default-made tool of the class carries the class's listed number.
template <class ToolClass>
void ExpectDefaultNumber(ToolID number)
{
    // Only classes that can be made without arguments are checked, and the base Tool is skipped.
    // For every other class the check compiles to nothing.
    if constexpr (std::is_default_constructible_v<ToolClass> && !std::is_same_v<ToolClass, Tool>) {
        EXPECT_EQ(Kernel::MakeCounted<ToolClass>()->GetToolID(), number);
    }
}

TEST(ToolList, AStandardDocumentHasEachListedToolOfItsExactClass)
{
    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
    AddStandardTools(*document);
    // The document gets one tool per list entry, with no extras.
    EXPECT_EQ(document->m_tools.size(), Listed().size());
// The dynamic type names are compared, so a tool whose class merely derives from the listed one
// fails the check.
#define VELMIRA_CHECK_TOOL(id, number, cls, text)                                              \
    {                                                                                          \
        SCOPED_TRACE(text);                                                                    \
        const Kernel::Counted<Tool> tool = document->GetToolByID(ToolNumber::id);              \
        ASSERT_TRUE(tool);                                                                     \
        EXPECT_EQ(std::string(typeid(*tool.Get()).name()), std::string(typeid(cls).name()));  \
        ExpectDefaultNumber<cls>(ToolNumber::id);                                              \
    }
    VELMIRA_TOOLS(VELMIRA_CHECK_TOOL)
#undef VELMIRA_CHECK_TOOL
}

}  // namespace
