// A persona's workspace: its ID, name, menu, default tool, hooks and capability answers.
#pragma once

#include <cstdint>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/engine/ToolID.h"
#include "platform/kernel/String.h"
#include "platform/objc/Object.h"

// The base of every workspace. The base answers of the capability queries are
// the opposite of what the personas answer where they override them, so an
// override is always visible; the hooks journal (library "UIFramework").
class WorkspaceInfo : public NSObject {
public:
    // Keeps its own copies of the name and the menu nib's name. Fails (nil)
    // for the persona ID 0 or an empty name.
    bool initWithID(std::uint32_t personaID, const Kernel::StringT<Kernel::TEncUtf8>& name,
                    const Kernel::StringT<Kernel::TEncUtf8>& menu, ToolID tool);

    // Sent when the workspace becomes active and when it stops being active.
    virtual void startup();
    virtual void shutdown();
    // Sent when the user resets menus and keys; subclasses call the base first.
    virtual void resetMenusAndKeys();
    virtual bool canShutdown() { return true; }

    std::uint32_t tessaronUID() const { return m_personaID; }
    const Kernel::String& name() const { return m_name; }
    const Kernel::String& menuName() const { return m_menu; }
    ToolID defaultTool() const { return m_tool; }

    // The objects the framework asks the workspace for; nil in the base.
    virtual NSObject* studioController() { return nullptr; }
    virtual NSObject* keyboardAcceleratorController() { return nullptr; }
    virtual NSObject* contextMenuController() { return nullptr; }
    // The name shown to the user; the base shows the workspace's own name.
    virtual NSString localisedName() { return NSString(m_name); }

    // Capability queries; the argument is ignored.
    virtual bool supportsCreateArtboards(bool) { return false; }
    virtual bool allowTextRuler(bool) { return true; }
    virtual bool allowTextFramePanel(bool) { return true; }
    virtual bool canCreatePathText(bool) { return false; }
    virtual bool allowTableText(bool) { return true; }
    virtual bool supportGridPlanes(bool) { return false; }
    virtual bool allowContextChooser() { return false; }
    virtual bool supportsTextureOnStroke() { return false; }
    virtual bool allowRasterSelectionInLayersPage() { return false; }

    NSInteger _preferredBrushType = 0;
    bool _drawColourContextAsLine = false;
    bool _isPersistant = false;
    bool _supportsDeformGroupLayer = false;
    bool _displayExport = false;
    bool _viewIsRaster = false;

protected:
    ~WorkspaceInfo() override;
    void record(const char* hook) const;

private:
    std::uint32_t m_personaID = 0;
    Kernel::String m_name;
    Kernel::String m_menu;
    ToolID m_tool = 0;
};

// "'vect'" for a persona ID (printable characters), else its number.
std::string PersonaIDText(std::uint32_t personaID);
