/*
 * Grows the covered area of a map outwards in rings, a breadth-first walk over texel indices that
 * starts at the edges of the islands. The state the steps share is `source`: for each texel, the
 * index of the covered texel its value comes from, or a marker. NextRing claims the free texels
 * beside the last ring, NearestSource picks among the sources of their settled neighbours, and
 * PadIslands records the picks and copies the samples. Each ring needs these steps in that order.
 */
#include "tools/tangent_host/convert/padding.h"

#include <limits>
#include <vector>

namespace tangent_host {

namespace {

// The two highest values are markers, so texel indices must stay below them; 32768 x 32768 texels
// need only 2^30.
constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();
// Taken by a texel of the ring being built, until its source is chosen.
constexpr std::uint32_t kInThisRing = kNoSource - 1;

// Texels are numbered row by row: on a map 10 wide, (3, 2) is 2 * 10 + 3 = 23, and X(23) and Y(23)
// give 3 and 2 back.
struct Grid {
    int width;
    int height;

    std::uint32_t Index(int x, int y) const {
        return static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width) +
               static_cast<std::uint32_t>(x);
    }
    int X(std::uint32_t index) const { return static_cast<int>(index % static_cast<std::uint32_t>(width)); }
    int Y(std::uint32_t index) const { return static_cast<int>(index / static_cast<std::uint32_t>(width)); }

    // Calls visit(index) for each of the eight neighbours inside the map.
    template <typename Visit>
    void ForNeighbours(std::uint32_t index, Visit visit) const {
        const int x = X(index);
        const int y = Y(index);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                // Neighbours beyond the border are left out, not wrapped, so padding stops at the
                // edge of the map.
                if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height) {
                    visit(Index(nx, ny));
                }
            }
        }
    }

    std::int64_t SquaredDistance(std::uint32_t a, std::uint32_t b) const {
        const std::int64_t dx = X(a) - X(b);
        const std::int64_t dy = Y(a) - Y(b);
        return dx * dx + dy * dy;
    }
};

// Covered texels with at least one neighbour that is not covered: ring 0's
// outer edge, where the first ring starts.  Inner texels are looked at
// through direct offsets: this scan visits every texel of the map.
std::vector<std::uint32_t> IslandEdges(const Grid& grid, const Coverage& coverage) {
    std::vector<std::uint32_t> edges;
    const auto open_at_border = [&](std::uint32_t i) {
        bool open = false;
        grid.ForNeighbours(i, [&](std::uint32_t n) { open = open || coverage[n] == 0; });
        return open;
    };
    const std::size_t w = static_cast<std::size_t>(grid.width);
    for (int y = 0; y < grid.height; ++y) {
        const bool border_row = y == 0 || y + 1 == grid.height;
        for (int x = 0; x < grid.width; ++x) {
            const std::uint32_t i = grid.Index(x, y);
            if (coverage[i] == 0) {
                continue;
            }
            bool open = false;
            // A border texel lacks some neighbours; the offsets used below would read outside the
            // array or from the far end of another row.
            if (border_row || x == 0 || x + 1 == grid.width) {
                open = open_at_border(i);
            } else {
                const std::uint8_t* above = &coverage[i - w];
                const std::uint8_t* here = &coverage[i];
                const std::uint8_t* below = &coverage[i + w];
                open = (above[-1] == 0) | (above[0] == 0) | (above[1] == 0) | (here[-1] == 0) |
                       (here[1] == 0) | (below[-1] == 0) | (below[0] == 0) | (below[1] == 0);
            }
            if (open) {
                edges.push_back(i);
            }
        }
    }
    return edges;
}

std::vector<std::uint32_t> NextRing(const Grid& grid, const std::vector<std::uint32_t>& ring,
                                    std::vector<std::uint32_t>& source) {
    std::vector<std::uint32_t> next;
    for (const std::uint32_t texel : ring) {
        grid.ForNeighbours(texel, [&](std::uint32_t n) {
            if (source[n] == kNoSource) {
                // Marked at once, so a texel that touches several texels of the ring is listed
                // only once.
                source[n] = kInThisRing;
                next.push_back(n);
            }
        });
    }
    return next;
}

std::uint32_t NearestSource(const Grid& grid, std::uint32_t texel,
                            const std::vector<std::uint32_t>& source) {
    std::uint32_t best = kNoSource;
    std::int64_t best_distance = 0;
    grid.ForNeighbours(texel, [&](std::uint32_t n) {
        const std::uint32_t candidate = source[n];
        // Only settled texels offer a source. A texel from NextRing has at least one such
        // neighbour, the one it was reached from, so the result is a real index.
        if (candidate == kNoSource || candidate == kInThisRing) {
            return;
        }
        const std::int64_t distance = grid.SquaredDistance(texel, candidate);
        // The tie rule makes the result independent of the visiting order: of sources 12 and 40 at
        // the same distance, 12 wins.
        if (best == kNoSource || distance < best_distance ||
            (distance == best_distance && candidate < best)) {
            best = candidate;
            best_distance = distance;
        }
    });
    return best;
}

}  // namespace

std::uint64_t PadIslands(const Coverage& coverage, int rings, MapImage& image,
                         std::vector<bool>& padded) {
    const Grid grid{image.width, image.height};
    padded.assign(coverage.size(), false);
    std::vector<std::uint32_t> source(coverage.size(), kNoSource);
    for (std::uint32_t i = 0; i < coverage.size(); ++i) {
        // A covered texel is its own source, so later rings measure to the original texel, however
        // many rings lie between.
        source[i] = coverage[i] != 0 ? i : kNoSource;
    }
    std::vector<std::uint32_t> ring = IslandEdges(grid, coverage);
    std::uint64_t count = 0;
    // With rings at 0, or no edge to start from, nothing is written and the count is 0.
    for (int k = 0; k < rings && !ring.empty(); ++k) {
        ring = NextRing(grid, ring, source);
        std::vector<std::uint32_t> chosen(ring.size());
        for (std::size_t i = 0; i < ring.size(); ++i) {
            chosen[i] = NearestSource(grid, ring[i], source);
        }
        // set after all are chosen, so no texel of the ring sees another's
        for (std::size_t i = 0; i < ring.size(); ++i) {
            source[ring[i]] = chosen[i];
            padded[ring[i]] = true;
            const std::size_t to = image.Offset(grid.X(ring[i]), grid.Y(ring[i]));
            const std::size_t from = image.Offset(grid.X(chosen[i]), grid.Y(chosen[i]));
            for (std::size_t c = 0; c < 3; ++c) {
                image.samples[to + c] = image.samples[from + c];
            }
        }
        count += ring.size();
    }
    return count;
}

}  // namespace tangent_host
