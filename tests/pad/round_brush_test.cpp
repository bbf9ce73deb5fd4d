// The round brush's dot: its size and place around the pointer, and clipping at the image's edge.
#include "pad/round_brush.h"
#include "tests/pad/pad_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF000000;

QImage paper()
{
    QImage image(140, 140, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

int inkInRow(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += image.pixel(x, y) == kInk;
    return count;
}

int inkInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += image.pixel(x, y) == kInk;
    return count;
}

TEST(RoundBrush, DotIsWidthPixelsAcrossAroundThePointer)
{
    const QPoint pointer(60, 50);
    for (const int width : {1, 2, 3, 4, 7, 8, 14, 20, 29, 30}) {
        SCOPED_TRACE(width);
        QImage image = paper();
        pad::RoundBrush(width).stamp(image, pointer, kInk);

        const QRect bounds = test::inkBounds(image, kPaper);
        EXPECT_EQ(bounds.size(), QSize(width, width));
        EXPECT_EQ(image.pixel(pointer), kInk);
        // Centred: for an odd width on the pixel under the pointer, for an even one on its corner.
        EXPECT_EQ(bounds.left(), pointer.x() - width / 2);
        EXPECT_EQ(bounds.top(), pointer.y() - width / 2);
        // Full width across its middle, in both directions.
        EXPECT_EQ(inkInRow(image, pointer.y()), width);
        EXPECT_EQ(inkInColumn(image, pointer.x()), width);
        // Round, not square, once it is big enough to tell.
        if (width >= 4) {
            EXPECT_EQ(image.pixel(bounds.topLeft()), kPaper);
        }
        // Symmetric about its centre.
        for (int dy = 0; dy < width; ++dy)
            for (int dx = 0; dx < width; ++dx)
                ASSERT_EQ(image.pixel(bounds.left() + dx, bounds.top() + dy),
                          image.pixel(bounds.right() - dx, bounds.bottom() - dy));
    }
}

TEST(RoundBrush, DotsAtAndBeyondTheEdgeAreClipped)
{
    struct Case {
        QPoint pointer;
        QRect ink;
    };
    const pad::RoundBrush brush(8);
    for (const Case& c : {Case{{0, 0}, {0, 0, 4, 4}}, Case{{139, 139}, {135, 135, 5, 5}}, Case{{-4, 70}, {}},
                          Case{{-3, 70}, {0, 68, 1, 4}}, Case{{200, -50}, {}}}) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        QImage image = paper();
        brush.stamp(image, c.pointer, kInk);
        EXPECT_EQ(test::inkBounds(image, kPaper), c.ink);
    }
}

} // namespace
