/*
 * Draws small scenes offscreen and reads the result back, as bitmap pixels for images and as raw
 * bytes for PDF documents. The image cases build their pictures with ImageContext, whose arguments
 * here are a size in points, a scale and an opaque flag, then sample the bitmap in pixel
 * coordinates. Fallible calls report in two ways: reading and decoding return a result tested with
 * ok(), while writing and closing return an optional error that is empty on success. PDF output is
 * examined after close() has returned.
 */
#include "gfx/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "base/Assert.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/PDFContext.h"
#include "gfx/TextLayout.h"
#include "support/TempDir.h"

using gfx::Color;
using gfx::Image;
using gfx::ImageContext;
using gfx::Rect;
using gfx::RGBA8;
using gfx::Size;

namespace {

// Coordinates are pixels, not points: at scale 2, point (6, 1.5) is pixel (12, 3). The tolerance
// absorbs rounding in colour conversion and blending, and the non-fatal checks let one failing
// pixel report all four channels.
void expectPixel(const gfx::Bitmap& b, int x, int y, RGBA8 expected, int tolerance = 2) {
    RGBA8 p = b.rgba8(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    EXPECT_NEAR(p.r, expected.r, tolerance);
    EXPECT_NEAR(p.g, expected.g, tolerance);
    EXPECT_NEAR(p.b, expected.b, tolerance);
    EXPECT_NEAR(p.a, expected.a, tolerance);
}

// A 2x-scale picture: opaque red left half, half-transparent blue right half.
std::shared_ptr<Image> makeQuadrants() {
    // 8x6 points at scale 2 give 16x12 pixels. The fills meet at point 4, which is pixel column 8,
    // so the seam falls on a pixel boundary and no column mixes the two colours.
    return ImageContext::render({8, 6}, 2, false, [](gfx::Context& c) {
        c.setFillColor(Color::red());
        c.fillRect({0, 0, 4, 6});
        c.setFillColor(Color(0, 0, 1, 0.5));
        c.fillRect({4, 0, 4, 6});
    });
}

TEST(ImageTest, RendererProducesPointsAndPixels) {
    auto image = makeQuadrants();
    EXPECT_EQ(image->size(), (Size{8, 6}));
    EXPECT_EQ(image->pixelWidth(), 16);
    EXPECT_EQ(image->pixelHeight(), 12);
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    EXPECT_FALSE(image->isOpaque());
    // Premultiplied storage: half-transparent blue is 0x80 alpha, 0x80 blue.
    uint32_t word = image->bitmap().pixel(12, 3);
    // Alpha sits in the top byte and blue in the lowest. Half of 255 is 127.5, which may round
    // either way, hence the slack of 1.
    EXPECT_NEAR(static_cast<int>(word >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>(word & 0xff), 128, 1);
    expectPixel(image->bitmap(), 1, 1, {255, 0, 0, 255});
    // rgba8 undoes the premultiplication, so the stored blue of about 128 reads back as 255.
    expectPixel(image->bitmap(), 12, 3, {0, 0, 255, 128});
    // A read outside the bitmap yields zero.
    EXPECT_EQ(image->bitmap().pixel(-1, 0), 0u);
}

TEST(ImageTest, TheEmptyImageHasNoSizeAndStaysEmptyInItsVariants) {
    auto empty = Image::empty();
    EXPECT_TRUE(empty->size().isEmpty());
    EXPECT_TRUE(empty->imageFlippedForRightToLeftLayoutDirection()->size().isEmpty());
    // A real picture serves as the control, so isEmpty cannot pass by being true for everything.
    EXPECT_FALSE(makeQuadrants()->size().isEmpty());
}

TEST(ImageTest, PNGRoundTripKeepsPixelsAndScale) {
    testing_support::TempDir dir;
    auto image = makeQuadrants();
    std::string path = (dir / "quadrants@2x.png").string();
    // A returned value is an error. The check is fatal because the rest of the test reads this
    // file.
    ASSERT_FALSE(image->writePNG(path).has_value());
    auto read = Image::named(path);
    ASSERT_TRUE(read.ok()) << read.error().localizedDescription();
    EXPECT_DOUBLE_EQ((*read)->scale(), 2);
    EXPECT_EQ((*read)->size(), (Size{8, 6}));
    // Columns 0 and 7 are red, 8 and 15 translucent blue, on the first and last rows. PNG stores
    // colour unpremultiplied, so the blue samples go through that conversion too, and lossless
    // storage lets the comparison be exact.
    for (auto [x, y] : {std::pair{0, 0}, {7, 11}, {8, 0}, {15, 11}}) {
        EXPECT_EQ((*read)->bitmap().rgba8(x, y), image->bitmap().rgba8(x, y)) << x << "," << y;
    }
    auto decoded = Image::decodePNG(image->encodePNG());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ((*decoded)->bitmap().rgba8(12, 3), image->bitmap().rgba8(12, 3));
}

TEST(ImageTest, ReadErrorsNameTheFile) {
    testing_support::TempDir dir;
    std::string missing = (dir / "missing.png").string();
    auto result = Image::readPNG(missing);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().userInfoValue(base::Error::kFilePathKey), missing);
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before it is read.
    std::ofstream(dir / "junk.png") << "not a png";
    EXPECT_FALSE(Image::readPNG((dir / "junk.png").string()).ok());
    EXPECT_FALSE(Image::decodePNG({1, 2, 3}).ok());
    // writePNG does not create a missing directory; it returns an error.
    EXPECT_TRUE(makeQuadrants()->writePNG((dir / "no-such-dir" / "x.png").string()).has_value());
}

TEST(ImageTest, OpaqueContextStartsBlack) {
    ImageContext context({4, 4}, 1, true);
    auto image = context.makeImage();
    EXPECT_TRUE(image->isOpaque());
    // Nothing was drawn, so this is the initial fill: black at full alpha.
    expectPixel(image->bitmap(), 2, 2, {0, 0, 0, 255});
}

TEST(ImageTest, TemplateImagesDrawInTheTint) {
    // A black square with a transparent border.
    auto shape = ImageContext::render({10, 10}, 1, false, [](gfx::Context& c) {
        c.setFillColor(Color::black());
        c.fillRect({2, 2, 6, 6});
    });
    auto tmpl = shape->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_FALSE(shape->isTemplate());
    auto drawn = ImageContext::render({10, 10}, 1, false, [&](gfx::Context& c) {
        c.setFillColor(Color::white());
        // The white backdrop shows whether the transparent border of the template leaves what lies
        // beneath it alone.
        c.fillRect({0, 0, 10, 10});
        gfx::ImageDrawOptions red;
        red.tintColor = Color::red();
        c.drawImage(*tmpl, Rect{0, 0, 10, 10}, red);
    });
    // The source pixel was black, so red here means the template supplies the coverage and the
    // tint supplies the colour.
    expectPixel(drawn->bitmap(), 5, 5, {255, 0, 0, 255});
    expectPixel(drawn->bitmap(), 0, 0, {255, 255, 255, 255});
    // A tinted copy carries its own colour; the context's tint applies otherwise.
    auto green = shape->withTintColor(Color::green());
    auto drawn2 = ImageContext::render({10, 10}, 1, false, [&](gfx::Context& c) {
        c.drawImage(*green, Rect{0, 0, 10, 10});
    });
    expectPixel(drawn2->bitmap(), 5, 5, {0, 255, 0, 255});
    auto drawn3 = ImageContext::render({10, 10}, 1, false, [&](gfx::Context& c) {
        c.setTintColor(Color::blue());
        // No options are passed, so the tint has to come from the context's state.
        c.drawImage(*tmpl, Rect{0, 0, 10, 10});
    });
    expectPixel(drawn3->bitmap(), 5, 5, {0, 0, 255, 255});
}

TEST(ImageTest, ResizableImagesKeepTheirCaps) {
    // 9x9 points: red corners (3x3), green edges, blue middle.
    auto nine = ImageContext::render({9, 9}, 1, false, [](gfx::Context& c) {
        c.setFillColor(Color::green());
        // Green goes down first; the corners and the middle then paint over it and leave just the
        // edges green.
        c.fillRect({0, 0, 9, 9});
        c.setFillColor(Color::red());
        for (double x : {0.0, 6.0}) {
            for (double y : {0.0, 6.0})
                c.fillRect({x, y, 3, 3});
        }
        c.setFillColor(Color::blue());
        c.fillRect({3, 3, 3, 3});
    });
    for (auto mode : {gfx::ImageResizingMode::Stretch, gfx::ImageResizingMode::Tile}) {
        SCOPED_TRACE(mode == gfx::ImageResizingMode::Tile ? "tile" : "stretch");
        // Insets of 3 cut the 9x9 source into the nine coloured cells. In a 40x30 target the caps
        // stay 3 points wide, so the middle spans x 3 to 37 and y 3 to 27. The cells are solid
        // colours, so stretching and tiling must give the same pixels.
        auto resizable = nine->resizable(gfx::EdgeInsets::uniform(3), mode);
        EXPECT_TRUE(resizable->isResizable());
        auto drawn = ImageContext::render({40, 30}, 1, false, [&](gfx::Context& c) {
            c.drawImage(*resizable, Rect{0, 0, 40, 30});
        });
        const gfx::Bitmap& b = drawn->bitmap();
        expectPixel(b, 1, 1, {255, 0, 0, 255});
        expectPixel(b, 38, 28, {255, 0, 0, 255});
        expectPixel(b, 4, 1, {0, 255, 0, 255});  // just past the corner: edge
        expectPixel(b, 20, 28, {0, 255, 0, 255});
        expectPixel(b, 1, 15, {0, 255, 0, 255});
        expectPixel(b, 20, 15, {0, 0, 255, 255});
        // Still inside the middle, whose limits are 37 and 27. Scaling the whole picture evenly
        // would map this pixel back to about (8, 7.7) in the source, a red corner.
        expectPixel(b, 35, 25, {0, 0, 255, 255});
    }
}

TEST(ImageTest, ResizedAndRescaled) {
    auto image = makeQuadrants();
    auto half = image->resized({8, 6}, 1);
    // The size in points stays 8x6 while the scale drops from 2 to 1, so the bitmap is resampled
    // to half the pixels.
    EXPECT_EQ(half->pixelWidth(), 8);
    EXPECT_EQ(half->size(), (Size{8, 6}));
    expectPixel(half->bitmap(), 1, 1, {255, 0, 0, 255});
    auto rescaled = image->withScale(1);
    // withScale reinterprets the same 16x12 pixels at one pixel per point, so the size in points
    // doubles.
    EXPECT_EQ(rescaled->size(), (Size{16, 12}));
    // Comparing addresses proves that the bitmap is shared, not copied.
    EXPECT_EQ(&rescaled->bitmap(), &image->bitmap());
}

TEST(PDFContextTest, WritesPages) {
    testing_support::TempDir dir;
    std::string path = (dir / "doc.pdf").string();
    {
        gfx::PDFContext pdf(path, {200, 100});
        ASSERT_FALSE(pdf.error().has_value());
        pdf.beginPage();
        pdf.context().setFillColor(Color::red());
        pdf.context().fillRect({10, 10, 50, 50});
        pdf.endPage();
        // A size given here overrides the 200x100 default for this page.
        pdf.beginPage({300, 300});
        pdf.context().drawImage(*makeQuadrants(), Rect{0, 0, 80, 60});
        gfx::TextLayout(gfx::AttributedText("Page two")).draw(pdf.context(), gfx::Point{10, 100});
        EXPECT_EQ(pdf.context().size(), (Size{300, 300}));
        pdf.endPage();
        EXPECT_EQ(pdf.pageCount(), 2);
        // The file is read back below, so it must be finished first.
        EXPECT_FALSE(pdf.close().has_value());
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.substr(0, 5), "%PDF-");
    EXPECT_NE(content.find("/Count 2"), std::string::npos);
    EXPECT_NE(content.find("Inter"), std::string::npos);  // the text's font is embedded
    // The constructor does not throw when the file cannot be created; it keeps the error, page
    // calls are still accepted, and close() reports the failure again.
    gfx::PDFContext bad((dir / "missing" / "doc.pdf").string());
    EXPECT_TRUE(bad.error().has_value());
    bad.beginPage();
    bad.endPage();
    EXPECT_TRUE(bad.close().has_value());
}

TEST(PDFContextTest, WritesIntoDataWithDocumentInfo) {
    auto data = std::make_shared<gfx::PDFContext::Data>();
    gfx::PDFContext pdf(data, {200, 100});
    pdf.setDocumentInfo({.title = "Morning walks", .author = "Test Author", .keywords = "steps"});
    pdf.beginPage();
    pdf.context().fillRect({10, 10, 50, 50});
    // Document info must be set before the first page begins. The later search for the rejected
    // title confirms that it left no trace.
    EXPECT_THROW(pdf.setDocumentInfo({.title = "Too late"}), base::AssertionFailure);
    pdf.endPage();
    ASSERT_FALSE(pdf.close().has_value());
    std::string content(data->begin(), data->end());
    EXPECT_EQ(content.substr(0, 5), "%PDF-");
    EXPECT_NE(content.find("/Count 1"), std::string::npos);
    EXPECT_NE(content.find("(Morning walks)"), std::string::npos);
    EXPECT_NE(content.find("(Test Author)"), std::string::npos);
    EXPECT_EQ(content.find("Too late"), std::string::npos);
    // The end marker shows that close() wrote the document's trailer into the shared buffer.
    EXPECT_NE(content.rfind("%%EOF"), std::string::npos);
}

}  // namespace
