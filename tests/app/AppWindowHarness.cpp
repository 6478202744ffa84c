#include "AppWindowHarness.h"

#include "../integration/DevCloudProcess.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "platform/UserDefaults.h"
#include "session/VolatileTokenStore.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavlin::test {

AppLaunch debugLaunch(const DevCloudProcess &cloud)
{
    AppLaunch launch;
    launch.identity.build = TavlinRuntimeBuildIdentity::debug;
    launch.identity.apiEndpoint = TavlinRuntimeAPIEndpoint::loopback(cloud.baseUrl());
    launch.factories.tokenStore = [](QString) { return std::make_shared<VolatileTokenStore>(); };
    return launch;
}

std::unique_ptr<TavlinApp> launchApp(AppLaunch launch)
{
    QProcessEnvironment environment;
    if (launch.harness)
        environment.insert(u"XCTestConfigurationFilePath"_s, QString());
    // The API client trusts what every transfer of the run trusts.
    std::shared_ptr<NetworkSession> session = launch.factories.transferSession
                                                  ? launch.factories.transferSession()
                                                  : std::make_shared<NetworkSession>();
    auto model = makeLiveAppModel(launch.identity, std::make_shared<URLSessionTransport>(std::move(session)),
                                  std::move(launch.factories), environment);
    return std::make_unique<TavlinApp>(AppModelFactoryResult{std::move(model), true},
                                       std::make_unique<VolatileUserDefaults>());
}

namespace {

// The first item of that name that is shown, else the first of that name.
QQuickItem *findPreferringShown(QQuickItem *root, const QString &name, QQuickItem *&first)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name) {
        if (root->isVisible() && root->width() > 0)
            return root;
        if (!first)
            first = root;
    }
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findPreferringShown(child, name, first))
            return found;
    return nullptr;
}

} // namespace

QQuickItem *windowItem(TavlinApp &app, const QString &name)
{
    QQuickItem *first = nullptr;
    if (QQuickItem *shown = findPreferringShown(app.window()->contentItem(), name, first))
        return shown;
    return first;
}

bool isShown(TavlinApp &app, const QString &name)
{
    QQuickItem *found = windowItem(app, name);
    return found && found->isVisible() && found->width() > 0;
}

namespace {

// The scene point a click on the control lands on, when the control can take one.
std::optional<QPointF> clickPoint(TavlinApp &app, const QString &name)
{
    QQuickItem *control = windowItem(app, name);
    if (!control || !control->isVisible() || !control->isEnabled() || control->width() <= 0)
        return std::nullopt;
    // As a user scrolls a control into the middle of its view before clicking it, clear of the bars
    // that lie over the view's edges.
    for (QQuickItem *each = control->parentItem(); each; each = each->parentItem()) {
        if (!each->inherits("QQuickFlickable"))
            continue;
        QQuickItem *content = qvariant_cast<QQuickItem *>(each->property("contentItem"));
        if (!content)
            break;
        const QPointF inContent = control->mapToItem(content, QPointF(0, control->height() / 2));
        const qreal most = std::max<qreal>(0, each->property("contentHeight").toReal() - each->height());
        const qreal wanted = std::clamp<qreal>(inContent.y() - each->height() / 2, 0, most);
        if (std::abs(wanted - each->property("contentY").toReal()) > 1)
            each->setProperty("contentY", wanted);
        break;
    }
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    if (!app.window()->contentItem()->contains(centre))
        return std::nullopt;
    return centre;
}

} // namespace

bool canClick(TavlinApp &app, const QString &name)
{
    return clickPoint(app, name).has_value();
}

bool clickOn(TavlinApp &app, const QString &name)
{
    const std::optional<QPointF> centre = clickPoint(app, name);
    if (!centre)
        return false;
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre->toPoint());
    return true;
}

