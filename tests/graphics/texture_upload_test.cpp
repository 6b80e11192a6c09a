// Placing a picture on a texture page uploads only the cells it took.
#include "graphics/image.h"
#include "graphics/texture.h"
#include "support/fake_device.h"
#include "support/picture.h"
#include "support/scratch.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads pictures straight into CPlaneAnim objects and compares the rectangles the fake device
// records at unlock with the cells each picture took. A test clears fake.unlocks just before the
// step it measures, so that earlier loads don't count. An unlock with an empty rectangle means the
// texture was locked but nothing was uploaded.
class PageUploads : public FakeDevice {
protected:
    std::string dir = scratch.path();
    void SetUp() override {
        FakeDevice::SetUp();
        ASSERT_EQ(grInit(800, 600, 32, 0), 0);
    }
    std::string picture(const char* name, int w, int h) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(tt::test::writeSolidTga(path, w, h, 0x80402010u)) << path;
        return path;
    }
};

TEST_F(PageUploads, EachPieceUploadsItsOwnCells) {
    // The small picture fits in one piece; the others are too large for that, so the uploads of
    // split pictures are checked too.
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {{"small.tga", 20, 12}, {"wide.tga", 300, 40}, {"big.tga", 260, 270}};
    // Earlier sprites stay alive while later ones are placed, so each case finds their cells still
    // taken.
    std::vector<std::unique_ptr<CPlaneAnim>> keep;
    for (const Case& c : cases) {
        fake.unlocks.clear();
        auto s = std::make_unique<CPlaneAnim>();
        std::string path = picture(c.name, c.w, c.h);
        s->SetNames(path.c_str(), path.c_str(), (path + ".none.tga").c_str());
        LoadSpritePixels(s.get());
        // The piece's rectangle rounded up to whole cells: the rest of its last cells is
        // cleared with it.
        constexpr int C = CTexturePage::kCell;
        std::vector<gpu::TextureRect> want;
        int area = 0;
        for (const sSpritePiece& p : s->pieces)
            if (p.page) {
                // A cell is 16 texels a side, so 20 x 12 becomes 32 x 16. The area below sums the
                // true sizes instead, to compare with the picture's own.
                want.push_back({p.pageX, p.pageY, (p.width + C - 1) / C * C, (p.height + C - 1) / C * C});
                area += p.width * p.height;
            }
        ASSERT_EQ(fake.unlocks.size(), want.size()) << c.name;
        // Uploads must come in the order of the pieces; the size check above keeps the index in
        // range.
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(fake.unlocks[i].x, want[i].x) << c.name << " piece " << i;
            EXPECT_EQ(fake.unlocks[i].y, want[i].y) << c.name << " piece " << i;
            EXPECT_EQ(fake.unlocks[i].width, want[i].width) << c.name << " piece " << i;
            EXPECT_EQ(fake.unlocks[i].height, want[i].height) << c.name << " piece " << i;
        }
        EXPECT_EQ(area, c.w * c.h) << c.name << ": the pieces cover the picture once";
        keep.push_back(std::move(s));
    }
}

// Freed cells are cleared on a page that stays; a page left empty goes without an upload.
TEST_F(PageUploads, ReleasingClearsTheFreedCellsOfAPageThatStays) {
    auto first = std::make_unique<CPlaneAnim>(), second = std::make_unique<CPlaneAnim>();
    std::string a = picture("a.tga", 20, 12), b = picture("b.tga", 8, 8);
    first->SetNames(a.c_str(), a.c_str(), (a + ".none.tga").c_str());
    second->SetNames(b.c_str(), b.c_str(), (b + ".none.tga").c_str());
    LoadSpritePixels(first.get());
    LoadSpritePixels(second.get());
    // Both must share a page, or releasing the first would empty its page and delete it without
    // the upload expected next.
    ASSERT_EQ(first->pieces[0].page, second->pieces[0].page);
    fake.unlocks.clear();
    ReleaseSpritePixels(first.get());
    ASSERT_EQ(fake.unlocks.size(), 1u);
    EXPECT_EQ(fake.unlocks[0].x, 0);
    EXPECT_EQ(fake.unlocks[0].y, 0);
    EXPECT_EQ(fake.unlocks[0].width, 32);
    EXPECT_EQ(fake.unlocks[0].height, 16);
    fake.unlocks.clear();
    ReleaseSpritePixels(second.get());
    EXPECT_TRUE(fake.unlocks.empty()) << "the last picture's page is deleted, not cleared";
    // The pointer is reset along with the release, so the piece doesn't refer to a deleted page.
    EXPECT_EQ(second->pieces[0].page, nullptr);
}

TEST_F(PageUploads, SavingAPageUploadsNothing) {
    auto s = std::make_unique<CPlaneAnim>();
    std::string path = picture("p.tga", 8, 8);
    s->SetNames(path.c_str(), path.c_str(), (path + ".none.tga").c_str());
    LoadSpritePixels(s.get());
    fake.unlocks.clear();
    ASSERT_TRUE(SavePage(s->pieces[0].page, (dir + "/page.tga").c_str()));
    // Saving locks the page to read it, so one unlock is recorded; its empty rectangle says that
    // no texel changed.
    ASSERT_EQ(fake.unlocks.size(), 1u);
    EXPECT_TRUE(fake.unlocks[0].empty());
}

} // namespace
