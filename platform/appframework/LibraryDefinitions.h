// Variables the libraries declare and the program defines, once per process, and the flag set type of the policies.
#pragma once

#include <cstdint>

// A set of flags 0 to 8 held as the bits of one word (flag i in bit i).
class FlagSet {
public:
    constexpr FlagSet() = default;
    constexpr explicit FlagSet(std::uint64_t word) : m_word(word & kAllFlags) {}

    // Sets each flag in turn; an index outside 0 to 8 is a programming
    // error: the process reports it and stops.
    FlagSet& setOn(int a, int b, int c);
    FlagSet& setOn(int a, int b, int c, int d, int e, int f);

    bool isOn(int flag) const { return flag >= 0 && flag < kFlags && (m_word >> flag & 1u) != 0; }
    std::uint64_t word() const { return m_word; }
    friend bool operator==(const FlagSet&, const FlagSet&) = default;

    static constexpr int kFlags = 9;
    static constexpr std::uint64_t kAllFlags = (std::uint64_t(1) << kFlags) - 1;

private:
    void set(int flag);
    std::uint64_t m_word = 0;
};

namespace meta::Value::SerialisationPolicies {
extern FlagSet Pretty;
extern FlagSet Simple;
extern FlagSet Exiftool;
}  // namespace meta::Value::SerialisationPolicies

namespace Tessaron {

namespace TechnicalPersona {
extern const std::uint32_t Id;
extern const char* const ShortName;
}  // namespace TechnicalPersona

namespace Interprocess::Communicators::OutputOptions {
extern bool Trace;
extern bool Debug;
extern bool Verbose;
}  // namespace Interprocess::Communicators::OutputOptions

namespace CloudServices::Content::Bindings {
struct RasterBrushReference { static std::uint32_t PropColTagID; };
struct VectorBrushReference { static std::uint32_t PropColTagID; };
struct AssetReference { static std::uint32_t PropColTagID; };
struct ObjectStyleReference { static std::uint32_t PropColTagID; };
struct FillReference { static std::uint32_t PropColTagID; };
struct MacroReference { static std::uint32_t PropColTagID; };
struct LutReference { static std::uint32_t PropColTagID; };
}  // namespace CloudServices::Content::Bindings

}  // namespace Tessaron
