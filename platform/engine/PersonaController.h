// The engine's singleton: start-up and shut-down, open documents, the command worker, settings.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/EngineUIFace.h"
#include "platform/engine/Forward.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/Services.h"
#include "platform/kernel/String.h"

class CommandQueueCounter;

// Data carried over from an earlier installation; none exists here.
class MigrationPlatformData : public virtual Kernel::Countable {};

// Selects which property collections the studio panels edit.
class CommonPropertyCollections {
public:
    static void SetActiveTarget(int linkTarget);
    static int GetActiveTarget();

    // Tags of the collections that content bindings refer to (four-character codes).
    static constexpr std::uint32_t tagCollectionRasterBrushesUID = 0x72627275;  // 'rbru'
    static constexpr std::uint32_t tagCollectionVectorBrushesUID = 0x76627275;  // 'vbru'
    static constexpr std::uint32_t tagCollectionAssetsUID = 0x61737374;         // 'asst'
    static constexpr std::uint32_t tagCollectionObjectStylesUID = 0x6F737479;   // 'osty'
    static constexpr std::uint32_t tagCollectionFillsUID = 0x66696C6C;          // 'fill'
    static constexpr std::uint32_t tagCollectionMacrosUID = 0x6D616372;         // 'macr'
    static constexpr std::uint32_t tagCollectionAdjustmentsUID = 0x61646A73;    // 'adjs'
};

class PersonaController : public PersonaControllerUIFace {
public:
    using NotificationSink = Kernel::UnsharedPropertyCollectionManager::NotificationSink;
    using SchedulingSink = std::function<void(Kernel::Counted<Kernel::Schedulable>, Kernel::Schedulable::Action, int, int)>;

    static constexpr std::int32_t kDefaultStackLimit = 1024;

    // Never null.
    static PersonaController* GetInstance();

    // Starts the engine. Of the values only the name, memory size, folders and
    // processor count have a meaning here; all are kept for inspection.
    void InitPersona(const Kernel::String& name, int memoryMegabytes, int arg3, const Kernel::String& dataFolder1,
                     const Kernel::String& dataFolder2, const Kernel::String& dataFolder3,
                     const Kernel::String& dataFolder4, const Kernel::String& resourcesFolder, int arg9, int cpuCount,
                     double arg11, bool arg12, bool arg13, bool arg14, bool arg15, bool arg16, bool arg17, bool arg18,
                     bool arg19, bool arg20, bool hardware, Kernel::Counted<Kernel::LockFileCreator> lockFiles,
                     Kernel::Counted<const MigrationPlatformData> migration, bool arg24, bool arg25, bool arg26,
                     bool arg27);
    // Runs what is still queued, joins the worker, releases every document
    // (also those kept by a debug hold) and the property collection manager.
    void ShutdownPersona();
    bool IsInitialised() const;

    NotificationSink GetNotificationSink();
    void SetPropertyCollectionManager(Kernel::Counted<Kernel::UnsharedPropertyCollectionManager> manager);
    void LoadFontsAndPropertyCollections();
    void InitialiseDefaultAssistantOptions(bool defaults);
    void SetSchedulingSink(SchedulingSink sink);

    // Open documents. Loading registers a document; removing drops the engine's
    // reference (a debug hold keeps a second one until shut-down).
    void AddDocumentController(const Kernel::Counted<DocumentController>& document);
    void RemoveDocumentController(Kernel::Counted<DocumentController> document);
    std::size_t GetDocumentCount() const;

    // The number of history entries DocumentHistory::EnforceStackLimit keeps.
    void SetStackLimit(std::int32_t limit);
    std::int32_t GetStackLimit() const;

    bool GetLoadRAWLinear() const { return m_loadRAWLinear; }
    // The rendering intent and black-point compensation of screen previews.
    std::int32_t GetScreenIntent() const { return m_screenIntent; }
    bool GetScreenBlackPointCompensation() const { return m_screenBlackPointCompensation; }

    // Queues `command` for `document` on the worker (started on first use).
    void EnqueueForDocument(Kernel::Counted<DocumentController> document, Kernel::Counted<DocumentCommand> command,
                            Kernel::Counted<CommandQueueCounter> counter);
    // True on the worker thread.
    bool IsWorkerThread() const;
    // Waits until every queued command has run; answers whether any was
    // queued or running. On the worker itself it answers false at once.
    bool WaitUntilIdle();

    struct Startup {
        Kernel::String name;
        int memoryMegabytes = 0;
        std::vector<Kernel::String> dataFolders;
        Kernel::String resourcesFolder;
        int cpuCount = 0;
        bool hardware = false;
    };
    const Startup& GetStartup() const { return m_startup; }

    // Settings read and written directly as bytes.
    std::uint8_t m_perfectClipping = 0;  // render clipping at full precision

private:
    PersonaController() = default;
    ~PersonaController();
    PersonaController(const PersonaController&) = delete;
    PersonaController& operator=(const PersonaController&) = delete;

    struct QueuedCommand {
        Kernel::Counted<DocumentController> document;
        Kernel::Counted<DocumentCommand> command;
        Kernel::Counted<CommandQueueCounter> counter;
    };
    void WorkerLoop();
    void StopWorker();

    mutable std::mutex m_lock;  // documents, settings
    Startup m_startup;
    bool m_initialised = false;
    std::vector<Kernel::Counted<DocumentController>> m_documents;
    std::vector<Kernel::Counted<DocumentController>> m_heldDocuments;
    Kernel::Counted<Kernel::UnsharedPropertyCollectionManager> m_propertyManager;
    SchedulingSink m_schedulingSink;
    std::int32_t m_stackLimit = kDefaultStackLimit;
    bool m_loadRAWLinear = false;
    std::int32_t m_screenIntent = 0;  // perceptual
    bool m_screenBlackPointCompensation = true;

    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::condition_variable m_idleSignal;
    std::deque<QueuedCommand> m_queue;
    bool m_running = false;  // the worker is running a command
    std::thread m_worker;
    std::atomic<std::thread::id> m_workerId{};
    bool m_stopping = false;
};
