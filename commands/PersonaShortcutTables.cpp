// Registration of the shortcut tables the UI framework makes by name.
#include "commands/PersonaShortcutTables.h"

#include "platform/objc/ClassRegistry.h"

void RegisterFrameworkShortcutTables(objc::ClassRegistry& registry)
{
    registry.add<RasterToolsKeyboardAcceleratorPopulator>("RasterToolsKeyboardAcceleratorPopulator");
    registry.add<DevelopToolsKeyboardAcceleratorPopulator>("DevelopToolsKeyboardAcceleratorPopulator");
    registry.add<LiquifyToolsKeyboardAcceleratorPopulator>("LiquifyToolsKeyboardAcceleratorPopulator");
}
