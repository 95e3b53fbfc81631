// The geometry library: curves and spline profiles.
#pragma once

#include <vector>

#include "platform/kernel/Counted.h"

namespace Geometry {

struct PointDbl {
    double x = 0, y = 0;
};

// A curve in document coordinates.
class CurveDbl : public virtual Kernel::Countable {
public:
    std::vector<PointDbl> m_points;
    bool m_closed = false;
};

// The profile of a spline: its control values from 0 to 1.
class SplineProfile : public virtual Kernel::Countable {
public:
    std::vector<PointDbl> m_controls;
};

class Spline {
public:
    // The shared default profile `kind` (0: the identity line from (0,0) to
    // (1,1)); one object per kind, shared by every caller.
    static Kernel::Counted<SplineProfile> GetDefaultProfile(int kind);
};

}  // namespace Geometry
