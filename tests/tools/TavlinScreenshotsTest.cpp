#include "support/SpeechMix.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace tavlin_screenshots_test {

using namespace Qt::StringLiterals;

namespace {

// The main window's size when it first shows, which every shot keeps.
constexpr QSize windowSize(1100, 720);

const QStringList roadStages{u"home"_s,       u"files"_s,    u"transcript"_s, u"compose"_s,
                             u"generation"_s, u"versions"_s, u"export"_s};
const QStringList languages{u"en"_s, u"ru"_s};
const QStringList themes{u"light"_s, u"dark"_s};

QString roadShot(const QString &stage, const QString &language, const QString &theme)
{
    return u"road-%1-%2-%3.png"_s.arg(stage, language, theme);
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

// The mean brightness of the image, 0 (black) to 255 (white).
double meanBrightness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(line[x]);
    }
    return sum / (double(image.width()) * image.height());
}

// The share of pixels that differ between two images of one size.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += left[x] != right[x];
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

// tavlin-screenshots run into a fresh folder: the session area's screens and every stage of the
// project it walks against its own stand-in service, each in both languages and both themes, at
// the window's size and with real content.
class TavlinScreenshotsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir out_;

    QImage load(const QString &name) const
    {
        return QImage(out_.filePath(name)).convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!tavlin::test::haveSpeechSynthesis())
            QSKIP("needs espeak-ng to speak the walked interview");
        QVERIFY(out_.isValid());
        QProcess tool;
        tool.setProcessChannelMode(QProcess::SeparateChannels);
        tool.start(QStringLiteral(TAVLIN_SCREENSHOTS_PATH), {u"--out"_s, out_.path()});
        QVERIFY2(tool.waitForFinished(tavlin::test::scaledMs(240000)), "tavlin-screenshots did not finish in time");
        const QByteArray errors = tool.readAllStandardError().right(4000);
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, errors.constData());
    }

    void everyShotIsThereAtTheWindowsSizeWithContent_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names{u"sign-in-en-light.png"_s,    u"sign-in-en-dark.png"_s,
                          u"sign-in-ru-light.png"_s,    u"sign-in-ru-dark.png"_s,
                          u"gate-connecting.png"_s,     u"gate-offline.png"_s,
                          u"gate-could-not-load.png"_s, u"gate-account-unavailable.png"_s};
        for (const QString &stage : roadStages)
            for (const QString &language : languages)
                for (const QString &theme : themes)
                    names << roadShot(stage, language, theme);
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyShotIsThereAtTheWindowsSizeWithContent()
    {
        QFETCH(QString, name);
        const QImage image = load(name);
        QVERIFY2(!image.isNull(), qPrintable(name + u" is missing or unreadable"_s));
        QCOMPARE(image.size(), windowSize);
        // A blank or single-panel window has a handful of colours; text and controls bring many.
        QVERIFY2(distinctColours(image) > 40,
                 qPrintable(u"%1 holds only %2 colours"_s.arg(name).arg(distinctColours(image))));
    }

    // A dark shot is dark and a light one light; the Russian shot of a stage is not the English one.
    void eachLookOfAStageIsItsOwn_data()
    {
        QTest::addColumn<QString>("stage");
        for (const QString &stage : roadStages)
            QTest::newRow(qPrintable(stage)) << stage;
    }

    void eachLookOfAStageIsItsOwn()
    {
        QFETCH(QString, stage);
        for (const QString &language : languages) {
            const double light = meanBrightness(load(roadShot(stage, language, u"light"_s)));
            const double dark = meanBrightness(load(roadShot(stage, language, u"dark"_s)));
            QVERIFY2(light > 170 && dark < 90,
                     qPrintable(u"%1 %2: light %3, dark %4"_s.arg(stage, language).arg(light).arg(dark)));
        }
        for (const QString &theme : themes) {
            const QImage english = load(roadShot(stage, u"en"_s, theme));
            const QImage russian = load(roadShot(stage, u"ru"_s, theme));
            QVERIFY2(differingShare(english, russian) > 0.002,
                     qPrintable(u"%1 %2 looks the same in Russian"_s.arg(stage, theme)));
        }
    }

    // No two stages of the walk show the same window.
    void everyStageShowsItsOwnContent()
    {
        for (qsizetype i = 0; i < roadStages.size(); ++i) {
            const QImage one = load(roadShot(roadStages[i], u"en"_s, u"light"_s));
            for (qsizetype j = i + 1; j < roadStages.size(); ++j) {
                const QImage other = load(roadShot(roadStages[j], u"en"_s, u"light"_s));
                QVERIFY2(differingShare(one, other) > 0.02,
                         qPrintable(u"%1 and %2 show the same window"_s.arg(roadStages[i], roadStages[j])));
            }
        }
    }
};

TAVLIN_TEST(TavlinScreenshotsTest)

} // namespace tavlin_screenshots_test

#include "TavlinScreenshotsTest.moc"
#include "support/TestTime.h"
