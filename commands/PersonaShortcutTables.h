// The seven personas' shortcut tables.
#pragma once

#include "commands/KeyboardAcceleratorPopulator.h"

namespace objc {
class ClassRegistry;
}

// Each persona's table is a populator whose `initialise` registers that
// persona's entries. No table defines entries yet: each starts empty.

// The drawing persona's shortcuts.
class VectorToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    VectorToolsKeyboardAcceleratorPopulator() = default;
};

// The pixel persona's shortcuts.
class PixelToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    PixelToolsKeyboardAcceleratorPopulator() = default;
};

// The export persona's shortcuts.
class ExportToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    ExportToolsKeyboardAcceleratorPopulator() = default;
};

// The technical persona's shortcuts.
class TechnicalToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    TechnicalToolsKeyboardAcceleratorPopulator() = default;
};

// The raster persona's shortcuts.
class RasterToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    RasterToolsKeyboardAcceleratorPopulator() = default;
};

// The develop persona's shortcuts.
class DevelopToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    DevelopToolsKeyboardAcceleratorPopulator() = default;
};

// The liquify persona's shortcuts.
class LiquifyToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
protected:
    friend struct objc::Alloc;
    LiquifyToolsKeyboardAcceleratorPopulator() = default;
};

// Registers the raster, develop and liquify tables, which the UI framework makes by name.
void RegisterFrameworkShortcutTables(objc::ClassRegistry& registry);
