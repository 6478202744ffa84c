/*
 * Checks the gate that decides whether a timeline document may be delivered to an editor. Small
 * helpers build FCPXML and XMEML text around a body, so a row can break one rule while the rest
 * stays valid. The prologue and integer checks are tested alone, then whole documents go through
 * isDeliverableTimeline for the targets. Further tests read the validator's records directly, feed
 * it documents with DTD declarations and try real editor exports.
 */
#include "content/FCPXMLStructureValidator.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

namespace timeline_structure_validation_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Bytes and decoded text come from the same document here. A test that needs them to disagree must
// call isDeliverableTimeline itself.
bool deliverable(const QByteArray &document, TimelineDeliveryTarget target)
{
    return isDeliverableTimeline(document, QString::fromUtf8(document), target);
}

// Prologue and default version are acceptable, so a refused row points to its body or to the
// version it passes.
QByteArray fcpxml(const QByteArray &body, const QByteArray &version = "1.11")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"" + version +
           "\">\n<resources/>\n" + body + "\n</fcpxml>\n";
}

const QByteArray oneProject = "<library><event><project name=\"Cut\"><sequence><spine/>"
                              "</sequence></project></event></library>";

// Writes the accepted form of a link: the reference as an attribute and four child fields. Rows
// that need a missing field or a reference in a child element spell out their own markup.
QByteArray linkTo(const QByteArray &reference, const QByteArray &trackIndex = "1")
{
    return "<link linkclipref=\"" + reference + "\"><mediatype>audio</mediatype><trackindex>" + trackIndex +
           "</trackindex><clipindex>1</clipindex><groupindex>1</groupindex></link>";
}

QByteArray sourceTrack(const QByteArray &trackIndex = "1")
{
    return "<sourcetrack><mediatype>audio</mediatype><trackindex>" + trackIndex +
           "</trackindex></sourcetrack>";
}

// The body comes after the master clip id, so a row can add a source track, links, a nested clip
// or a second masterclipid through it.
QByteArray clip(const QByteArray &id, const QByteArray &master, const QByteArray &body)
{
    return "<clipitem id=\"" + id + "\"><name>Take</name><masterclipid>" + master + "</masterclipid>" + body +
           "</clipitem>";
}

// One sequence whose video track holds `video` and whose audio track holds `audio`.
QByteArray xmeml(const QByteArray &video, const QByteArray &audio, const QByteArray &outside = {},
                 const QByteArray &version = "4")
{
    // `outside` goes into the sequence but before the media element, which places it outside both
    // video and audio.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"" + version +
           "\">\n<sequence id=\"sequence-1\"><name>Story</name>" + outside + "<media><video><track>" + video +
           "</track></video><audio><track>" + audio + "</track></audio></media></sequence>\n</xmeml>\n";
}

// The ids of these three clips belong together: the link in v1 names a1, and both carry master
// clip m1. Changing one of them alone breaks the link rules and with them most accepted rows.
const QByteArray audioClip = clip("a1", "m1", sourceTrack());
const QByteArray linkedVideo = clip("v1", "m1", linkTo("a1"));
const QByteArray plainVideo = clip("v1", "m1", {});

} // namespace

class TimelineStructureValidationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void prologue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("expected");

        QTest::newRow("declaration and bare DOCTYPE")
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">"_s << u"fcpxml"_s
            << true;
        QTest::newRow("no declaration, leading space")
            << u"  \n<!DOCTYPE xmeml><xmeml>"_s << u"xmeml"_s << true;
        QTest::newRow("comments before and after the DOCTYPE")
            << u"<?xml version=\"1.0\"?><!-- made\r\nby us --><!DOCTYPE fcpxml><!-- x -->\n<fcpxml>"_s
            << u"fcpxml"_s << true;
        // The comment's text is "->". The dashes of the opening must not be counted again as part
        // of a closing "-->", or the comment would end too early and leave stray text before the
        // DOCTYPE.
        QTest::newRow("comment closing right after its opening")
            << u"<!--->--><!DOCTYPE fcpxml><fcpxml>"_s << u"fcpxml"_s << true;
        // Twelve million hyphens, about 24 MB as UTF-16, each of which could begin the closing
        // mark. A scan that recurses or backtracks per character would fail or stall here.
        QTest::newRow("long comment")
            << u"<!--"_s + QString(12'000'000, u'-') + u"x--><!DOCTYPE xmeml><xmeml>"_s << u"xmeml"_s << true;
        // This check is looser than the element rules: a root that differs in case passes here and
        // is refused later, see "root name differs in case" under finalCut.
        QTest::newRow("letter case ignored")
            << u"<!doctype FCPXML>\n<FcpXml version=\"1.11\">"_s << u"fcpxml"_s << true;
        QTest::newRow("no DOCTYPE") << u"<?xml version=\"1.0\"?><fcpxml>"_s << u"fcpxml"_s << false;
        // Only a bare DOCTYPE passes. An internal subset could declare entities, and the two rows
        // below would point to an external DTD.
        QTest::newRow("internal subset")
            << u"<!DOCTYPE fcpxml [ <!ENTITY a \"b\"> ]><fcpxml>"_s << u"fcpxml"_s << false;
        QTest::newRow("system identifier")
            << u"<!DOCTYPE fcpxml SYSTEM \"fcpxml.dtd\"><fcpxml>"_s << u"fcpxml"_s << false;
        QTest::newRow("public identifier")
            << u"<!DOCTYPE xmeml PUBLIC \"-//x//y\" \"z.dtd\"><xmeml>"_s << u"xmeml"_s << false;
        QTest::newRow("DOCTYPE names another root") << u"<!DOCTYPE xmeml><fcpxml>"_s << u"fcpxml"_s << false;
        QTest::newRow("root tag with a longer name")
            << u"<!DOCTYPE fcpxml><fcpxmlx>"_s << u"fcpxml"_s << false;
        QTest::newRow("empty-element root") << u"<!DOCTYPE fcpxml><fcpxml/>"_s << u"fcpxml"_s << false;
        QTest::newRow("text before the root") << u"<!DOCTYPE fcpxml>x<fcpxml>"_s << u"fcpxml"_s << false;
        // The comment never closes, so the DOCTYPE and root inside it do not count.
        QTest::newRow("unfinished comment stays")
            << u"<!-- <!DOCTYPE fcpxml><fcpxml>"_s << u"fcpxml"_s << false;
        // Document and requested root agree here, so the refusal is due to the root name itself.
        QTest::newRow("other root") << u"<!DOCTYPE xml><xml>"_s << u"xml"_s << false;
    }
    void prologue()
    {
        QFETCH(QString, text);
        QFETCH(QString, root);
        QFETCH(bool, expected);
        QCOMPARE(hasPlainTimelinePrologue(text, root), expected);
    }

    void canonicalPositiveInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << u"1"_s << true;
        QTest::newRow("12") << u"12"_s << true;
        // 2^63 - 1, the largest signed 64-bit value; the overflow row is one more.
        QTest::newRow("largest") << u"9223372036854775807"_s << true;
        QTest::newRow("0") << u"0"_s << false;
        // A value has one accepted spelling: no leading zero, sign or space. Without that, "01"
        // and "1" would be two texts for the same index.
        QTest::newRow("01") << u"01"_s << false;
        QTest::newRow("+1") << u"+1"_s << false;
        QTest::newRow("-1") << u"-1"_s << false;
        QTest::newRow("leading space") << u" 1"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("overflow") << u"9223372036854775808"_s << false;
        // Unicode counts this as a decimal digit, so a test with QChar::isDigit would let it
        // through.
        QTest::newRow("other digits") << u"١"_s << false;
    }
    void canonicalPositiveInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(isCanonicalPositiveInteger(text), expected);
    }

    void finalCut_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("expected");

        QTest::newRow("one project, one sequence") << fcpxml(oneProject) << true;
        // The document holds two sequences, yet just the one inside the project is counted.
        QTest::newRow("sequences outside the project do not count")
            << fcpxml("<media><sequence/></media>" + oneProject) << true;
        // A child linkclipref and a nested clip item both get an XMEML document refused, as rows
        // of xmemlTargets show. They must not affect a Final Cut delivery.
        QTest::newRow("XMEML violations are not consulted")
            << fcpxml("<link><linkclipref>x</linkclipref></link><clipitem><clipitem/></clipitem>" +
                      oneProject)
            << true;
        QTest::newRow("version 1.10") << fcpxml(oneProject, "1.10") << false;
        // Written by hand because the helper puts a version on every root.
        QTest::newRow("no version") << QByteArray("<!DOCTYPE fcpxml><fcpxml>" + oneProject + "</fcpxml>")
                                    << false;
        QTest::newRow("two projects") << fcpxml(oneProject + oneProject) << false;
        QTest::newRow("project with two sequences")
            << fcpxml("<project><sequence/><sequence/></project>") << false;
        QTest::newRow("no project") << fcpxml("<library/>") << false;
        // The DOCTYPE is fine and the prologue check ignores case, so it is the case-sensitive
        // comparison of the parsed root that refuses this.
        QTest::newRow("root name differs in case")
            << QByteArray("<!DOCTYPE fcpxml><FCPXML version=\"1.11\">" + oneProject + "</FCPXML>") << false;
        QTest::newRow("not well-formed") << fcpxml(oneProject + "<event>") << false;
        // With a bare DOCTYPE no entity can be declared, so a reference outside the five
        // predefined ones is an error.
        QTest::newRow("undeclared entity") << fcpxml("<note>&ext;</note>" + oneProject) << false;
        // The CDATA text "<project>" is not an element. If it were counted, there would be two
        // projects and the row would fail.
        QTest::newRow("predefined entities and CDATA are fine")
            << fcpxml("<note a=\"&lt;&amp;\"><![CDATA[<project>]]>&#65;</note>" + oneProject) << true;
    }
    void finalCut()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, expected);
        QCOMPARE(deliverable(document, TimelineDeliveryTarget::finalCut), expected);
    }

    // The two editors want opposite things from the same format: Premiere needs a linked video
    // clip where there is video, Resolve accepts no link. Rows with false for both break a rule
    // the targets share.
    void xmemlTargets_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("premiere");
        QTest::addColumn<bool>("resolve");

        QTest::newRow("linked video") << xmeml(linkedVideo, audioClip) << true << false;
        QTest::newRow("unlinked video") << xmeml(plainVideo, audioClip) << false << true;
        // One linked clip is enough for Premiere and enough to rule out Resolve; the unlinked v2
        // does no harm.
        QTest::newRow("one of two video clips linked")
            << xmeml(linkedVideo + clip("v2", "m2", {}), audioClip) << true << false;
        // Master id, reference and track index are compared after trimming, so " a1 " finds a1. A
        // clip's own id is not trimmed: " v1" is refused further down.
        QTest::newRow("field values trimmed")
            << xmeml(clip("v1", " m1\n", linkTo(" a1 ", " 1 ")), audioClip) << true << false;
        // The blank id and missing master clip would be refused inside a track. Outside video and
        // audio those clip rules do not apply, but links and nesting are still refused there, as
        // later rows show.
        QTest::newRow("clip items outside video and audio are not counted")
            << xmeml(plainVideo, audioClip, "<clipitem id=\" \"/>") << false << true;

        QTest::newRow("version 5") << xmeml(plainVideo, audioClip, {}, "5") << false << false;
        // The second sequence is empty and breaks nothing else, so the count alone causes the
        // refusal.
        QTest::newRow("two top-level sequences")
            << xmeml(plainVideo, audioClip).replace("</xmeml>", "<sequence/></xmeml>") << false << false;
        QTest::newRow("no audio clip") << xmeml(plainVideo, {}) << false << false;
        // Sound alone: nothing to link, so both editors take it; its audio clips keep their rules.
        QTest::newRow("no video clip") << xmeml({}, audioClip) << true << true;
        // The replaced text must match what xmeml writes for an empty video track. Otherwise
        // nothing is removed and the row merely repeats the one before.
        QTest::newRow("no video element")
            << QByteArray(xmeml({}, audioClip)).replace("<video><track></track></video>", "") << true << true;
        QTest::newRow("sound alone with two clips")
            << xmeml({}, audioClip + clip("a2", "m2", sourceTrack("2"))) << true << true;
        QTest::newRow("sound alone without a source track")
            << xmeml({}, clip("a1", "m1", {})) << false << false;
        QTest::newRow("sound alone with a link")
            << xmeml({}, clip("a1", "m1", sourceTrack() + linkTo("a1"))) << false << false;
        QTest::newRow("neither picture nor sound") << xmeml({}, {}) << false << false;
        // The clip a1 exists, but the reference must be an attribute of the link; a child element
        // is not accepted.
        QTest::newRow("linkclipref element")
            << xmeml(clip("v1", "m1", "<link><linkclipref>a1</linkclipref></link>"), audioClip) << false
            << false;
        // Links run from video to audio. This one points back to an existing clip with the same
        // master id and is still refused.
        QTest::newRow("link inside an audio clip")
            << xmeml(linkedVideo, clip("a1", "m1", sourceTrack() + linkTo("v1"))) << false << false;
        QTest::newRow("link outside any clip item")
            << xmeml(plainVideo, audioClip, linkTo("a1")) << false << false;
        QTest::newRow("link in a clip item outside video and audio")
            << xmeml(plainVideo, audioClip, clip("x", "m", linkTo("a1"))) << false << false;
        QTest::newRow("nested clip item")
            << xmeml(clip("v1", "m1", clip("v2", "m1", {})), audioClip) << false << false;
        QTest::newRow("nested clip item outside video and audio")
            << xmeml(plainVideo, audioClip, "<clipitem><clipitem/></clipitem>") << false << false;
        // An audio clip needs exactly one source track, so two equal ones fail just like none. The
        // video clip two rows below must have none.
        QTest::newRow("two source tracks")
            << xmeml(plainVideo, clip("a1", "m1", sourceTrack() + sourceTrack())) << false << false;
        QTest::newRow("no source track") << xmeml(plainVideo, clip("a1", "m1", {})) << false << false;
        QTest::newRow("source track in a video clip")
            << xmeml(clip("v1", "m1", sourceTrack()), audioClip) << false << false;
        QTest::newRow("source track of video media")
            << xmeml(plainVideo, clip("a1", "m1",
                                      "<sourcetrack><mediatype>video</mediatype><trackindex>1</trackindex>"
                                      "</sourcetrack>"))
            << false << false;
        QTest::newRow("source track index with a leading zero")
            << xmeml(plainVideo, clip("a1", "m1", sourceTrack("01"))) << false << false;
        QTest::newRow("link to a missing clip")
            << xmeml(clip("v1", "m1", linkTo("a2")), audioClip) << false << false;
        // v2 exists and shares master clip m1, so its being a video clip is the reason for the
        // refusal.
        QTest::newRow("link to a video clip")
            << xmeml(clip("v1", "m1", linkTo("v2")) + clip("v2", "m1", {}), audioClip) << false << false;
        QTest::newRow("link without reference")
            << xmeml(clip("v1", "m1", "<link><mediatype>audio</mediatype></link>"), audioClip) << false
            << false;
        // The link finds a1, but m2 and m1 differ: linked clips must come from the same master
        // clip.
        QTest::newRow("master clip ids differ")
            << xmeml(clip("v1", "m2", linkTo("a1")), audioClip) << false << false;
        QTest::newRow("link track index with a leading zero")
            << xmeml(clip("v1", "m1", linkTo("a1", "01")), audioClip) << false << false;
        // The mediatype, trackindex and clipindex are as linkTo writes them; the absent groupindex
        // alone makes the link incomplete.
        QTest::newRow("link missing its group index")
            << xmeml(clip("v1", "m1",
                          "<link linkclipref=\"a1\"><mediatype>audio</mediatype><trackindex>1"
                          "</trackindex><clipindex>1</clipindex></link>"),
                     audioClip)
            << false << false;
        QTest::newRow("empty master clip id") << xmeml(clip("v1", "", {}), audioClip) << false << false;
        // Text in CDATA is not taken as a field value, so this clip counts as having no master id,
        // although an XML reader would normally see "m1".
        QTest::newRow("master clip id as CDATA is not read")
            << xmeml(clip("v1", "<![CDATA[m1]]>", {}), audioClip) << false << false;
        // Both values are equal, yet a repeated field is refused rather than merged.
        QTest::newRow("two master clip ids")
            << xmeml(clip("v1", "m1", "<masterclipid>m1</masterclipid>"), audioClip) << false << false;
        // Ids must be unique across video and audio together. The audio clip would be valid under
        // another id.
        QTest::newRow("repeated id") << xmeml(plainVideo, clip("v1", "m1", sourceTrack())) << false << false;
        QTest::newRow("id with surrounding space")
            << xmeml(clip(" v1", "m1", {}), audioClip) << false << false;
        // clip() writes an id every time, so this one is spelled out.
        QTest::newRow("missing id") << xmeml("<clipitem><masterclipid>m1</masterclipid></clipitem>",
                                             audioClip)
                                    << false << false;
    }
    void xmemlTargets()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, premiere);
        QFETCH(bool, resolve);
        QCOMPARE(deliverable(document, TimelineDeliveryTarget::premiere), premiere);
        QCOMPARE(deliverable(document, TimelineDeliveryTarget::resolve), resolve);
        // An xmeml root never suits Final Cut, whatever the row expects of the other two targets.
        QVERIFY(!deliverable(document, TimelineDeliveryTarget::finalCut));
    }

    void recordsFollowTheDocument()
    {
        FCPXMLStructureValidator validator;
        // Calls the validator without a target, so the test sees what was collected rather than a
        // verdict.
        QVERIFY(validator.parse(xmeml(clip("v1", "m1", linkTo("a1")), audioClip)));
        // The media kind in the record is that of the clip holding the link. It is video here,
        // while the link's own mediatype field says audio.
        XMEMLLinkRecord link{u"a1"_s, XMEMLMediaKind::video, {}};
        link.fieldValues = {{u"mediatype"_s, {u"audio"_s}},
                            {u"trackindex"_s, {u"1"_s}},
                            {u"clipindex"_s, {u"1"_s}},
                            {u"groupindex"_s, {u"1"_s}}};
        const XMEMLSourceTrackRecord track{{{u"mediatype"_s, {u"audio"_s}}, {u"trackindex"_s, {u"1"_s}}}};
        // Records follow document order, the video clip first. The link belongs to v1 and the
        // source track to a1.
        const QList<XMEMLClipRecord> expected{
            {u"v1"_s, XMEMLMediaKind::video, {u"m1"_s}, {}, {link}},
            {u"a1"_s, XMEMLMediaKind::audio, {u"m1"_s}, {track}, {}},
        };
        QCOMPARE(validator.clips, expected);
        // After a complete parse the working state must be back at rest: every opened element
        // closed, and no clip, link or text field still current.
        QCOMPARE(validator.depth, 0);
        QVERIFY(validator.elementStack.isEmpty());
        QVERIFY(!validator.currentClip && !validator.currentLink && !validator.currentTextContext);
    }

    // A DOCTYPE with declarations never reaches the element rules, even when the text that
    // passed the prologue check is not what the bytes hold.
    void declarationsInTheBytesAreRefused()
    {
        // If the entity were expanded, the version would read 1.11 and the document would pass the
        // version rule. The refusal must therefore come from the declaration itself.
        const QByteArray hostile =
            "<!DOCTYPE fcpxml [<!ENTITY v \"1.11\">]><fcpxml version=\"&v;\">" + oneProject + "</fcpxml>";
        // The text is a valid document and passes the prologue check, so the parser reading the
        // bytes is the one that has to refuse.
        QVERIFY(!isDeliverableTimeline(hostile, QString::fromUtf8(fcpxml(oneProject)),
                                       TimelineDeliveryTarget::finalCut));
        for (const char *name :
             {"timelines/xxe.fcpxml", "timelines/parameter-entity.fcpxml", "timelines/billion-laughs.xml"}) {
            QFile file(test::fixturePath(QString::fromLatin1(name)));
            // An unopened file would read as empty and be refused too, letting the test pass
            // without having tried the fixture.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const auto target : {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere,
                                      TimelineDeliveryTarget::resolve})
                QVERIFY2(!deliverable(bytes, target), name);
        }
    }

    void editorExports_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<bool>("expected");

        using enum TimelineDeliveryTarget;
        QTest::newRow("1.11 project") << u"fcpxml/23.98.fcpxml"_s << finalCut << true;
        // Real projects keep compound clips as further sequences outside the project, the case
        // built by hand in finalCut_data.
        QTest::newRow("compound clip sequences beside the project")
            << u"fcpxml/CompoundClips.fcpxml"_s << finalCut << true;
        QTest::newRow("1.11 project, wrong target") << u"fcpxml/23.98.fcpxml"_s << premiere << false;
        // The version must be exactly 1.11: the older 1.10 and the newer 1.13 are both refused.
        QTest::newRow("1.10") << u"fcpxml/25i.fcpxml"_s << finalCut << false;
        QTest::newRow("1.13") << u"fcpxml/CutSample.fcpxml"_s << finalCut << false;
        QTest::newRow("no project") << u"fcpxml/StandaloneAssetClip.fcpxml"_s << finalCut << false;
        // These exports carry the reference in a linkclipref child, which is refused for Premiere
        // and Resolve alike.
        QTest::newRow("links by child element, premiere")
            << u"xmeml/premiere_example.xml"_s << premiere << false;
        QTest::newRow("links by child element, resolve")
            << u"xmeml/premiere_enable_property.xml"_s << resolve << false;
    }
    void editorExports()
    {
        // The shared exports may be absent on a machine. QSKIP then marks the row as skipped, not
        // failed.
        if (!test::haveSharedFixtures())
            QSKIP("the shared editor exports are not there");
        QFETCH(QString, path);
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(bool, expected);
        QFile file(test::sharedFixturesDir() + u"/timelines/"_s + path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(deliverable(file.readAll(), target), expected);
    }
};

TAVLIN_TEST(TimelineStructureValidationTest)

} // namespace timeline_structure_validation_test

#include "TimelineStructureValidationTest.moc"
