// The ratio approximation and the scaling factor table of the Ruvex drives.
#include "families/units_scaling/ratio_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the search for a whole-number pair z/m that best matches a ratio, the signed deviation in
// percent that the search returns, the unsigned relative error, and the table that turns a unit
// kind, a position unit and a velocity unit into position and velocity factors. Each test runs its
// rows through the function and compares exactly unless a row gives a tolerance.
struct RatioCase {
    double Numerator;
    double Denominator;
    int Z;
    int M;
    double Deviation;
    double Tolerance;  // 0: exact
};

TEST(ApproximateRatioTest, BestPairAndSignedDeviation) {
    const double pi = 3.14159265358979323846;
    // Both terms stay within 1..65535. 196608/1 is capped at 65535/1, a deviation of (65535 -
    // 196608) / 196608 × 100 ≈ -66.667 percent. 1e-5 cannot go below 1/65535 ≈ 1.526e-5, which is
    // about +52.59 percent. The sign tells whether the pair lies above or below the ratio.
    const RatioCase cases[] = {
        {1, 2, 1, 2, 0.0, 0.0},
        {1, 3, 1, 3, 0.0, 0.0},
        {6, 4, 3, 2, 0.0, 0.0},
        {196608, 1, 65535, 1, -66.66717529296875, 0.0},
        {1e-5, 1, 1, 65535, 52.59, 0.005},
        {pi, 1, 65298, 20785, -5.06e-6, 0.005e-6},
        {65535.5, 1, 65535, 1, (65535 - 65535.5) / 65535.5 * 100, 0.0},
        {65535, 1, 65535, 1, 0.0, 0.0},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Numerator << " / " << c.Denominator);
        // z and m start at -1, so a call that leaves them unset fails the comparison.
        int z = -1;
        int m = -1;
        const double deviation = ApproximateRatio(c.Numerator, c.Denominator, &z, &m);
        EXPECT_EQ(z, c.Z);
        EXPECT_EQ(m, c.M);
        if (c.Tolerance == 0.0) {
            EXPECT_EQ(deviation, c.Deviation);
        } else {
            EXPECT_NEAR(deviation, c.Deviation, c.Tolerance);
        }
    }
}

TEST(ApproximateRatioTest, RelativeErrorIsTheMagnitude) {
    // The error is |approx - exact| / exact × 100, so both 1.5 and 2.5 against 2 give 25.
    EXPECT_EQ(RelativeErrorPercent(1.5, 2.0), 25.0);
    EXPECT_EQ(RelativeErrorPercent(2.5, 2.0), 25.0);
    EXPECT_EQ(RelativeErrorPercent(2.0, 2.0), 0.0);
    int z = 0;
    int m = 0;
    // The relative error equals the magnitude of the deviation that the search returns for the
    // same pair.
    EXPECT_EQ(std::fabs(ApproximateRatio(196608, 1, &z, &m)), RelativeErrorPercent(65535.0, 196608.0));
}

struct FactorCase {
    int Kind;
    int Position;
    int Velocity;
    ScalingSelectionError Error;
    double F711;
    double F712;
};

TEST(ScalingFactorsTest, RowsByUnitKindAndTheirErrors) {
    // One z and m serve every row, so rows of the same kind differ only by the unit divisor. Kind
    // 1 with position 2 gives 3/7, and with position 1 it gives 3/7000.
    const double z = 3;
    const double m = 7;
    const FactorCase cases[] = {
        {0, 0, 0, ScalingSelectionError::None, 0.001, 1e-6},
        {0, 6, 6, ScalingSelectionError::None, 1.0922666666666667, 0.0010922666666666667},
        {1, 2, 6, ScalingSelectionError::None, z / m, 0.0010922666666666667},
        {1, 1, 2, ScalingSelectionError::None, z / (m * 1000), z / (m * 1000)},
        {2, 1, 2, ScalingSelectionError::None, z / (m * 1e6), z / (m * 1e6)},
        {3, 4, 4, ScalingSelectionError::None, z * 180 / (m * 3141.592653589793), z * 180 / (m * 3141592.653589793)},
        {3, 6, 5, ScalingSelectionError::None, z * 360 / (m * 60000), z * 360 / (m * 1e6)},
        {4, 4, 7, ScalingSelectionError::None, z * 10800 / (m * 3141.592653589793), z / (m * 1e6)},
        {4, 5, 6, ScalingSelectionError::None, z * 21600 / (m * 1000), z * 360 / (m * 1e6)},
        // 819 out of range first, then 823, then 824.
        {5, 9, 9, ScalingSelectionError::UnitKind, 0, 0},
        {-1, 0, 0, ScalingSelectionError::UnitKind, 0, 0},
        {1, 3, 9, ScalingSelectionError::PositionUnit, 0, 0},
        {1, 1, 3, ScalingSelectionError::VelocityUnit, 0, 0},
        {0, 1, 0, ScalingSelectionError::PositionUnit, 0, 0},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << "/" << c.Position << "/" << c.Velocity);
        const ScalingFactorResult result = ScalingFactorsFor(c.Kind, c.Position, c.Velocity, z, m);
        EXPECT_EQ(result.Error, c.Error);
        // Factors are compared only on success; on an error their values are not checked.
        if (c.Error != ScalingSelectionError::None) continue;
        EXPECT_EQ(result.Factors.Position, c.F711);
        EXPECT_EQ(result.Factors.Velocity, c.F712);
    }
    // The error enum keeps fixed numbers 116 to 118, in the order position, velocity, kind.
    EXPECT_EQ(static_cast<int>(ScalingSelectionError::PositionUnit), 116);
    EXPECT_EQ(static_cast<int>(ScalingSelectionError::VelocityUnit), 117);
    EXPECT_EQ(static_cast<int>(ScalingSelectionError::UnitKind), 118);
}

}  // namespace
