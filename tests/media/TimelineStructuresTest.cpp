// The timelines of every structure an editor plays (auditions, split edits, multicam angles,
// connected clips, conformed rates, retimes, speed effects) through the client's own readings of the
// local file: the sanitizer, the locator re-derivation and the check of what the mix leaves out.
#include "media/TimelineLocalMediaCoordinator.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineSanitizer.h"
#include "media/TimelineSoundChecks.h"

#include "support/EditorPlays.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace timeline_structures_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives empty bytes, so callers must check for that before they
// compare anything.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every media reference of a document, percent-decoded, in document order.
QStringList mediaReferences(const QByteArray &document)
{
    // The white space before src keeps out longer attribute names that merely end in those
    // letters. Attributes such as srcEnable do not match either, because the equals sign must
    // follow at once.
    static const QRegularExpression reference(uR"re((?:<pathurl>([^<]*)</pathurl>|\ssrc="([^"]*)"))re"_s);
    QStringList found;
    for (auto match = reference.globalMatch(QString::fromUtf8(document)); match.hasNext();) {
        const auto next = match.next();
        // Only one of the two groups takes part in a match and the other is empty. An empty
        // pathurl still adds an empty entry, so the lists of two documents stay in step.
        const QString value = next.captured(1).isEmpty() ? next.captured(2) : next.captured(1);
        found.append(QUrl::fromPercentEncoding(value.trimmed().toUtf8()));
    }
    return found;
}

// Keeps the clip names in the order reported and drops the reasons, which
// namesWhatTheMixLeavesOut() checks.
QStringList names(const QList<UnmixableSound> &sounds)
{
    QStringList list;
    for (const UnmixableSound &sound : sounds)
        list.append(sound.clipName);
    return list;
}

// Wraps story items in a complete FCPXML document at 25 frames a second. Its one asset has the id
// "a", lasts 60 seconds and is marked as having sound, so an item can refer to it without
// declaring it.
QByteArray spine(const QByteArray &items)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" frameDuration="1/25s"/>
<asset id="a" name="Talk" start="0s" duration="60s" hasAudio="1"><media-rep src="asset://A"/></asset>
</resources><library><event name="E"><project name="P"><sequence format="r1"><spine>)" +
           items + "</spine></sequence></project></event></library></fcpxml>";
}

// The time map falls from 9s to 7s while the clip runs from 0s to 2s: one second in, the medium
// stands at 8s. The extra attributes go straight into the start tag, so they must begin with a
// space.
QByteArray backwards(const QByteArray &name, const QByteArray &extra = {})
{
    return "<asset-clip ref=\"a\" name=\"" + name + "\" offset=\"0s\" duration=\"2s\"" + extra +
           "><timeMap><timept time=\"0s\" value=\"9s\"/><timept time=\"2s\" value=\"7s\"/></timeMap>"
           "</asset-clip>";
}

// The name also serves as the clip item's id, which lets linkedSound() refer to it by name. The
// clip runs for 25 frames, one second at the time base that xmeml() sets. The parameters go inside
// a Time Remap effect, where speed and direction are read.
QByteArray xmemlClip(const QByteArray &name, const QByteArray &parameters, const QByteArray &enabled = "TRUE")
{
    return "<clipitem id=\"" + name + "\"><name>" + name + "</name><enabled>" + enabled +
           "</enabled><start>0</start><end>25</end><in>0</in><out>25</out><file id=\"f\"/>"
           "<filter><effect><name>Time Remap</name><effectid>timeremap</effectid>" +
           parameters + "</effect></filter></clipitem>";
}

QByteArray parameter(const QByteArray &id, const QByteArray &value)
{
    return "<parameter><parameterid>" + id + "</parameterid><value>" + value + "</value></parameter>";
}

