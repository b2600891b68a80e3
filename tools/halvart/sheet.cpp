// The contact sheet, drawn with Qt.
#include "tools/halvart/sheet.h"

#include "tools/halvart/dib.h"
#include "tools/halvart/files.h"
#include "tools/halvart/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <map>

namespace halvart {

namespace {

// Builds the sheet from top to bottom: LoadArt decodes the files into opaque images, then
// WriteContactSheet adds up the height, draws the icons, tiles, flags and list rows while moving y
// down past each block, and encodes the result in memory before writing it. The height sum and the
// steps of y are separate and must agree: a block that grows only in the drawing pushes the last
// rows off the sheet.
constexpr int kScale = 4;
constexpr int kMargin = 24;
constexpr int kLabelHeight = 22;
constexpr QRgb kListGround = 0xFFC0C0C0;
constexpr QRgb kSheetGround = 0xFFFFFFFF;

// Keyed by the numbers in the file names. Transparent pixels are already filled with kListGround,
// so the images blend in only on that colour.
struct Art {
    std::map<int, QImage> icons;
    std::map<int, QImage> bitmaps;
};

// The picture as the list shows it: transparent pixels take the ground colour.
QImage ToImage(const Dib& dib, QRgb ground) {
    const Picture& picture = dib.picture;
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            int value = picture.At(x, y);
            // The colours come from the decoded Dib's palette, not from kPalette. The OR makes the
            // pixel opaque.
            image.setPixel(x, y, value == kTransparent ? ground : 0xFF000000 | dib.palette[value]);
        }
    return image;
}

// Loads every picture before anything is drawn. The ranges here must cover each number used below,
// because the drawing code looks pictures up with at(), which throws for an absent key.
Art LoadArt(const std::string& artDir) {
    Art art;
    auto path = [&](const char* stem, int number, const char* extension) {
        return artDir + "/" + stem + std::to_string(number) + extension;
    };
    for (int number = 1001; number <= 1021; ++number) {
        std::string file = path("icon", number, ".ico");
        art.icons[number] = ToImage(DecodeIco(ReadBinaryFile(file), file), kListGround);
    }
    auto loadBitmap = [&](int number) {
        std::string file = path("bitmap", number, ".bmp");
        art.bitmaps[number] = ToImage(DecodeBmp(ReadBinaryFile(file), file), kListGround);
    };
    for (int number = 1001; number <= 1064; ++number)
        loadBitmap(number);
    for (int number = 2000; number <= 2007; ++number)
        loadBitmap(number);
    return art;
}

// The fast transformation takes the nearest pixel, so each one becomes a sharp block; smoothing
// would blur the art.
void DrawEnlarged(QPainter& painter, const QImage& image, int x, int y, int scale) {
    painter.drawImage(QPoint(x, y), image.scaled(image.width() * scale, image.height() * scale,
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void DrawLabel(QPainter& painter, const QString& text, int x, int y, int width) {
    painter.drawText(QRect(x, y, width, kLabelHeight), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

// y is a reference: the heading moves it by 38, a box of 30 and a gap of 8, and the caller goes on
// below. Save and restore keep the bold font out of the labels that follow.
void DrawHeading(QPainter& painter, const QString& text, int& y, int width) {
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.save();
    painter.setFont(font);
    painter.drawText(QRect(kMargin, y, width - 2 * kMargin, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    painter.restore();
    y += 38;
}

// One row of the SCSI Assignments list, 248 x 36, with the pictures at the places the list uses.
struct ListRow {
    // The file number 1001 + 8 * changer + id, so 1001 + 8 + 2 = 1011 is changer 1, id 2.
    int tile;
    int icon;
    int secondIcon; // 0: none
    int flag;       // 0: none
    bool flagOnBottomLine;
    const char* what;
};

QImage ComposeRow(const Art& art, const ListRow& row) {
    QImage image(248, 36, QImage::Format_RGB32);
    image.fill(kListGround);
    QPainter painter(&image);
    painter.drawImage(QPoint(5, 7), art.bitmaps.at(row.tile));
    painter.drawImage(QPoint(24, 2), art.icons.at(row.icon));
    if (row.secondIcon)
        painter.drawImage(QPoint(56, 2), art.icons.at(row.secondIcon));
    // A flag stands 3 pixels right of an icon: the first icon ends at 24 + 32 = 56, the second at
    // 56 + 32 = 88, so a flag at 91 clears both.
    if (row.flag)
        painter.drawImage(row.flagOnBottomLine ? QPoint(91, 36 - 12) : QPoint(59, 2),
                          art.bitmaps.at(row.flag));
    return image;
}

} // namespace

void WriteContactSheet(const std::string& artDir, const std::string& pngPath) {
    Art art = LoadArt(artDir);

    const int iconCell = 32 * kScale + 32;
    const int tileCellWidth = 16 * kScale + 20;
    const int tileCellHeight = 22 * kScale + 12;
    const int flagCell = 20 * kScale + 40;
    const int tileLabelWidth = 110;
    // The nine icon cells are the widest block: 48 + 9 * 160 = 1488. The tiles end at 24 + 110 + 8
    // * 84 = 806, the text beside the list rows at 816 + 400 = 1216.
    const int width = 2 * kMargin + 9 * iconCell;

    const std::vector<ListRow> rows = {
        {1001 + 0, 1001, 0, 0, false, "no device"},
        {1001 + 8 + 2, 1004, 0, 0, false, "changer (picture 1)"},
        {1001 + 8 + 3, 1013, 0, 2001, false, "drive in changer 1"},
        {1001 + 16 + 4, 1006, 1015, 2002, true, "changer and drive (picture 3)"},
        {1001 + 5, 1002, 0, 2003, false, "stand-alone drive"},
        {1001 + 6, 1003, 0, 2000, false, "stacker drive, no group"},
        {1001 + 40 + 1, 1010, 1019, 2005, true, "changer and drive (picture 7), changer 5"},
        {1001 + 48 + 2, 1011, 0, 0, false, "changer (picture 8), changer 6"},
        {1001 + 56 + 3, 1020, 0, 2006, false, "drive in changer 7 (picture 8)"},
    };
    const int rowGap = 8;

    // Each 38 below is the step of one DrawHeading call. With nine list rows the sum comes to
    // 2302.
    int height = kMargin;
    height += 38 + 3 * (32 * kScale + kLabelHeight + 12);                       // icons
    height += 38 + kLabelHeight + 8 * tileCellHeight;                           // tiles
    height += 38 + 10 * kScale + kLabelHeight + 12;                             // flags
    height += 38 + static_cast<int>(rows.size()) * (36 * 2 + rowGap) + kMargin; // list rows

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(kSheetGround);
    QPainter painter(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::black);

    int y = kMargin;
    DrawHeading(painter, "Icons 1001-1021 (x4, over the list's light grey)", y, width);
    // A row holds nine icons at most, the number the width is reckoned for.
    const std::vector<std::vector<int>> iconRows = {
        {1001, 1002, 1003},
        {1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012},
        {1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021},
    };
    for (const auto& iconRow : iconRows) {
        for (size_t i = 0; i < iconRow.size(); ++i) {
            // The 16 centres an icon of 128 pixels in its cell of 160.
            int x = kMargin + static_cast<int>(i) * iconCell + 16;
            DrawEnlarged(painter, art.icons.at(iconRow[i]), x, y, kScale);
            DrawLabel(painter, QString::number(iconRow[i]), x, y + 32 * kScale, 32 * kScale);
        }
        y += 32 * kScale + kLabelHeight + 12;
    }

    DrawHeading(painter, "SCSI id tiles 1001-1064 (x4): changer number by row, SCSI id by column",
                y, width);
    for (int id = 0; id < 8; ++id)
        DrawLabel(painter, QString("id %1").arg(id), kMargin + tileLabelWidth + id * tileCellWidth,
                  y, 16 * kScale);
    y += kLabelHeight;
    // Changer 5 with id 3, for example, shows bitmap 1001 + 40 + 3 = 1044.
    for (int changer = 0; changer < 8; ++changer) {
        painter.drawText(QRect(kMargin, y, tileLabelWidth, 22 * kScale),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString("changer %1\n%2-%3")
                             .arg(changer)
                             .arg(1001 + 8 * changer)
                             .arg(1008 + 8 * changer));
        for (int id = 0; id < 8; ++id)
            DrawEnlarged(painter, art.bitmaps.at(1001 + 8 * changer + id),
                         kMargin + tileLabelWidth + id * tileCellWidth, y, kScale);
        y += tileCellHeight;
    }

    DrawHeading(painter, "Group flags 2000-2007 (x4)", y, width);
    for (int group = 0; group < 8; ++group) {
        int x = kMargin + group * flagCell + 16;
        DrawEnlarged(painter, art.bitmaps.at(2000 + group), x, y, kScale);
        DrawLabel(painter, QString::number(2000 + group), x, y + 10 * kScale, 20 * kScale);
    }
    y += 10 * kScale + kLabelHeight + 12;

    DrawHeading(painter, "Rows of the SCSI Assignments list, real size and x2 (pictures only)", y,
                width);
    for (const ListRow& row : rows) {
        QImage composed = ComposeRow(art, row);
        // 18 pixels down centres the 36-pixel row beside its double of 72.
        painter.drawImage(QPoint(kMargin, y + 18), composed);
        DrawEnlarged(painter, composed, kMargin + 248 + 24, y, 2);
        painter.drawText(QRect(kMargin + 248 + 24 + 496 + 24, y, 400, 72),
                         Qt::AlignLeft | Qt::AlignVCenter, row.what);
        y += 36 * 2 + rowGap;
    }
    // Painting has to be finished before the image is encoded.
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG"))
        throw ArtError(pngPath + ": cannot encode the PNG");
    WriteFile(pngPath, std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

} // namespace halvart
