// The setup frame and the resource library's dialogs, pixel for pixel against golden pictures
// taken with the drawing code they were first built with, and the program's screen on the demo
// network (the frame, the Changer Setup dialog and the SCSI list's icons and tiles). A picture that
// differs is kept in the test's scratch folder for a look.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Picture {
    const char* name;    // golden/NAME.png
    const char* program; // in the program folder
    QStringList arguments;
    bool onDemo = false; // the program on a copy of the demo network, its screen when it waits
};

void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.name;
}

class GoldenPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(GoldenPicture, MatchesPixelForPixel) {
    const Picture& picture = GetParam();
    QTemporaryDir scratch;
    scratch.setAutoRemove(false);
    ASSERT_TRUE(scratch.isValid());
    const QString out = scratch.filePath(QString::fromUtf8(picture.name) + ".png");
    QProcess program;
    QStringList arguments = QStringList{out} + picture.arguments;
    program.setWorkingDirectory(scratch.path());
    if (picture.onDemo) {
        ASSERT_EQ(QProcess::execute("cp", {"-R", QStringLiteral(DEMO_FOLDER), scratch.path()}), 0);
        const QString demo = scratch.filePath("demo");
        QFile script(scratch.filePath("script"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("close\nanswer yes\n");
        script.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NET_CFG", demo + "/NET.CFG");
        environment.insert("UI_SCRIPT", script.fileName());
        environment.insert("UI_TRANSCRIPT", scratch.filePath("transcript"));
        environment.insert("UI_SCREENSHOT", out);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(demo + "/disk");
        arguments.clear();
    }
    program.start(QStringLiteral(PROGRAM_FOLDER "/") + picture.program, arguments);
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QImage golden(QStringLiteral(GOLDEN_FOLDER "/") + picture.name + ".png");
    QImage actual(out);
    ASSERT_FALSE(golden.isNull());
    ASSERT_FALSE(actual.isNull());
    golden = golden.convertToFormat(QImage::Format_RGB32);
    actual = actual.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), golden.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x)
            if (actual.pixel(x, y) != golden.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << "; see "
                            << out.toStdString();
    if (differing == 0)
        QDir(scratch.path()).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    FrameAndDialogs, GoldenPicture,
    ::testing::Values(Picture{"frame", "frame_screenshot", {}},
                      Picture{"frame_long_title",
                              "frame_screenshot",
                              {QStringLiteral("A title long enough to make the letters smaller "
                                              "than their largest size")}},
                      Picture{"dialog_1001", "dialog_screenshot", {QStringLiteral("1001")}},
                      Picture{"dialog_2001", "dialog_screenshot", {QStringLiteral("2001")}},
                      Picture{"dialog_3001", "dialog_screenshot", {QStringLiteral("3001")}},
                      Picture{"program_on_demo", "setup", {}, true}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

} // namespace
