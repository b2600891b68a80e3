// The yardstick of the start-up benchmark: a plain Qt Widgets process that shows what the setup
// program shows at start-up, a maximised frame and a dialog of the Changer Setup dialog's size
// (624 x 440 inside a 5-pixel frame and a caption) with 50 controls of the same kinds, each
// painted once into a picture, then ends.
//
//   bare_dialog [--config ROOT MANIFEST]
//
// With --config it is the floor of a Config run: after the two windows it paints a preview
// window and a wait box of the program's sizes once each, then writes the files of MANIFEST
// under ROOT with the syncs their durability needs (floor_files.h).
#include "tools/bench-startup/floor_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

template <typename Control> Control* Place(QDialog* dialog, int x, int y, int w, int h) {
    auto* control = new Control(dialog);
    control->setGeometry(x, y, w, h);
    return control;
}

} // namespace

// A window shown, painted once into a picture, and closed: false when nothing was painted.
bool PaintOnce(QWidget& window) {
    window.show();
    const bool painted = !window.grab().toImage().isNull();
    window.hide();
    return painted;
}

// The preview of a Config (template 4001: a list of diff lines and two buttons) and the wait box
// of the module copy (template 3001: a text and a gauge), each painted once.
bool PaintConfigWindows(QWidget* owner) {
    QDialog preview(owner);
    preview.setFixedSize(610, 421);
    auto* lines = Place<QListWidget>(&preview, 8, 8, 594, 360);
    for (int line = 0; line < 40; ++line)
        lines->addItem(QStringLiteral(" NLM%1=standard group-TAPES scsiid-01").arg(line));
    Place<QPushButton>(&preview, 200, 380, 84, 26)->setText(QStringLiteral("Continue"));
    Place<QPushButton>(&preview, 320, 380, 84, 26)->setText(QStringLiteral("Cancel"));
    QDialog wait(owner);
    wait.setFixedSize(386, 127);
    Place<QLabel>(&wait, 10, 10, 360, 40)->setText(QStringLiteral("Copying files..."));
    Place<QProgressBar>(&wait, 10, 60, 360, 20)->setValue(50);
    return PaintOnce(preview) && PaintOnce(wait);
}

int main(int argc, char** argv) {
    const char* root = nullptr;
    const char* manifest = nullptr;
    if (argc == 4 && std::strcmp(argv[1], "--config") == 0) {
        root = argv[2];
        manifest = argv[3];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: bare_dialog [--config ROOT MANIFEST]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Changer Setup"));
    frame.setAutoFillBackground(true);
    frame.setPalette(QPalette(QColor(0, 0, 160)));
    frame.showMaximized();
    QDialog dialog(&frame);
    dialog.setWindowTitle(QStringLiteral("Changer Setup"));
    dialog.setFixedSize(634, 469);
    int count = 0;
    // A column of labels beside fields and drop-down lists, as the changer editor has.
    for (int row = 0; row < 9; ++row, count += 3) {
        Place<QLabel>(&dialog, 8, 10 + row * 26, 90, 18)
            ->setText(QStringLiteral("Label %1").arg(row));
        auto* combo = Place<QComboBox>(&dialog, 100, 8 + row * 26, 120, 22);
        combo->addItems({QStringLiteral("<No Type Specified>"), QStringLiteral("Exabyte 60")});
        Place<QLineEdit>(&dialog, 230, 8 + row * 26, 60, 22)->setText(QStringLiteral("0"));
    }
    for (int row = 0; row < 4; ++row, count += 3) {
        Place<QLabel>(&dialog, 8, 250 + row * 26, 20, 18)->setText(QString::number(row + 1));
        Place<QLineEdit>(&dialog, 30, 248 + row * 26, 140, 22);
        Place<QLineEdit>(&dialog, 180, 248 + row * 26, 50, 22)->setText(QStringLiteral("0"));
    }
    auto* list = Place<QListWidget>(&dialog, 360, 30, 250, 300);
    for (int id = 0; id < 8; ++id)
        list->addItem(QStringLiteral("%1  TAPES").arg(id));
    Place<QGroupBox>(&dialog, 4, 240, 340, 120)->setTitle(QStringLiteral("Tape Drives In Changer"));
    Place<QGroupBox>(&dialog, 352, 8, 266, 340)->setTitle(QStringLiteral("SCSI Assignments"));
    Place<QCheckBox>(&dialog, 300, 10, 50, 18)->setText(QStringLiteral("Clean"));
    count += 4;
    const char* buttons[] = {"&Add", "C&lear", "Con&fig", "&Close", "&Help", "OK"};
    for (int i = 0; i < 6; ++i, ++count)
        Place<QPushButton>(&dialog, 10 + i * 100, 400, 84, 26)
            ->setText(QString::fromUtf8(buttons[i]));
    while (count < 50) {
        Place<QLabel>(&dialog, 300, 40 + count * 4, 50, 14)->setText(QStringLiteral("x"));
        ++count;
    }
    dialog.show();
    // Ready: both windows have painted; a picture of each proves it.
    QTimer::singleShot(0, &dialog, [&] {
        bool painted = !frame.grab().toImage().isNull() && !dialog.grab().toImage().isNull();
        if (painted && manifest) {
            painted = PaintConfigWindows(&dialog);
            const std::string error = WriteFloorFiles(root, manifest);
            if (!error.empty()) {
                std::fprintf(stderr, "bare_dialog: %s\n", error.c_str());
                painted = false;
            }
        }
        app.exit(painted ? 0 : 1);
    });
    return app.exec();
}
