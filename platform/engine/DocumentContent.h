// What a document is made of: format, profile, spreads, drawing operations, history, macro, snapshots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kernel/String.h"

namespace Engine {

// A drawing colour as the unit format writes it; each pixel format maps it by
// the rule of ColourMapping.h.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// One drawing step. Drawing replaces the pixels it covers (no blending), so
// the result never depends on rounding of a blend and is the same in every build.
struct DrawOperation {
    enum class Kind : std::uint8_t { FillRect, SetPixel };
    Kind kind = Kind::FillRect;
    std::uint32_t spread = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 1, height = 1;  // 1 x 1 for SetPixel
    Rgba8 colour;
    friend bool operator==(const DrawOperation&, const DrawOperation&) = default;
};

struct SpreadInfo {
    std::int32_t width = 0, height = 0;
    Rgba8 background;
    friend bool operator==(const SpreadInfo&, const SpreadInfo&) = default;
};

// A named state of the document: the base plus the first `depth` history entries.
struct SnapshotInfo {
    Kernel::String description;
    std::int32_t depth = 0;
    bool wanted = true;
    friend bool operator==(const SnapshotInfo&, const SnapshotInfo&) = default;
};

// The debug operations of the unit format (docs/unit-documents.md).
struct DebugOptions {
    std::vector<Kernel::String> assertOn;  // command names that raise an assertion when they run
    std::vector<Kernel::String> crashOn;   // command names that end the process with SIGSEGV
    bool drift = false;                    // a redo re-applies entries with red raised by 1
    bool holdReference = false;            // the engine keeps a second reference until shut-down
    std::uint32_t leakTiles = 0;           // tile buffers kept alive until the process ends, per load
    friend bool operator==(const DebugOptions&, const DebugOptions&) = default;
};

struct DocumentContent {
    static constexpr std::uint32_t kMaxSpreads = 256;
    static constexpr std::int32_t kMaxSide = 65536;
    static constexpr std::int64_t kMaxSpreadPixels = std::int64_t(1) << 28;
    static constexpr std::size_t kMaxOperations = 1000000;
    static constexpr std::uint32_t kMaxLeakTiles = 4096;

    std::uint32_t format = 0;
    Kernel::String profile;
    std::vector<SpreadInfo> spreads;
    std::vector<DrawOperation> base;
    std::vector<DrawOperation> history;
    std::int32_t undoPosition = 0;  // entries of `history` applied, 0 to history.size()
    std::vector<DrawOperation> macro;
    std::vector<SnapshotInfo> snapshots;
    DebugOptions debug;

    friend bool operator==(const DocumentContent&, const DocumentContent&) = default;

    // Calls `f` with each operation that makes the current state: the base,
    // then the applied history.
    template <class F>
    void ForEachCurrentOperation(F&& f) const
    {
        for (const DrawOperation& op : base) f(op);
        for (std::size_t i = 0; i < AppliedCount(); ++i) f(history[i]);
    }
    // How many history entries are applied: the undo position within the history.
    std::size_t AppliedCount() const
    {
        return std::size_t(std::clamp<std::int64_t>(undoPosition, 0, std::int64_t(history.size())));
    }
    // The state of snapshot `depth` as a document of its own: base plus the first
    // `depth` entries, with no history, macro, snapshots or debug operations.
    DocumentContent StateAtDepth(std::int32_t depth) const;
    // Moves the oldest applied entries into the base, and drops entries that are
    // not applied, until at most `limit` entries remain. The render is unchanged.
    void EnforceStackLimit(std::int32_t limit);
    // Removes every base operation that an identical later base operation paints
    // again; the render is unchanged. Answers how many were removed.
    std::size_t DeduplicateBase();
    // True when `operation` names an existing spread.
    bool IsValidOperation(const DrawOperation& operation) const;
};

// The profile a document of `format` has when its text names none.
const char* DefaultProfileName(std::uint32_t format);

}  // namespace Engine