// The first argument fills the sound track and the second the picture track, which stays empty by
// default.
QByteArray xmeml(const QByteArray &clips, const QByteArray &pictures = {})
{
    return "<?xml version=\"1.0\"?><!DOCTYPE xmeml><xmeml version=\"4\"><sequence><name>S</name><rate>"
           "<timebase>25</timebase></rate><media><video><track>" +
           pictures + "</track></video><audio><track>" + clips +
           "</track></audio></media></sequence></xmeml>";
}

// A sound clip item without an effect of its own, linked to the picture clip item `picture`.
QByteArray linkedSound(const QByteArray &name, const QByteArray &picture)
{
    // The link holds the id of the picture clip item. With no filter here, that link is the only
    // thing that can tell of a retimed picture.
    return "<clipitem id=\"" + name + "\"><name>" + name +
           "</name><start>0</start><end>25</end><in>0</in><out>25</out><file id=\"f\"/><link><linkclipref>" +
           picture + "</linkclipref><mediatype>video</mediatype></link></clipitem>";
}

} // namespace

// everyStructure() takes whole fixtures through cleaning, re-derivation and the sound check, and
// compares each step with the original file. namesWhatTheMixLeavesOut() runs the sound check alone
// on small documents built by the helpers above, most of them differing from a neighbour in one
// detail.
class TimelineStructuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Adds one row per fixture, named after it, so a failure tells which structure broke.
    void everyStructure_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // The cleaned copy keeps every structure as the editor wrote it, with every locator (the
    // alternatives' and the other angles' too) replaced by an identity the map takes back to the
    // medium; the re-derivation of the cleaned copy gives back the editor's own references; and
    // the clips whose sound the mix leaves out are named, in the file as read and as cleaned.
    void everyStructure()
    {
        QFETCH(test::EditorPlays, plays);
        const QString path = test::editorPlaysPath(plays);
        const QByteArray original = bytesOf(test::timelineDocumentPath(path));
        // Guards the comparisons below: from an unreadable fixture the reference list and the
        // markup counts would come out empty or zero and prove nothing.
        QVERIFY(!original.isEmpty());
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        // macOS mounts drives and shares under this folder, so its name in the cleaned copy would
        // mean that a locator was left in.
        QVERIFY(!sanitized->xml.contains("/Volumes/"));
        // No folder, drive or share of a medium is left, written in any form.
        const QString cleaned = QUrl::fromPercentEncoding(sanitized->xml);
        for (const QString &reference : mediaReferences(original)) {
            const QUrl url(reference);
            // A share or drive written with escaped backslashes is a folder all the same.
            const QString path = url.path();
            // Cuts at the last separator of either kind: /Volumes/Card/A.mov gives /Volumes/Card.
            // Without a separator both searches give -1, which is raised to 0, and the folder is
            // empty.
            QString folder =
                path.first(std::max<qsizetype>(0, std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'))));
            // In a path that starts with a slash and a backslash, the slash belongs to the URL and
            // not to the folder. Left in place, it would make the search miss the folder written
            // with backslashes alone.
            if (folder.startsWith(u"/\\"_s))
                folder.remove(0, 1);
            // A lone slash occurs in any XML document, so only longer folders are looked for. Case
            // is ignored, so a folder left in with other capitals is caught too.
            if (folder.size() > 1)
                QVERIFY2(!cleaned.contains(folder, Qt::CaseInsensitive), qPrintable(folder));
            // In a file URL, localhost means this same machine and gives away no server, so it is
            // not looked for.
            if (!url.host().isEmpty() && url.host().compare(u"localhost"_s, Qt::CaseInsensitive) != 0)
                QVERIFY2(!cleaned.contains(url.host(), Qt::CaseInsensitive), qPrintable(url.host()));
        }
        // Counts are compared, not places. Markup that a fixture lacks counts 0 on both sides, so
        // one list serves both FCPXML and XMEML. The space after some names keeps other tags out:
        // the bare video element of XMEML is not counted with FCPXML's video, which has
        // attributes.
        for (const char *markup : {"<audition",   "<timeMap",         "<timept ",       "<conform-rate",
                                   "audioStart=", "audioDuration=",   "<mc-source",     "srcEnable=",
                                   "lane=",       "<filter>",         "<parameterid>",  "<title ",
                                   "<caption ",   "<text-style-def ", "<video ",        "<gap ",
                                   "<marker ",    "<chapter-marker ", "<generatoritem", "<still"})
            QVERIFY2(sanitized->xml.count(markup) == original.count(markup), markup);

        // Several identities may lead to the same medium; the set keeps each name once.
        QSet<QString> named;
        for (const QString &locator : sanitized->locatorByAssetID)
            named.insert(tavlin::test::mediumNameOfLocator(locator));
        // Only the media that are heard have to be in the map. It may hold more, since
        // alternatives and unused angles get identities as well.
        for (const test::PlayedStretch &stretch : plays.heard)
            QVERIFY2(named.contains(stretch.medium), qPrintable(stretch.medium));

        // The way back uses nothing but the cleaned XML and the map, so both together must be
        // enough to restore the references.
        const auto rederived =
            TimelineLocatorRederiver::rehydrateLocators(sanitized->xml, sanitized->locatorByAssetID);
        QVERIFY(rederived);
        // Both lists are decoded and in document order. A lost, added or swapped reference fails
        // here, while a different but equal way of escaping does not.
        QCOMPARE(mediaReferences(*rederived), mediaReferences(original));

        // The same clips, in the same order, must be found before and after cleaning, so the sound
        // check cannot depend on the real locators.
        QCOMPARE(names(unmixableSounds(original)), plays.notMixable);
        QCOMPARE(names(unmixableSounds(sanitized->xml)), plays.notMixable);
    }

    // Each row gives a document and the sounds expected to be reported for it; an empty list means
    // that nothing is reported as left out.
    void namesWhatTheMixLeavesOut_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QList<UnmixableSound>>("expected");
        using R = UnmixableSoundReason;
        QTest::newRow("a clip played backwards")
            << spine(backwards("Back")) << QList<UnmixableSound>{{u"Back"_s, R::playsBackwards}};
        QTest::newRow("a disabled one is not played")
            << spine(backwards("Back", " enabled=\"0\"")) << QList<UnmixableSound>{};
        // The values run 0s, 1s, 1s, 5s: normal speed, then a second held on one frame, then four
        // seconds of medium in one. They never fall, so this does not count as backwards.
        QTest::newRow("forwards, held and sped up is mixed")
            << spine("<asset-clip ref=\"a\" name=\"Ramp\" offset=\"0s\" duration=\"3s\"><timeMap>"
                     "<timept time=\"0s\" value=\"0s\"/><timept time=\"1s\" value=\"1s\"/>"
                     "<timept time=\"2s\" value=\"1s\"/><timept time=\"3s\" "
                     "value=\"5s\"/></timeMap></asset-clip>")
            << QList<UnmixableSound>{};
        // The first item of an audition is the active one, so the reversed clip in second place is
        // not heard.
        QTest::newRow("an audition's alternative is not played")
            << spine("<audition offset=\"0s\"><asset-clip ref=\"a\" name=\"Pick\" offset=\"0s\" "
                     "duration=\"1s\"/>" +
                     backwards("Alternative") + "</audition>")
            << QList<UnmixableSound>{};
        QTest::newRow("its active pick is")
            << spine("<audition offset=\"0s\">" + backwards("Pick") + "</audition>")
            << QList<UnmixableSound>{{u"Pick"_s, R::playsBackwards}};
        // Two connected clips share a name but differ in lane and start, one at 1s and the other
        // at 0s. They give a single entry.
        QTest::newRow("connected to a gap, named once")
            << spine("<gap offset=\"0s\" duration=\"4s\">" +
                     backwards("Under", " lane=\"-1\"").replace("offset=\"0s\"", "offset=\"1s\"") +
                     backwards("Under", " lane=\"-2\"") + "</gap>")
            << QList<UnmixableSound>{{u"Under"_s, R::playsBackwards}};
        QTest::newRow("shown for its picture alone, it sounds nothing")
            << spine(backwards("Back", " srcEnable=\"video\"")) << QList<UnmixableSound>{};
        // The asset is marked as having sound, yet the clip holds only a video element. What
        // counts is what the clip contains, not what its medium could offer.
        QTest::newRow("a clip of picture alone played backwards sounds nothing")
            << spine("<clip name=\"Signage\" offset=\"0s\" duration=\"2s\"><timeMap><timept time=\"0s\" "
                     "value=\"9s\"/><timept time=\"2s\" value=\"7s\"/></timeMap><video ref=\"a\" "
                     "offset=\"0s\" duration=\"9s\"/></clip>")
            << QList<UnmixableSound>{};
        // The same clip with an audio element beside the video, which is enough to have it named.
        QTest::newRow("with its own sound it is named")
            << spine("<clip name=\"Signage\" offset=\"0s\" duration=\"2s\"><timeMap><timept time=\"0s\" "
                     "value=\"9s\"/><timept time=\"2s\" value=\"7s\"/></timeMap><video ref=\"a\" "
                     "offset=\"0s\" duration=\"9s\"/><audio ref=\"a\" offset=\"0s\" duration=\"9s\"/></clip>")
            << QList<UnmixableSound>{{u"Signage"_s, R::playsBackwards}};
        // Here the audio hangs inside the video element, one level deeper, and must still be
        // found.
        QTest::newRow("and with sound connected to its picture")
            << spine("<clip name=\"Signage\" offset=\"0s\" duration=\"2s\"><timeMap><timept time=\"0s\" "
                     "value=\"9s\"/><timept time=\"2s\" value=\"7s\"/></timeMap><video ref=\"a\" "
                     "offset=\"0s\" duration=\"9s\"><audio ref=\"a\" lane=\"-1\" offset=\"0s\" "
                     "duration=\"9s\"/></video></clip>")
            << QList<UnmixableSound>{{u"Signage"_s, R::playsBackwards}};
        // Puts the channel source just before the closing tag. It is the only source and is
        // inactive, so no sound of the reversed clip remains.
        QTest::newRow("its one channel source switched off")
            << spine(QByteArray(backwards("Back"))
                         .replace("</asset-clip>",
                                  "<audio-channel-source srcCh=\"1\" active=\"0\"/></asset-clip>"))
            << QList<UnmixableSound>{};
        // The clip's role is dialogue.camera and the one switched off is dialogue, so switching
        // off a main role has to cover its subroles.
        QTest::newRow("its role switched off in a sync clip's storyline")
            << spine("<sync-clip offset=\"0s\" name=\"Synced\" duration=\"2s\">" +
                     backwards("Back", " audioRole=\"dialogue.camera\"") +
                     "<sync-source sourceID=\"storyline\"><audio-role-source role=\"dialogue\" "
                     "active=\"0\"/></sync-source></sync-clip>")
            << QList<UnmixableSound>{};
        // The counterpart of the row above: music does not cover dialogue.camera, so the reversed
        // clip is still heard and named.
        QTest::newRow("another role switched off there")
            << spine("<sync-clip offset=\"0s\" name=\"Synced\" duration=\"2s\">" +
                     backwards("Back", " audioRole=\"dialogue.camera\"") +
                     "<sync-source sourceID=\"storyline\"><audio-role-source role=\"music\" "
                     "active=\"0\"/></sync-source></sync-clip>")
            << QList<UnmixableSound>{{u"Back"_s, R::playsBackwards}};
        // The reversed clip sits in lane -1 inside the storyline's clip, so it is the source
        // called "connected" that governs it, not "storyline".
        QTest::newRow("connected to a sync clip whose connected role is switched off")
            << spine("<sync-clip offset=\"0s\" name=\"Synced\" duration=\"2s\"><asset-clip ref=\"a\" "
                     "offset=\"0s\" duration=\"2s\">" +
                     backwards("Back", " lane=\"-1\" audioRole=\"effects\"") +
                     "</asset-clip><sync-source sourceID=\"connected\"><audio-role-source "
                     "role=\"effects\" active=\"0\"/></sync-source></sync-clip>")
            << QList<UnmixableSound>{};
        QTest::newRow("XMEML, negative speed") << xmeml(xmemlClip("Minus", parameter("speed", "-100")))
                                               << QList<UnmixableSound>{{u"Minus"_s, R::playsBackwards}};
        // The speed is a positive 50, so the direction has to come from the reverse parameter and
        // not only from the sign.
        QTest::newRow("XMEML, reversed")
            << xmeml(xmemlClip("Reversed", parameter("speed", "50") + parameter("reverse", "TRUE")))
            << QList<UnmixableSound>{{u"Reversed"_s, R::playsBackwards}};
        // The plain speed says 100, but variablespeed is set, so the clip is reported for its
        // changing speed.
        QTest::newRow("XMEML, a speed curve")
            << xmeml(xmemlClip("Curve", parameter("variablespeed", "1") + parameter("speed", "100")))
            << QList<UnmixableSound>{{u"Curve"_s, R::changesSpeed}};
        // A constant 250 with variablespeed at 0 can be mixed: a speed other than 100 is no ground
        // for leaving a sound out.
        QTest::newRow("XMEML, a steady speed is mixed")
            << xmeml(xmemlClip("Steady", parameter("variablespeed", "0") + parameter("speed", "250")))
            << QList<UnmixableSound>{};
        // The sound clip has no speed effect itself and is reported, under its own name, because
        // of the picture it is linked to.
        QTest::newRow("XMEML, sound linked to a picture played backwards")
            << xmeml(linkedSound("Linked", "Picture"), xmemlClip("Picture", parameter("reverse", "TRUE")))
            << QList<UnmixableSound>{{u"Linked"_s, R::playsBackwards}};
        // This sound runs forwards at 50 and has no link, so the reversed picture on the other
        // track does not count against it.
        QTest::newRow("XMEML, sound with an effect of its own")
            << xmeml(xmemlClip("Own", parameter("speed", "50")),
                     xmemlClip("Picture", parameter("reverse", "TRUE")))
            << QList<UnmixableSound>{};
        QTest::newRow("XMEML, a disabled clip")
            << xmeml(xmemlClip("Off", parameter("speed", "-100"), "FALSE")) << QList<UnmixableSound>{};
        // Levels the mix cannot follow: one role's among those a compound holds; keyframes or a
        // held level on a retimed clip it follows.
        QTest::newRow("a level for one role of a compound")
            << spine("<ref-clip ref=\"a\" name=\"Scene\" offset=\"0s\" duration=\"2s\"><audio-role-source "
                     "role=\"music\"><adjust-volume amount=\"-12dB\"/></audio-role-source></ref-clip>")
            << QList<UnmixableSound>{{u"Scene"_s, R::levelNotFollowed}};
        // The editor lowers a sync clip's recorder, or a multicam clip's sound angle, by its role.
        QTest::newRow("a level for one role of a sync clip")
            << spine("<sync-clip offset=\"0s\" name=\"Vows\" duration=\"2s\"><asset-clip ref=\"a\" "
                     "offset=\"0s\" duration=\"2s\" audioRole=\"dialogue.camera\"><asset-clip ref=\"a\" "
                     "lane=\"-1\" offset=\"0s\" duration=\"2s\" audioRole=\"dialogue.vows\"/></asset-clip>"
                     "<sync-source sourceID=\"connected\"><audio-role-source role=\"dialogue.vows\">"
                     "<adjust-volume amount=\"-6dB\"/></audio-role-source></sync-source></sync-clip>")
            << QList<UnmixableSound>{{u"Vows"_s, R::levelNotFollowed}};
        // The level sits on the angle that supplies the sound ("lav"), so it would be heard and
        // the clip is named.
        QTest::newRow("a level for one role of a multicam clip's sound angle")
            << spine("<mc-clip ref=\"m\" name=\"Angles\" offset=\"0s\" duration=\"2s\"><mc-source "
                     "angleID=\"cam\" srcEnable=\"video\"/><mc-source angleID=\"lav\" "
                     "srcEnable=\"audio\"><audio-role-source role=\"dialogue.lav\"><adjust-volume "
                     "amount=\"-6dB\"/></audio-role-source></mc-source></mc-clip>")
            << QList<UnmixableSound>{{u"Angles"_s, R::levelNotFollowed}};
        // The same level on the angle "cam", which is enabled for picture alone, changes nothing
        // that is heard.
        QTest::newRow("a level for one role of the angle it only shows")
            << spine(
                   "<mc-clip ref=\"m\" name=\"Angles\" offset=\"0s\" duration=\"2s\"><mc-source "
                   "angleID=\"cam\" srcEnable=\"video\"><audio-role-source role=\"dialogue\"><adjust-volume "
                   "amount=\"-6dB\"/></audio-role-source></mc-source><mc-source angleID=\"lav\" "
                   "srcEnable=\"audio\"/></mc-clip>")
            << QList<UnmixableSound>{};
        // The role source has no volume element, only active set to 0. Switching a role off is
        // something the mix can follow, unlike a level for that role.
        QTest::newRow("a role of a sync clip switched off is no level")
            << spine("<sync-clip offset=\"0s\" name=\"Vows\" duration=\"2s\"><asset-clip ref=\"a\" "
                     "offset=\"0s\" duration=\"2s\" audioRole=\"dialogue.camera\"/><sync-source "
                     "sourceID=\"storyline\"><audio-role-source role=\"dialogue.camera\" active=\"0\"/>"
                     "</sync-source></sync-clip>")
            << QList<UnmixableSound>{};
        // Two seconds of timeline cover one second of medium, so the clip plays forwards at half
        // speed while its level falls from 0dB to -20dB.
        const QByteArray retimedLevel =
            "<asset-clip ref=\"a\" name=\"Slow\" offset=\"0s\" duration=\"2s\"><timeMap><timept time=\"0s\" "
            "value=\"0s\"/><timept time=\"2s\" value=\"1s\"/></timeMap><adjust-volume><param name=\"amount\">"
            "<keyframeAnimation><keyframe time=\"0s\" value=\"0dB\"/><keyframe time=\"1s\" "
            "value=\"-20dB\"/></keyframeAnimation></param></adjust-volume></asset-clip>";
        QTest::newRow("keyframes on a retimed clip") << spine(retimedLevel) << QList<UnmixableSound>{};
        // The first replacement adds a fixed level and the second removes the keyframes, leaving
        // -6dB alone. The text searched for must match retimedLevel character by character:
        // replace() does nothing without a match, and the row would then still carry the
        // keyframes.
        QTest::newRow("a held level on a retimed clip")
            << spine(
                   QByteArray(retimedLevel)
                       .replace("<adjust-volume><param", "<adjust-volume amount=\"-6dB\"><param")
                       .replace(QByteArray("<param name=\"amount\"><keyframeAnimation><keyframe time=\"0s\" "
                                           "value=\"0dB\"/><keyframe time=\"1s\" value=\"-20dB\"/>"
                                           "</keyframeAnimation></param>"),
                                QByteArray()))
            << QList<UnmixableSound>{};
        // A document with another root gives an empty list, not an error.
        QTest::newRow("not a timeline") << QByteArray("<plist/>") << QList<UnmixableSound>{};
    }

    void namesWhatTheMixLeavesOut()
    {
        QFETCH(QByteArray, document);
        // Compares the whole list with the row's "expected" column, so the order and the number of
        // entries count as well.
        QTEST(unmixableSounds(document), "expected");
    }
};

TAVLIN_TEST(TimelineStructuresTest)

} // namespace timeline_structures_test

#include "TimelineStructuresTest.moc"
