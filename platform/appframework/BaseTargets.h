// The app framework's target functions: queries and queued work on the current tool or a document.
#pragma once

#include <functional>

#include "platform/engine/AdjustmentParams.h"
#include "platform/engine/Selection.h"
#include "platform/engine/Story.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/DataSource.h"
#include "platform/kernel/String.h"

class DocumentController;
class Node;
class TextFlow;
class Tool;

// Each function journals its call (library "Tessaron", function
// "<Target>::<name>", the arguments: handles as "tool#N" / "document#N" or
// "empty", records by their fields). Queries answer false for an empty
// handle, else the framework's answer for the document or tool. Queued work
// is not waited for; every handle passed is the caller's. A completion is
// copied and called once, later, from a worker thread of the framework.
namespace Tessaron {

#define X(cls, name, result, parameters, arguments) namespace cls { result name parameters; }
#include "platform/appframework/BaseTargetList.h"
#undef X

// Waits until every completion handed to the framework's workers has been
// called; answers whether any was still outstanding. The main loop asks this
// so that what a completion queues for the main thread is not lost.
bool WaitForCompletions();

namespace CommonBaseTarget {
// A node holding the data source's content, ready to be placed in `document`;
// empty when the source is empty or holds no bytes.
Kernel::Counted<Node> CreateNodeForEmbed(Kernel::Counted<const DocumentController> document, Kernel::Counted<Kernel::DataSource> source);
}  // namespace CommonBaseTarget

namespace TextBaseTarget {
// The text field selected in the tool's text. Always writes `onField`; fills
// the three handles only when the tool is a text tool with a selected field.
void GetSelectedFieldGlyph(Kernel::Counted<Tool> tool, Kernel::NonCounted<const Story::FormattableFieldGlyph>& glyph,
                           Kernel::JailCounted<TextFlow>& flow, Kernel::Counted<const Story::Language>& language,
                           bool& onField);
}  // namespace TextBaseTarget

}  // namespace Tessaron