bool typeInto(TavlinApp &app, const QString &name, const QString &text)
{
    QQuickItem *field = windowItem(app, name);
    if (!field || !field->isVisible() || !field->isEnabled())
        return false;
    field->forceActiveFocus(Qt::MouseFocusReason);
    if (!field->hasActiveFocus())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(app.window(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, app.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    return true;
}

bool chooseInOpenPanel(const QString &path, int timeoutMs)
{
    QPointer<QFileDialog> panel;
    QElapsedTimer waited;
    waited.start();
    while (!panel && waited.elapsed() < timeoutMs) {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                panel = dialog;
        if (!panel)
            QTest::qWait(50);
    }
    if (!panel)
        return false;
    // As a user types the path into the panel's name field and presses Open.
    const QFileInfo chosen(path);
    panel->setDirectory(chosen.absolutePath());
    auto *name = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!name)
        return false;
    name->setText(chosen.absoluteFilePath());
    QMetaObject::invokeMethod(panel, "accept");
    if (QTest::qWaitFor([&] { return !panel || !panel->isVisible(); }, timeoutMs))
        return true;
    qWarning() << "the open panel stayed open with" << panel->selectedFiles();
    return false;
}

namespace {

bool anyVisibleText(QQuickItem *root, const std::function<bool(const QString &)> &matches)
{
    if (!root || !root->isVisible())
        return false;
    if (matches(root->property("text").toString()))
        return true;
    for (QQuickItem *child : root->childItems())
        if (anyVisibleText(child, matches))
            return true;
    return false;
}

} // namespace

bool showsText(QQuickItem *root, const QString &text)
{
    return anyVisibleText(root, [&](const QString &shown) { return shown == text; });
}

bool showsTextContaining(QQuickItem *root, const QString &part)
{
    return anyVisibleText(root, [&](const QString &shown) { return shown.contains(part); });
}

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fcpxmlFor(const QString &audio, int seconds)
{
    const QByteArray source = QUrl::fromLocalFile(audio).toEncoded();
    const QByteArray duration = QByteArray::number(seconds) + "s";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources><format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
           "<asset id=\"r2\" name=\"Interview\" start=\"0s\" duration=\"" +
           duration +
           "\" hasAudio=\"1\" "
           "audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">"
           "<media-rep kind=\"original-media\" src=\"" +
           source +
           "\"/></asset></resources>\n"
           "<library><event name=\"Day 1\"><project name=\"Interview\"><sequence format=\"r1\" duration=\"" +
           duration +
           "\" tcStart=\"0s\" audioLayout=\"stereo\" audioRate=\"48k\"><spine>"
           "<asset-clip ref=\"r2\" offset=\"0s\" name=\"Interview\" duration=\"" +
           duration +
           "\"/>"
           "</spine></sequence></project></event></library>\n</fcpxml>\n";
}

QByteArray xmemlFor(const QString &audio, int seconds)
{
    const QByteArray frames = QByteArray::number(seconds * 25);
    const QByteArray rate = "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>";
    const QByteArray path = QUrl::fromLocalFile(audio).toEncoded();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Interview</name><duration>" +
           frames + "</duration>" + rate +
           "<media><audio><track><clipitem id=\"clipitem-1\"><name>interview.wav</name>"
           "<enabled>TRUE</enabled><duration>" +
           frames + "</duration>" + rate + "<start>0</start><end>" + frames + "</end><in>0</in><out>" +
           frames +
           "</out>"
           "<file id=\"file-1\"><name>interview.wav</name><pathurl>" +
           path + "</pathurl>" + rate + "<duration>" + frames +
           "</duration><media><audio><samplecharacteristics><depth>16</depth>"
           "<samplerate>48000</samplerate></samplecharacteristics><channelcount>2</channelcount></audio>"
           "</media></file><sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"
           "</clipitem></track></audio></media></sequence>\n</xmeml>\n";
}

} // namespace

