// The yardstick of the start-up benchmark: a plain Qt Widgets dialog of the Changer Setup
// dialog's size (624 x 440 inside a 5-pixel frame and a caption) with 50 controls of the same
// kinds, shown, painted once into a picture, then the process ends.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

template <typename Control> Control* Place(QDialog* dialog, int x, int y, int w, int h) {
    auto* control = new Control(dialog);
    control->setGeometry(x, y, w, h);
    return control;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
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
    // Ready: the dialog has painted; a picture of it proves it.
    QTimer::singleShot(0, &dialog, [&] {
        const QImage picture = dialog.grab().toImage();
        app.exit(picture.isNull() ? 1 : 0);
    });
    return app.exec();
}
