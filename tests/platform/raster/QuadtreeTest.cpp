// Region quadtree: where planes split, what lookups create, when the plane lock is taken.
#include "platform/raster/ChannelPlane.h"

#include <gtest/gtest.h>

#include "platform/raster/Channels.h"

namespace {

using Plane = Raster::ChannelPlane<Raster::Intensity8>;
using Node = Raster::Region<Raster::Intensity8>;

// Makes a plane `across` by `down` tiles, each tile 256 samples on a side, with the default sample
// 7, which the tests read back through default tiles.
Plane::Shape TilesOf(int across, int down) { return {across * 256, down * 256, {7}}; }

// Counts the node itself plus every existing child subtree; `Child(i)` is null where no child has
// been made.
int CountNodes(const Node* node)
{
    int count = 1;
    for (int i = 0; i < 4; ++i)
        if (const Node* child = node->Child(i)) count += CountNodes(child);
    return count;
}

// At 16 tiles across, the root stays a single leaf holding all 16 * 40 tiles in one row-major
// array. Writes reach it without taking the lock or making nodes.
TEST(QuadtreeTest, PlaneSixteenTilesWideIsOneLeafWithoutLock)
{
    Plane plane(TilesOf(16, 40));
    ASSERT_NE(plane.root->Tiles(), nullptr);
    for (int ty = 0; ty < 40; ++ty)
        for (int tx = 0; tx < 16; ++tx) ASSERT_EQ(plane.FindOrCreateTile(tx, ty), &plane.root->Tiles()[ty * 16 + tx]);
    EXPECT_EQ(plane.lock.GetAcquisitionCount(), 0u);
    EXPECT_EQ(CountNodes(plane.root), 1);
}

struct SplitCase {
    int across, down, tx, ty;
    int child;
    Kernel::RectT<int> leaf;
};

// Each case gives a plane size, a tile to write, the root quadrant expected to hold it, and that
// quadrant's tile rectangle.
class QuadtreeSplitTest : public ::testing::TestWithParam<SplitCase> {};

// The root splits once into a child leaf. `rect` starts as the whole tile grid and is narrowed by
// the lookup to the bounds of the leaf it reaches.
TEST_P(QuadtreeSplitTest, WriteLandsInTheQuadrantOfItsLeaf)
{
    const SplitCase& c = GetParam();
    Plane plane(TilesOf(c.across, c.down));
    Kernel::RectT<int> rect = plane.tileBounds;
    Raster::Tile* tile = plane.root->FindOrCreateTile(c.tx, c.ty, rect);
    EXPECT_EQ(rect, c.leaf);
    const Node* child = plane.root->Child(c.child);
    ASSERT_NE(child, nullptr);
    // The leaf stores its tiles row-major relative to its own rectangle. For example, tile (8, 8)
    // in leaf {8, 8, 17, 17} is index 0.
    EXPECT_EQ(tile, &child->Tiles()[(c.ty - rect.top) * rect.Width() + (c.tx - rect.left)]);
    EXPECT_EQ(CountNodes(plane.root), 2);
}

// Each side splits at half, rounded down: 17 becomes 8 and 9, 40 becomes 20 and 20, and 20 becomes
// 10 and 10. A tile at or past the split goes right or down.
INSTANTIATE_TEST_SUITE_P(Splits, QuadtreeSplitTest,
                         ::testing::Values(SplitCase{17, 17, 8, 8, Node::kBottomRight, {8, 8, 17, 17}},
                                           SplitCase{17, 17, 7, 7, Node::kTopLeft, {0, 0, 8, 8}},
                                           SplitCase{17, 17, 8, 7, Node::kTopRight, {8, 0, 17, 8}},
                                           SplitCase{17, 17, 7, 8, Node::kBottomLeft, {0, 8, 8, 17}},
                                           SplitCase{40, 20, 19, 9, Node::kTopLeft, {0, 0, 20, 10}},
                                           SplitCase{40, 20, 20, 10, Node::kBottomRight, {20, 10, 40, 20}},
                                           SplitCase{40, 20, 39, 0, Node::kTopRight, {20, 0, 40, 10}}));

// A 64-tile plane splits 64 to 32 to 16 tiles. Creating one tile makes only the two nodes on its
// path, and takes the plane lock once.
TEST(QuadtreeTest, LargePlaneWriteCreatesExactlyThePathUnderTheLock)
{
    Plane plane(TilesOf(64, 64));
    const std::uint64_t locksBefore = plane.lock.GetAcquisitionCount();
    Raster::Tile* tile = plane.FindOrCreateTile(40, 5);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(plane.lock.GetAcquisitionCount(), locksBefore + 1);
    // 64 -> 32 -> 16 tiles: two nodes below the root, each with the root's default.
    EXPECT_EQ(CountNodes(plane.root), 3);
    // Tile (40, 5) lies in the right half and top half of 64, so it falls under the top-right
    // child.
    const Node* inner = plane.root->Child(Node::kTopRight);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetDefaultValue(), plane.root->GetDefaultValue());
    // Within that child, 40 - 32 = 8 and 5 are both below 16, so the tile is in the top-left leaf.
    const Node* leaf = inner->Child(Node::kTopLeft);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetDefaultValue().bits, 7u);
    // The same tile again: found, nothing new.
    EXPECT_EQ(plane.FindOrCreateTile(40, 5), tile);
    EXPECT_EQ(CountNodes(plane.root), 3);
}

