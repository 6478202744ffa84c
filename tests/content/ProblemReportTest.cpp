/*
 * Checks how text and status values become a problem report with private details redacted, and how
 * that report is encoded. The first tests feed lines, version tokens and connector statuses to the
 * sanitising functions. The next build manifests from typed values with makeProblemReportManifest,
 * or pass free-form ones through sanitizedProblemReport, and compare the fields. The rest encode
 * manifests with encodeProblemReport, decode them again and look at key order, escaping and the
 * byte cap, and end with the raw values of the enums. The fixture holds no state, so the tests do
 * not depend on their order.
 */
#include "content/DesktopProblemReport.h"
#include "support/TestRegistry.h"

#include <QStringDecoder>
#include <QTest>

namespace problem_report_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Event = DesktopProblemDiagnosticEvent;
using Connector = DesktopProblemReportManifest::Connector;

DesktopProblemReportManifest manifestWithDescription(const QString &description)
{
    return makeProblemReportManifest(u"1.4.0"_s, description, {}, {}, {}, std::nullopt, std::nullopt, false);
}

bool isValidUTF8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error; a stateful decoder would
    // hold it back for the next call. Decoding happens when the result is converted to QString, so
    // hasError has a meaning only after that line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

class ProblemReportTest : public QObject
{
    Q_OBJECT

private slots:
    // A match replaces the whole line, not just the matching part, and the marker names the kind
    // that was found. Rows that fit several kinds pin down which one wins.
    void redactsLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");

        const QString redacted = u"[redacted]"_s;
        const QString url = u"[url-redacted]"_s;
        const QString path = u"[local-path-redacted]"_s;
        const QString identity = u"[identity-redacted]"_s;
        const QString media = u"[media-name-redacted]"_s;