std::optional<SpokenInterview> makeSpokenInterview(const QString &folder, QString *error)
{
    // Anna asks in one voice, Tom answers in another.
    const struct
    {
        const char *voice;
        const char *line;
    } lines[] = {
        {"en-us", "Tom, what brought you to the harbour this morning?"},
        {"en-gb+m3", "I come here every day before work. The boats leave at six."},
        {"en-us", "What do you remember about the old fish market?"},
        {"en-gb+m3", "It was loud and cold, and everyone knew each other by name."},
    };
    QStringList concat;
    QStringList inputs;
    const QDir dir(folder);
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const QString part = dir.filePath(u"line-%1.wav"_s.arg(i));
        QProcess speak;
        speak.start(u"espeak-ng"_s, {u"-v"_s, QString::fromLatin1(lines[i].voice), u"-s"_s, u"150"_s, u"-w"_s,
                                     part, QString::fromLatin1(lines[i].line)});
        if (!speak.waitForFinished(60000) || speak.exitStatus() != QProcess::NormalExit ||
            speak.exitCode() != 0) {
            if (error)
                *error = u"espeak-ng could not speak the interview"_s;
            return std::nullopt;
        }
        inputs << u"-i"_s << part;
        concat << u"[%1:a]"_s.arg(i);
    }
    SpokenInterview interview;
    // The file runs a second past the clip, so sample rounding never leaves the clip short.
    interview.seconds = 20;
    interview.audio = dir.filePath(u"interview.wav"_s);
    const QString filter = concat.join(QString()) + u"concat=n=%1:v=0:a=1,apad"_s.arg(std::size(lines));
    if (!runBuiltFFmpeg(inputs + QStringList{u"-filter_complex"_s, filter, u"-t"_s,
                                             QString::number(interview.seconds + 1), u"-ar"_s, u"48000"_s,
                                             u"-ac"_s, u"2"_s, u"-y"_s, interview.audio})) {
        if (error)
            *error = u"ffmpeg could not join the interview"_s;
        return std::nullopt;
    }
    interview.fcpxml = dir.filePath(u"Interview.fcpxml"_s);
    interview.bundle = dir.filePath(u"Interview.fcpxmld"_s);
    interview.xmeml = dir.filePath(u"Interview.xml"_s);
    const QByteArray fcpxml = fcpxmlFor(interview.audio, interview.seconds);
    if (!writeFile(interview.fcpxml, fcpxml) || !dir.mkpath(interview.bundle) ||
        !writeFile(QDir(interview.bundle).filePath(u"Info.fcpxml"_s), fcpxml) ||
        !writeFile(interview.xmeml, xmemlFor(interview.audio, interview.seconds))) {
        if (error)
            *error = u"the interview's timelines could not be written"_s;
        return std::nullopt;
    }
    return interview;
}

void saveShot(TavlinApp &app, const QString &name)
{
    const QString folder = qEnvironmentVariable("TAVLIN_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(300);
    app.window()->grabWindow().save(QDir(folder).filePath(name + u".png"_s));
}

int framesDrawnOver(QQuickWindow *window, std::chrono::milliseconds span)
{
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < span.count())
        QTest::qWait(50);
    QObject::disconnect(counting);
    return frames;
}

namespace {

bool isEffectivelyVisible(QObject *object)
{
    for (QObject *each = object; each; each = each->parent())
        if (auto *item = qobject_cast<QQuickItem *>(each))
            return item->isVisible();
    return true;
}

QString describe(QObject *object)
{
    QString path;
    for (QObject *each = object; each; each = each->parent()) {
        if (!each->objectName().isEmpty()) {
            path = each->objectName();
            break;
        }
    }
    return QString::fromLatin1(object->metaObject()->className()) + u" in "_s +
           (path.isEmpty() ? u"?"_s : path);
}

void collectRunning(QObject *object, QStringList &found)
{
    const bool running = object->property("running").toBool();
    if (running && (object->inherits("QQmlTimer") || object->inherits("QQuickAbstractAnimation") ||
                    (object->inherits("QQuickBusyIndicator") && isEffectivelyVisible(object))))
        found.append(describe(object));
    for (QObject *child : object->children())
        collectRunning(child, found);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (child->parent() != object)
                collectRunning(child, found);
}

} // namespace

QString runningAnimations(QQuickWindow *window)
{
    QStringList found;
    collectRunning(window->contentItem(), found);
    found.removeDuplicates();
    return found.join(u"; "_s);
}

} // namespace tavlin::test
