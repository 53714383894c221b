// The frames of triangles computed in batches against the reference frame
// one triangle at a time, every bit: the batches normalise two vectors at
// once, so any difference between the lanes, or between the pairs and the
// odd vector at a batch's end, would show here.  A NaN stands for any NaN:
// where two NaNs meet in a product, which one survives depends on the order
// of the factors, which the compiler may swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tangents/triangle_frames.h"
#include "test_support/reference_triangle_frame.h"
#include "tests/bits.h"

namespace {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;
using testing_bits::Describe;
using testing_bits::FromBits;
using testing_bits::kInfinity;
using testing_bits::kNaN;
using testing_bits::SameBits;
using velbrook::TriangleCorners;
using velbrook::TriangleFrame;

// A coordinate as meshes have them, or as broken ones do: small whole
// numbers (for equal texture coordinates, degenerate and collinear
// triangles), ordinary values at any scale, and now and then any float at
// all, subnormals, zeros of both signs, infinities and NaNs included.
float Coordinate(std::mt19937& random, int exponent) {
    const float specials[] = {0.0f,  -0.0f, kInfinity, -kInfinity, kNaN, FromBits(0x7FC12345),
                              FromBits(0x00000001), FLT_MAX, -FLT_MIN, 3e38f};
    const auto pick = random() % 100;
    if (pick < std::size(specials)) {
        return specials[pick];
    }
    if (pick < 40) {
        return static_cast<float>(static_cast<int>(random() % 3) - 1);
    }
    if (pick < 45) {
        return FromBits(static_cast<std::uint32_t>(random()));
    }
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    return std::ldexp(unit(random), exponent);
}

TriangleCorners AnyTriangle(std::mt19937& random) {
    // one scale per triangle for positions and one for texture coordinates,
    // so that products underflow or overflow together at the extremes
    const int position_scale = static_cast<int>(random() % 276) - 149;
    const int texcoord_scale = static_cast<int>(random() % 276) - 149;
    TriangleCorners triangle{};
    for (Vec3& p : triangle.positions) {
        p = {Coordinate(random, position_scale), Coordinate(random, position_scale),
             Coordinate(random, position_scale)};
    }
    for (TexCoord& t : triangle.texcoords) {
        t = {Coordinate(random, texcoord_scale), Coordinate(random, texcoord_scale)};
    }
    return triangle;
}

TEST(TriangleFrames, EveryBatchSizeGivesEachTrianglesOwnFrame) {
    std::mt19937 random(20261218);
    std::vector<TriangleCorners> triangles(400000);
    std::generate(triangles.begin(), triangles.end(), [&] { return AnyTriangle(random); });

    std::vector<TriangleFrame> frames(triangles.size());
    std::size_t done = 0;
    std::uint32_t size = 1;
    while (done < triangles.size()) {
        // every size from 1 to the largest, so each triangle lands in either
        // lane of a pair or last on its own
        const std::uint32_t count = static_cast<std::uint32_t>(
            std::min<std::size_t>(size, triangles.size() - done));
        velbrook::TriangleFrameBatch batch;
        for (std::uint32_t i = 0; i < count; ++i) {
            batch.Add(triangles[done + i]);
        }
        batch.Compute();
        for (std::uint32_t i = 0; i < count; ++i) {
            frames[done + i] = batch.Frame(i);
        }
        done += count;
        size = size % velbrook::kTriangleBatch + 1;
    }

    int mismatches = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const TriangleFrame expected =
            test_support::ComputeTriangleFrame(triangles[i].positions, triangles[i].texcoords);
        const bool same = SameBits(frames[i].tangent, expected.tangent) &&
                          SameBits(frames[i].binormal, expected.binormal);
        if (!same && mismatches++ == 0) {
            ADD_FAILURE() << "triangle " << i << ": tangent " << Describe(frames[i].tangent)
                          << " expected " << Describe(expected.tangent) << "\n binormal "
                          << Describe(frames[i].binormal) << " expected "
                          << Describe(expected.binormal);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
