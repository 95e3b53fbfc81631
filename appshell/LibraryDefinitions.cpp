// The one definition of each variable the libraries declare, and their once-only initialisation.
#include "appshell/LibraryDefinitions.h"

#include "platform/appframework/PersonaCodes.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/Trace.h"

// Fixed data and copies of the engine's tag constants: constant-initialised,
// so they hold their values before any code runs.
namespace Tessaron {

namespace TechnicalPersona {
extern const std::uint32_t Id = PersonaCodes::kTechnical;
extern const char* const ShortName = "Tech";
}  // namespace TechnicalPersona

namespace Interprocess::Communicators::OutputOptions {
bool Trace = false;
bool Debug = false;
bool Verbose = false;
}  // namespace Interprocess::Communicators::OutputOptions

namespace CloudServices::Content::Bindings {
std::uint32_t RasterBrushReference::PropColTagID = CommonPropertyCollections::tagCollectionRasterBrushesUID;
std::uint32_t VectorBrushReference::PropColTagID = CommonPropertyCollections::tagCollectionVectorBrushesUID;
std::uint32_t AssetReference::PropColTagID = CommonPropertyCollections::tagCollectionAssetsUID;
std::uint32_t ObjectStyleReference::PropColTagID = CommonPropertyCollections::tagCollectionObjectStylesUID;
std::uint32_t FillReference::PropColTagID = CommonPropertyCollections::tagCollectionFillsUID;
std::uint32_t MacroReference::PropColTagID = CommonPropertyCollections::tagCollectionMacrosUID;
std::uint32_t LutReference::PropColTagID = CommonPropertyCollections::tagCollectionAdjustmentsUID;
}  // namespace CloudServices::Content::Bindings

}  // namespace Tessaron

namespace meta::Value::SerialisationPolicies {
FlagSet Pretty;
FlagSet Simple;
FlagSet Exiftool;
}  // namespace meta::Value::SerialisationPolicies

namespace appshell {

namespace {

namespace Options = Tessaron::Interprocess::Communicators::OutputOptions;

// Presence alone counts: an empty value or "0" switches the option on too.
bool Present(const char* variable) { return Kernel::GetEnv(variable) != nullptr; }

FlagSet Build(const PolicyFlags& flags)
{
    FlagSet set(flags.start);
    if (flags.count == 3) return set.setOn(flags.on[0], flags.on[1], flags.on[2]);
    return set.setOn(flags.on[0], flags.on[1], flags.on[2], flags.on[3], flags.on[4], flags.on[5]);
}

}  // namespace

// Each guard is a function-local static: thread-safe, and left unmarked when
// its initialiser throws.
void InitIpcTraceOption()
{
    static const bool done = (Options::Trace = Present(kIpcTraceVariable), true);
    (void)done;
}

void InitIpcDebugOption()
{
    static const bool done = (Options::Debug = Present(kIpcDebugVariable), true);
    (void)done;
}

void InitIpcVerboseOption()
{
    static const bool done = (Options::Verbose = Present(kIpcVerboseVariable), true);
    (void)done;
}

void SerialisationPolicyInits()
{
    static const bool done = [] {
        namespace Policies = meta::Value::SerialisationPolicies;
        Policies::Pretty = Build(kPrettyFlags);
        Policies::Simple = Build(kSimpleFlags);
        Policies::Exiftool = Build(kExiftoolFlags);
        return true;
    }();
    (void)done;
}

void InitLibraryDefinitions()
{
    InitIpcTraceOption();
    InitIpcDebugOption();
    InitIpcVerboseOption();
    SerialisationPolicyInits();
}

}  // namespace appshell