        QTest::newRow("plain") << u"Export stops at 40 percent"_s << u"Export stops at 40 percent"_s;
        QTest::newRow("russian") << u"Экспорт останавливается на 40%"_s
                                 << u"Экспорт останавливается на 40%"_s;
        QTest::newRow("tab kept") << u"before\tafter"_s << u"before\tafter"_s;
        QTest::newRow("token any case") << u"my ToKeN expired"_s << redacted;
        QTest::newRow("bearer") << u"Authorisation: Bearer abc"_s << redacted;
        QTest::newRow("footage") << u"all the FOOTAGE is gone"_s << redacted;
        QTest::newRow("private key") << u"the Private Key was lost"_s << redacted;
        // %2F and %7e are an encoded slash and tilde, which would slip past patterns that look for
        // the plain characters.
        QTest::newRow("encoded slash upper") << u"name a%2Fb"_s << redacted;
        QTest::newRow("encoded tilde") << u"%7e"_s << redacted;
        QTest::newRow("assignment") << u"HOME=abc"_s << redacted;
        QTest::newRow("assignment spaced") << u"set MY_VAR = 1 then"_s << redacted;
        // An assignment counts when its name is in upper case: HOME=abc is redacted, home=abc and
        // My_Var=1 stay. AB=1 stays too, so a name of two letters is too short.
        QTest::newRow("lower assignment") << u"home=abc"_s << u"home=abc"_s;
        QTest::newRow("mixed assignment") << u"My_Var=1"_s << u"My_Var=1"_s;
        QTest::newRow("short assignment") << u"AB=1"_s << u"AB=1"_s;
        QTest::newRow("bell") << u"ring\u0007"_s << redacted;
        QTest::newRow("delete") << u"x\u007fy"_s << redacted;
        QTest::newRow("nul") << (u"a"_s + QChar(0) + u"b"_s) << redacted;
        QTest::newRow("url") << u"see https://example.com/page"_s << url;
        QTest::newRow("url scheme only") << u"tried ftp://x"_s << url;
        // The line holds both a path and a movie name, and the path marker wins. In the same way
        // the web address above contains slashes but gets the URL marker.
        QTest::newRow("absolute movie path") << u"/home/anna/Movies/clip.mov is broken"_s << path;
        QTest::newRow("unc") << u"share \\\\server\\clips"_s << path;
        QTest::newRow("drive") << u"saved to c:\\work"_s << path;
        QTest::newRow("home relative") << u"under ~/Movies"_s << path;
        QTest::newRow("relative path") << u"folder clips/day1 is empty"_s << path;
        QTest::newRow("backslash rooted") << u"in \\Users\\anna\\Desktop"_s << path;
        QTest::newRow("escaped root") << u"\\/home/anna/Summer Film"_s << path;
        // The backslash is followed by the letter n, not by a line break. The line is kept, so a
        // backslash alone is not enough to make a path.
        QTest::newRow("typed escape") << u"typed \\n twice"_s << u"typed \\n twice"_s;
        QTest::newRow("movie name") << u"the file Interview_01.MOV will not load"_s << media;
        QTest::newRow("project name") << u"my edit.prproj crashed"_s << media;
        QTest::newRow("email") << u"write to anna.k+tv@example.org please"_s << identity;
        QTest::newRow("ipv4 port") << u"server 192.168.1.20:8080 refused"_s << identity;
        QTest::newRow("host port") << u"api.tavlin.pro:443 is down"_s << identity;
        QTest::newRow("localhost port") << u"LOCALHOST:3000"_s << identity;
        QTest::newRow("host without port") << u"tavlin.pro is down"_s << u"tavlin.pro is down"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void redactsLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(redactDiagnosticText(line, 2000), expected);
    }

    void redactsLineByLineAndCutsOnCharacters()
    {
        // Five lines go in and five come out: a redacted line does not affect its neighbours, and
        // the empty line is kept.
        QCOMPARE(redactDiagnosticText(u"fine\nmy token\n\nhttp://x\nlast"_s, 2000),
                 u"fine\n[redacted]\n\n[url-redacted]\nlast"_s);
        // A CR LF pair does not end a line, and the carriage return redacts the whole text.
        QCOMPARE(redactDiagnosticText(u"first line\r\nsecond line"_s, 2000), u"[redacted]"_s);
        QCOMPARE(redactDiagnosticText(QString(2500, u'a'), 2000), QString(2000, u'a'));
        // The limit counts whole characters, not code units. Three times e plus U+0301 is six
        // UTF-16 units; a limit of 2 keeps four of them, with no accent torn from its letter.
        QCOMPARE(redactDiagnosticText(u"e\u0301e\u0301e\u0301"_s, 2), u"e\u0301e\u0301"_s);
        QCOMPARE(redactDiagnosticText(u"abc"_s, 0), QString());
        QCOMPARE(redactDiagnosticText(u"abc"_s, -3), QString());
    }

    void versionTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << u"1.4.0"_s << u"1.4.0"_s;
        QTest::newRow("letter first") << u"beta2"_s << u"beta2"_s;
        QTest::newRow("trimmed") << u"  2.0.1+7\n"_s << u"2.0.1+7"_s;
        QTest::newRow("build part") << u"1.4.0 (512)"_s << u"unknown"_s;
        QTest::newRow("dash first") << u"-1.0"_s << u"unknown"_s;
        QTest::newRow("80") << QString(80, u'9') << QString(80, u'9');
        // 80 characters is the longest token accepted; a longer one is replaced, not cut.
        QTest::newRow("81") << QString(81, u'9') << u"unknown"_s;
        QTest::newRow("empty") << u" \n"_s << u"unknown"_s;
        // U+0664 is a digit in Unicode, so the check has to be limited to ASCII and cannot rely on
        // a general digit test.
        QTest::newRow("non-ascii digit") << u"1.\u0664"_s << u"unknown"_s;
    }

    void versionTokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(diagnosticVersionToken(text), expected);
    }

    void connectorStatusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (const QString &plain :
             {u"application-not-installed"_s, u"connector-not-installed"_s, u"unknown"_s})
            QTest::newRow(qPrintable(plain)) << plain << plain;
        QTest::newRow("installed") << u"installed:2.0.1+7"_s << u"installed:2.0.1+7"_s;
        // A bad version spoils just the part after the colon, so the report still says that the
        // connector is installed.
        QTest::newRow("installed spaced") << u"installed:2.0 beta"_s << u"installed:unknown"_s;
        QTest::newRow("installed empty") << u"installed:"_s << u"installed:unknown"_s;
        QTest::newRow("other") << u"Installed:1.0"_s << u"unknown"_s;
        QTest::newRow("padded plain") << u" unknown"_s << u"unknown"_s;
    }

    void connectorStatusTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(sanitizedConnectorStatusText(text), expected);
    }

    void assemblesFromKnownValuesOnly()
    {
        const QList<DesktopEditorConnector> connectors{
            {TimelineDeliveryTarget::finalCut, DesktopEditorConnectorStatus::installed(u" 2.1.0 "_s)},
            {TimelineDeliveryTarget::premiere, DesktopEditorConnectorStatus::installed(u"2.1 beta"_s)},
            {TimelineDeliveryTarget::resolve, DesktopEditorConnectorStatus::applicationNotInstalled()}};
        // 25 and 12 entries exceed the caps of 20 and 10 that the expected lists below show.
        const QList<Event> logs(25, Event::settingsOpened);
        const QList<Event> errors(12, Event::reportPresentationFailed);

        // The last argument decides on the timeline: with false the summary stays empty although a
        // state is passed. The second call below passes true and gets it.
        const DesktopProblemReportManifest report = makeProblemReportManifest(
            u"1.4.0 (512) 2026-12-01"_s, u"  It froze.\nToken abc  \n"_s, connectors, logs, errors,
            DesktopProblemTimelineState::projectOpenWithoutContents,
            DesktopProblemAudioState::uploadServiceRejected, false);

        QCOMPARE(report.app, u"Tavlin Desktop"_s);
        QCOMPARE(report.version, u"unknown"_s);
        QCOMPARE(report.description, std::optional(u"It froze.\n[redacted]"_s));
        const QList<Connector> expectedConnectors{{u"Final Cut Pro"_s, u"installed:2.1.0"_s},
                                                  {u"Adobe Premiere Pro"_s, u"installed:unknown"_s},
                                                  {u"DaVinci Resolve"_s, u"application-not-installed"_s}};
        QCOMPARE(report.connectors, expectedConnectors);
        QCOMPARE(report.recentLogs, QList<QString>(20, u"settings-opened"_s));
        QCOMPARE(report.recentErrors, QList<QString>(10, u"report-presentation-failed"_s));
        QCOMPARE(report.timelineSummary, std::nullopt);
        QCOMPARE(report.audioLoopSummary, std::optional(u"upload-service-rejected"_s));

        // A description of nothing but white space becomes no description, not an empty one.
        const DesktopProblemReportManifest withTimeline = makeProblemReportManifest(
            u"1.4.0"_s, u" \n\t"_s, {}, {}, {}, DesktopProblemTimelineState::projectOpenWithoutContents,
            std::nullopt, true);
        QCOMPARE(withTimeline.version, u"1.4.0"_s);
        QCOMPARE(withTimeline.description, std::nullopt);
        QCOMPARE(withTimeline.timelineSummary, std::optional(u"project-open-without-contents"_s));
        QCOMPARE(withTimeline.audioLoopSummary, std::nullopt);
    }

    void sanitisingDropsWhatIsNotListed()
    {
        DesktopProblemReportManifest document;
        document.app = u"Something else"_s;
        document.version = u" 2.0 "_s;
        document.description = u"mail me at a@b.io\n"_s;
        // Avid is not a listed editor and is dropped. Adobe Premiere Pro with status unknown is a
        // pair that encodesSortedCompactJSON accepts, yet it is absent from the result here, where
        // it stands fourth.
        document.connectors = {{u"Final Cut Pro"_s, u"installed:2.0.1+7"_s},
                               {u"Avid"_s, u"unknown"_s},
                               {u"DaVinci Resolve"_s, u"installed:1 2"_s},
                               {u"Adobe Premiere Pro"_s, u"unknown"_s}};
        document.recentLogs = {u"settings-opened"_s, u"/etc/passwd"_s, u"Settings-Opened"_s};
        // Eleven equal entries and a different one last: the ten that remain are all equal, so the
        // list is cut at its end. Keeping the last ten would have let report-presentation-failed
        // through.
        document.recentErrors = QList<QString>(11, u"connector-detection-unavailable"_s);
        document.recentErrors.append(u"report-presentation-failed"_s);
        document.timelineSummary = u"project: Secret Film"_s;
        document.audioLoopSummary = u"upload-confirmation-pending"_s;

        const DesktopProblemReportManifest report = sanitizedProblemReport(document);
        QCOMPARE(report.app, u"Tavlin Desktop"_s);
        QCOMPARE(report.version, u"2.0"_s);
        QCOMPARE(report.description, std::optional(u"[identity-redacted]"_s));
        const QList<Connector> expected{{u"Final Cut Pro"_s, u"installed:2.0.1+7"_s},
                                        {u"DaVinci Resolve"_s, u"installed:unknown"_s}};
        QCOMPARE(report.connectors, expected);
        QCOMPARE(report.recentLogs, QList<QString>{u"settings-opened"_s});
        QCOMPARE(report.recentErrors, QList<QString>(10, u"connector-detection-unavailable"_s));
        QCOMPARE(report.timelineSummary, std::nullopt);
        QCOMPARE(report.audioLoopSummary, document.audioLoopSummary);
        // Sanitising a second time changes nothing: the markers and replacement values are not
        // themselves redacted or dropped.
        QCOMPARE(sanitizedProblemReport(report), report);
    }

    void encodesSortedCompactJSON()
    {
        // Keys come in alphabetical order without spaces. Empty lists are written, while an
        // optional field without a value leaves out its key.
        QCOMPARE(
            encodeProblemReport(manifestWithDescription(QString())),
            R"({"app":"Tavlin Desktop","connectors":[],"recentErrors":[],"recentLogs":[],"version":"1.4.0"})");

        const DesktopProblemReportManifest full = makeProblemReportManifest(
            u"1.4.0"_s, u"Said \"hi\"\tthen\nit stopped"_s,
            {{TimelineDeliveryTarget::premiere, DesktopEditorConnectorStatus::unknown()}},
            {Event::settingsOpened}, {Event::connectorDetectionUnavailable},
            DesktopProblemTimelineState::projectOpenWithoutContents,
            DesktopProblemAudioState::uploadAuthenticationRequired, true);
        const QByteArray json = encodeProblemReport(full);
        QCOMPARE(json,
                 R"({"app":"Tavlin Desktop","audioLoopSummary":"upload-authentication-required",)"
                 R"("connectors":[{"editor":"Adobe Premiere Pro","status":"unknown"}],)"
                 "\"description\":\"Said \\\"hi\\\"\\tthen\\nit "
                 "stopped\",\"recentErrors\":[\"connector-detection-unavailable\"],"
                 R"("recentLogs":["settings-opened"],"timelineSummary":"project-open-without-contents",)"
                 R"("version":"1.4.0"})");

        // The same document reads back; only the three optional keys may be missing.
        QCOMPARE(coding::decodeJSON<DesktopProblemReportManifest>(json), full);
        // connectors is absent here and is a required key, so decoding must fail and not assume an
        // empty list.
        QVERIFY(!coding::decodeJSON<DesktopProblemReportManifest>(
                     R"({"app":"Tavlin Desktop","recentErrors":[],"recentLogs":[],"version":"1"})")
                     .has_value());
    }

    void slashesAreEscaped()
    {
        // A slash right after a backslash at the start of a line is no path to the redaction.
        const DesktopProblemReportManifest document = manifestWithDescription(u"\\/"_s);
        QCOMPARE(document.description, std::optional(u"\\/"_s));
        const QByteArray json = encodeProblemReport(document);
        // The backslash is written as two and the slash gains one of its own, so the JSON text
        // holds three backslashes and a slash. The C++ literal doubles each backslash again.
        QVERIFY(json.contains("\"description\":\"\\\\\\/\""));
        QCOMPARE(coding::decodeJSON<DesktopProblemReportManifest>(json)->description, document.description);
    }

    void capsTheSizeOnWholeScalars()
    {
        // Two characters, each a letter with thousands of four-byte combining marks: far over the cap
        // while well inside the character limit.
        const QString marks = QString::fromUcs4(U"\U0001D167");
        // A mark takes four bytes in UTF-8, so the text has 1 + 18000 + 1 + 18400 = 36402 bytes in
        // two characters.
        const QString description = u'a' + marks.repeated(4500) + u'b' + marks.repeated(4600);
        QVERIFY(description.toUtf8().size() > largestProblemReportBytes);

        const QByteArray json = encodeProblemReport(manifestWithDescription(description));
        QVERIFY(json.size() <= largestProblemReportBytes);
        QVERIFY(isValidUTF8(json));
        const auto decoded = coding::decodeJSON<DesktopProblemReportManifest>(json);
        QVERIFY(decoded.has_value());
        QVERIFY(decoded->description.has_value());
        const QString kept = *decoded->description;
        QVERIFY(description.startsWith(kept));
        QVERIFY(!kept.back().isHighSurrogate());
        // Halved once: the longest prefix within half the original byte count.
        const qsizetype budget = description.toUtf8().size() / 2;
        // Half of 36402 is 18201. The first letter with its marks and the b take 18002 bytes, 49
        // more marks make 18198, and a fiftieth would pass the budget. The cut falls inside the
        // second character: it respects scalars, not whole characters.
        QVERIFY(kept.toUtf8().size() <= budget);
        QVERIFY(kept.toUtf8().size() + 4 > budget);
    }

    void reportAtTheCapIsKeptWhole()
    {
        // base already counts the letter a, so missing is what must be added to land exactly on
        // the cap. U+0301 takes two bytes in UTF-8: with 7 bytes missing, three marks give 6 and
        // the b supplies the last one. The marks all join the a, so the character limit is not
        // reached.
        const qsizetype base = encodeProblemReport(manifestWithDescription(u"a"_s)).size();
        const qsizetype missing = largestProblemReportBytes - base;
        QString description = u'a' + QString(u'\u0301').repeated(missing / 2);
        if (missing % 2)
            description.append(u'b');
        const QByteArray json = encodeProblemReport(manifestWithDescription(description));
        // A report of exactly the cap size must pass without being shortened.
        QCOMPARE(json.size(), largestProblemReportBytes);
        QCOMPARE(coding::decodeJSON<DesktopProblemReportManifest>(json)->description, description);
    }

    void rawValuesRoundTrip()
    {
        // The loops go through the lists of known values, so an entry added there is checked
        // without touching this test.
        for (const Event event : allDesktopProblemDiagnosticEvents)
            QCOMPARE(desktopProblemDiagnosticEventFromRawValue(QString(rawValue(event))), event);
        for (const DesktopProblemAudioState state : allDesktopProblemAudioStates)
            QCOMPARE(desktopProblemAudioStateFromRawValue(QString(rawValue(state))), state);
        QCOMPARE(desktopProblemTimelineStateFromRawValue(u"project-open-without-contents"_s),
                 DesktopProblemTimelineState::projectOpenWithoutContents);
        // Raw values are matched exactly: neither a capital letter nor a trailing space is
        // forgiven.
        QCOMPARE(desktopProblemAudioStateFromRawValue(u"Upload-service-rejected"_s), std::nullopt);
        QCOMPARE(desktopProblemDiagnosticEventFromRawValue(u"settings-opened "_s), std::nullopt);
    }
};

TAVLIN_TEST(ProblemReportTest)

} // namespace problem_report_test

#include "ProblemReportTest.moc"