// A read finds the deepest node that exists on the path and returns that node's default tile. It
// never builds nodes.
TEST(QuadtreeTest, ReadsOfUnwrittenAreasAnswerTheDeepestDefaultAndCreateNothing)
{
    Plane plane(TilesOf(64, 64));
    plane.FindOrCreateTile(40, 5);
    const std::uint64_t locks = plane.lock.GetAcquisitionCount();

    // Tile (3, 60) is in the root's bottom-left quadrant, where nothing has been made, so the
    // root's default answers.
    const Raster::Tile* unwritten = plane.FindTileOrDefault(3, 60);  // no child there below the root
    EXPECT_EQ(unwritten, plane.root->GetDefault());
    // Tile (50, 5) falls under the top-right inner node, but in its top-right quadrant (50 - 32 =
    // 18), which was never made.
    const Raster::Tile* besideLeaf = plane.FindTileOrDefault(50, 5);  // inner node exists, its leaf does not
    EXPECT_EQ(besideLeaf, plane.root->Child(Node::kTopRight)->GetDefault());
    // Every byte of a default tile is the plane's default sample, 7.
    EXPECT_EQ(static_cast<const std::uint8_t*>(besideLeaf->GetConstBuffer())[1234], 7);
    EXPECT_EQ(plane.FindTileOrDefault(40, 5), plane.FindOrCreateTile(40, 5));

    EXPECT_EQ(CountNodes(plane.root), 3);
    EXPECT_EQ(plane.lock.GetAcquisitionCount(), locks + 1);  // only the write above
}

TEST(QuadtreeTest, LookupsOutsideTheTileGridCreateNothing)
{
    Plane plane(TilesOf(20, 20));
    // Negative coordinates, coordinates at the grid size, and a far-out coordinate all miss. A
    // write returns null, and a read returns the root's default without taking the lock.
    for (auto [tx, ty] : {std::pair{-1, 0}, {0, -1}, {20, 0}, {0, 20}, {1000000, 3}}) {
        EXPECT_EQ(plane.FindOrCreateTile(tx, ty), nullptr) << tx << "," << ty;
        EXPECT_EQ(plane.FindTileOrDefault(tx, ty), plane.root->GetDefault()) << tx << "," << ty;
    }
    EXPECT_EQ(CountNodes(plane.root), 1);
    EXPECT_EQ(plane.lock.GetAcquisitionCount(), 0u);
}

TEST(QuadtreeTest, TileBoundsRoundUpAndEmptyPlanesHoldNoTiles)
{
    // Sizes round up to whole tiles: 300 / 256 and 257 / 256 both need 2 tiles.
    Plane partial({300, 257, {0}});
    EXPECT_EQ(partial.tileBounds, (Kernel::RectT<int>{0, 0, 2, 2}));
    Plane empty({0, 0, {0}});
    EXPECT_EQ(empty.tileBounds, (Kernel::RectT<int>{0, 0, 0, 0}));
    EXPECT_EQ(empty.FindOrCreateTile(0, 0), nullptr);
    Raster::ChannelPlane<Raster::Intensity16> wide({300, 10, {0}});
    // 300 samples over 128-sample tiles need 3 tiles.
    EXPECT_EQ(wide.tileBounds.right, 3);  // 128-sample tiles
}

}  // namespace
