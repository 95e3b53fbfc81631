// The seven personas' shortcut tables.
#pragma once

#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/objc/ActionTable.h"

namespace objc {
class ClassRegistry;
}

// Each persona's table is a populator whose `initialise` registers that
// persona's entries in a fixed order (the order of cycling and listings).

// The drawing persona's shortcuts.
class VectorToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;

protected:
    friend struct objc::Alloc;
    VectorToolsKeyboardAcceleratorPopulator() = default;
};

// The pixel persona's shortcuts.
class PixelToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;

protected:
    friend struct objc::Alloc;
    PixelToolsKeyboardAcceleratorPopulator() = default;
};

// The export persona's shortcuts.
class ExportToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;

protected:
    friend struct objc::Alloc;
    ExportToolsKeyboardAcceleratorPopulator() = default;
};

// The technical persona's shortcuts.
class TechnicalToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;

protected:
    friend struct objc::Alloc;
    TechnicalToolsKeyboardAcceleratorPopulator() = default;
};

// The raster persona's shortcuts, with two actions of the table's own.
class RasterToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;

    // Key q: queues the toggle of editing the selection as a layer on the
    // current view's document; nothing without a view.
    void doEditSelectionAsLayer();
    // Key f: has the app framework toggle the frequency layer with the
    // current view's tool; nothing without a view.
    void toggleFrequencySep();

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    RasterToolsKeyboardAcceleratorPopulator() = default;

private:
    static const ActionTable<RasterToolsKeyboardAcceleratorPopulator> kActions;
};

// The develop persona's shortcuts. Its tool keys set a mode of the
// document's develop tool instead of choosing a tool.
class DevelopToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;
    // The last entry of exactly this key and mask decides: an action entry
    // goes to the base's dispatch; a tool entry sets its mode on the develop
    // tool (when there is one) and posts "ToolChanged" with 102. NO when no
    // entry matches.
    bool acceptKey(const NSString& key, NSUInteger modifierMask) override;
    // Comma: the current view goes from single to split, from split to
    // mirror, from anything else to single.
    void cycleSplitViewMode();

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    DevelopToolsKeyboardAcceleratorPopulator() = default;

private:
    static const ActionTable<DevelopToolsKeyboardAcceleratorPopulator> kActions;
};

// The liquify persona's shortcuts. Its tool keys set a mode of the
// document's liquify tool; three Command keys act on the liquify mask.
class LiquifyToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    void initialise() override;
    // As the develop table's, with the liquify tool and 92.
    bool acceptKey(const NSString& key, NSUInteger modifierMask) override;
    void cycleSplitViewMode();
    // Clear, fill and invert the liquify tool's mask; nothing without a
    // current view or a liquify tool.
    void doClearMask();
    void doFillMask();
    void doInvertMask();

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    LiquifyToolsKeyboardAcceleratorPopulator() = default;

private:
    static const ActionTable<LiquifyToolsKeyboardAcceleratorPopulator> kActions;
};

// Registers the raster, develop and liquify tables, which the UI framework makes by name.
void RegisterFrameworkShortcutTables(objc::ClassRegistry& registry);
