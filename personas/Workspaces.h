// The drawing, pixel, export and technical personas' workspaces: identity, collaborators and capability answers.
#pragma once

#include <cstdint>

#include "commands/ContextMenuController.h"
#include "commands/PersonaShortcutTables.h"
#include "personas/StudioLayouts.h"
#include "platform/uiframework/WorkspaceInfo.h"

// What the four workspaces share: the studio layout and the context menu,
// made at every start and dropped at every stop, and the shortcut table, made
// when the workspace is initialised and again whenever menus and keys are
// reset. Each field owns its object; a new one releases the old.
template <class Studio, class Keys>
class PersonaWorkspace : public WorkspaceInfo {
public:
    void startup() override
    {
        m_studioController = New<Studio>();
        m_contextMenuController = New<ContextMenuController>();
    }
    void shutdown() override
    {
        m_studioController = nullptr;
        m_contextMenuController = nullptr;
    }
    void resetMenusAndKeys() override
    {
        WorkspaceInfo::resetMenusAndKeys();
        m_keyboardAcceleratorController = New<Keys>();
    }

    NSObject* studioController() override { return m_studioController.get(); }
    NSObject* keyboardAcceleratorController() override { return m_keyboardAcceleratorController.get(); }
    NSObject* contextMenuController() override { return m_contextMenuController.get(); }

protected:
    PersonaWorkspace() = default;
    ~PersonaWorkspace() override { PersonaWorkspace::shutdown(); }

    // The base's initialiser with the identity; the two texts are made for the call only.
    bool initIdentity(std::uint32_t personaID, const char* name, const char* menu, ToolID tool)
    {
        const Kernel::String nameText(name);
        const Kernel::String menuText(menu);
        return initWithID(personaID, nameText, menuText, tool);
    }
    void makeKeyboardAccelerators() { m_keyboardAcceleratorController = New<Keys>(); }

private:
    Ref<Studio> m_studioController;
    Ref<Keys> m_keyboardAcceleratorController;
    Ref<ContextMenuController> m_contextMenuController;
};

// The drawing and technical personas' answers on artboards, text and grid planes.
template <class Studio, class Keys>
class DrawingWorkspace : public PersonaWorkspace<Studio, Keys> {
public:
    bool supportsCreateArtboards(bool) override { return true; }
    bool allowTextRuler(bool) override { return false; }
    bool allowTextFramePanel(bool) override { return false; }
    bool canCreatePathText(bool) override { return true; }
    bool allowTableText(bool) override { return false; }
    bool supportGridPlanes(bool) override { return true; }

protected:
    DrawingWorkspace() = default;
};

class VectorWorkspace : public DrawingWorkspace<StudioVector, VectorToolsKeyboardAcceleratorPopulator> {
public:
    bool init();
    NSString localisedName() override;
    bool allowContextChooser() override { return true; }
    bool supportsTextureOnStroke() override { return true; }

protected:
    friend struct objc::Alloc;
    VectorWorkspace() = default;
};

class PixelWorkspace : public PersonaWorkspace<StudioVector, PixelToolsKeyboardAcceleratorPopulator> {
public:
    bool init();
    NSString localisedName() override;

    bool allowContextChooser() override { return true; }
    bool supportsTextureOnStroke() override { return true; }
    bool allowRasterSelectionInLayersPage() override { return true; }

protected:
    friend struct objc::Alloc;
    PixelWorkspace() = default;
};

class ExportWorkspace : public PersonaWorkspace<StudioExport, ExportToolsKeyboardAcceleratorPopulator> {
public:
    // The menu follows whether the product exports vectors; so does whether the view is raster.
    bool init();
    // Also queues the export set-up command for the current view's document.
    void startup() override;
    NSString localisedName() override;

protected:
    friend struct objc::Alloc;
    ExportWorkspace() = default;
};

// Made by the UI framework from its class name.
class TechnicalWorkspace : public DrawingWorkspace<StudioTechnical, TechnicalToolsKeyboardAcceleratorPopulator> {
public:
    bool init();
    NSString localisedName() override;

protected:
    friend struct objc::Alloc;
    TechnicalWorkspace() = default;
};
