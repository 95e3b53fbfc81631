// A unit's stored renders: the main render, an optional post-redo render, snapshot renders.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Forward.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/String.h"

class RegressionBaseline : public virtual Kernel::Countable {
public:
    using Renders = std::vector<Kernel::Counted<RegressionRender>>;

    RegressionBaseline(bool perfectClipping, Kernel::Counted<RegressionRender> render,
                       Kernel::Counted<RegressionRender> postRedoRender, Renders snapshots);
    ~RegressionBaseline() override;

    // Renders `document`: its main render, each wanted snapshot (in order), the
    // perfect-clipping setting of PersonaController, and with `withPostRedo`
    // also the render after undoing and redoing its whole history, which runs
    // on `document`. Null for a null document.
    static Kernel::Counted<RegressionBaseline> Create(const Kernel::Counted<DocumentController>& document,
                                                      bool withPostRedo);
    // Whether the harness compares renders of `snapshot` (null: no).
    static bool WantSnapshotForRegression(const Kernel::Counted<DocumentSnapshot>& snapshot);

    bool GetPerfectClipping() const { return m_perfectClipping; }
    const Kernel::Counted<RegressionRender>& GetRender() const { return m_render; }
    // Null when the baseline has none.
    const Kernel::Counted<RegressionRender>& GetPostRedoRender() const { return m_postRedoRender; }
    const Renders& GetSnapshots() const { return m_snapshots; }

    // A spread holds at most this many bytes of samples: the reader refuses
    // more, and a baseline holding a larger spread is never written.
    static constexpr std::uint64_t kMaxSpreadSampleBytes = std::uint64_t(1) << 31;
    // Why `width` x `height` pixels of `format` cannot be kept in a baseline
    // file (sizes in range); fine for a format that is stored as absent.
    static Kernel::Result<void> CheckSpreadSize(std::uint32_t format, std::int32_t width, std::int32_t height);
    // CheckSpreadSize for every spread of every render.
    Kernel::Result<void> CheckSpreadSizes() const;

    // The baseline file's bytes (docs/unit-documents.md, "Baseline files").
    std::vector<std::uint8_t> Serialise() const;
    // The reason when the bytes are not a whole, intact baseline.
    static Kernel::Result<Kernel::Counted<RegressionBaseline>> Deserialise(std::span<const std::uint8_t> bytes);

private:
    bool m_perfectClipping;
    Kernel::Counted<RegressionRender> m_render;
    Kernel::Counted<RegressionRender> m_postRedoRender;
    Renders m_snapshots;
};
