// Forward declarations of the document engine's types.
#pragma once

// These declarations let headers name engine types, for example in pointers, references or Counted
// handles, without including their definitions.
class PersonaController;
class DomainController;
class DocumentControllerArchive;
class DocumentController;
class DocumentHistory;
class DocumentSnapshot;
class Macro;
class DocumentCommand;
class LoadDocumentCommand;
class SaveDocumentAsCommand;
class SetHistoryIndexCommand;
class ReplayMacroCommand;
class DeduplicateTilestoreCommand;
class FillRectCommand;
class SetPixelCommand;
class CommandCoverage;
class CommonPropertyCollections;
class MigrationPlatformData;
class LoadDocumentOptions;
class RegressionRender;
class RegressionBaseline;
class RegressionMetadata;
class RegressionFileStoreItem;
class RegressionBaselineFileStoreItem;
class RegressionMetadataFileStoreItem;

namespace Engine {
// These Engine declarations must stay inside namespace Engine. A declaration outside it would name
// a separate, never-defined type.
struct Rgba8;
struct DrawOperation;
struct SpreadInfo;
struct SnapshotInfo;
struct DebugOptions;
struct DocumentContent;
}  // namespace Engine

namespace RasterTools {
// AffineTool and FlattenCommand are declared inside their own namespaces for the same reason.
class AffineTool;
}

namespace Commands {
class FlattenCommand;
}
