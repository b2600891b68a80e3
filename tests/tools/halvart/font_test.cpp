// The dialog font: its art's parser, and the TrueType file as Qt's font machinery renders it.
#include "tools/halvart/files.h"
#include "tools/halvart/font.h"
#include "tools/halvart/picture.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace halvart;

namespace {

// Checks the font in two stages: the text parser with small made-up glyphs, then the generated
// TrueType data by letting Qt load it and draw it. Rows supplies a full-height glyph that is blank
// except for its sixth row, which keeps the line numbers in the expected messages easy to work
// out. The second test takes the real art and compares Qt's pixels with the parsed rows.
std::string Rows(int width, const std::string& ink) {
    std::string text;
    for (int row = 0; row < kFontHeight; ++row)
        text += (row == 5 ? ink : std::string(size_t(width), '.')) + "\n";
    return text;
}

TEST(FontArt, ParsesGlyphsAndNamesTheLineOfAFault) {
    BitmapFont font = ParseFont(
        "; a comment\nglyph space\n" + Rows(4, "....") + "\nglyph A\n" + Rows(3, "##."), "f.txt");
    ASSERT_EQ(2u, font.glyphs.size());
    EXPECT_EQ(4, font.glyphs.at(U' ').advance);
    EXPECT_EQ("##.", font.glyphs.at(U'A').rows[5]);
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : {
             Case{"glyph A\n" + Rows(3, "#x."), "f.txt:7:2: 'x' is neither ink"},
             Case{"glyph A\n...\n....\n", "f.txt:3: row is 4 wide"},
             Case{"glyph A\n...\n", "f.txt:1: glyph has 1 rows, expected 16"},
             Case{"glyph AB\n", "f.txt:1: bad glyph name"},
             Case{"glyph A\n" + Rows(3, "...") + "glyph A\n", "f.txt:18: glyph \"A\" drawn twice"},
             Case{"...\n", "f.txt:1: a row before the first"},
         }) {
        try {
            ParseFont(c.text, "f.txt");
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ArtError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
    }
}

// Qt loads the file and draws each glyph of the art exactly, pixel for pixel, at 16 pixels.
TEST(FontFile, RendersTheDrawnPixelsAtItsSize) {
    // Has to be set before the application object exists; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so these must live as long as it does.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    BitmapFont font = ParseFont(ReadTextFile(HALVART_ART_DIR "/font.txt"), "font.txt");
    EXPECT_EQ(95u, font.glyphs.size());
    std::string ttf = EncodeTrueType(font, "Halv Test", "Bold");
    int id =
        QFontDatabase::addApplicationFontFromData(QByteArray(ttf.data(), qsizetype(ttf.size())));
    // Qt returns -1 for data it cannot load.
    ASSERT_GE(id, 0);
    ASSERT_EQ(QStringList{"Halv Test"}, QFontDatabase::applicationFontFamilies(id));
    QFont qfont("Halv Test");
    qfont.setPixelSize(16);
    qfont.setBold(true);
    // Without smoothing a pixel is either ink or paper, which the exact comparison with black
    // below relies on.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_EQ(16, QFontMetrics(qfont).height());
    EXPECT_EQ(13, QFontMetrics(qfont).ascent());
    // A sample of twelve characters, with narrow, wide and descending shapes.
    for (char c : std::string("AiIl1mnrg0Oj")) {
        const Glyph& glyph = font.glyphs.at(char32_t(c));
        EXPECT_EQ(glyph.advance, QFontMetrics(qfont).horizontalAdvance(QChar(c))) << c;
        // The image is exactly one glyph cell, so pixel (x, y) corresponds to rows[y][x].
        QImage image(glyph.advance, kFontHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(qfont);
        p.setPen(Qt::black);
        // drawText takes the baseline, so passing the ascent puts the cell's top row at y = 0.
        p.drawText(0, kFontAscent, QString(QChar(c)));
        // The painter must be finished before the image is read.
        p.end();
        for (int y = 0; y < kFontHeight; ++y)
            for (int x = 0; x < glyph.advance; ++x)
                EXPECT_EQ(glyph.rows[size_t(y)][size_t(x)] == '#',
                          image.pixel(x, y) == qRgb(0, 0, 0))
                    << c << " at " << x << "," << y;
    }
}

} // namespace
