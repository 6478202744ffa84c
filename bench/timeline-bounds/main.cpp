// bench-timeline-bounds [--runs N]: reads the documents the tests of the local timeline readers
// hold at their bounds (the overview's clip limit, a compound's sound used thousands of times, a
// nest of thousands of clips used thousands of times; the markup screen's and the sanitizer's
// bounds on texts, attributes and nesting) and prints, for each, the fastest of N runs (3 by
// default) beside the fastest of a reference read the same way in the same run: a plain document
// of as many clips or bytes. The ratio is the figure to compare between runs and machines; a
// reading that meets every clip for every clip, or a text byte by byte over again, shows as a ratio
// many times its usual one. Last, how long a stop takes to end a sanitizing of 60 MB, beside the
// whole sanitizing.
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineMarkupScreen.h"
#include "../PlainTimelines.h"
#include "media/TimelineSanitizer.h"
#include "support/TimelineBounds.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <stop_token>
#include <thread>

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::bench::fcpxml;
using tavlin::bench::markersOf;
using tavlin::test::manyAttributes;
using tavlin::test::repeated;

namespace {

int runs = 3;

QByteArray xmeml(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\"><project><children><sequence>"
           "<rate><timebase>25</timebase></rate><media><video><track>" +
           items + "</track></video></media></sequence></children></project></xmeml>";
}

QByteArray plainClips(qsizetype count)
{
    return fcpxml({}, repeated("<asset-clip ref=\"a1\" offset=\"0s\" duration=\"1s\"/>", count));
}

// The fastest of the runs of work, in milliseconds.
double fastest(const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

void report(const char *what, double ms, const char *reference, double referenceMs)
{
    std::printf("%-58s %9.1f ms   %-34s %9.1f ms   x%.2f\n", what, ms, reference, referenceMs,
                referenceMs > 0 ? ms / referenceMs : 0.0);
    std::fflush(stdout);
}

void overview(const char *what, const QByteArray &document, const char *reference, const QByteArray &plain)
{
    const auto read = [](const QByteArray &bytes) {
        if (!MaterialsLocalXMLOverviewParser::parse(bytes))
            std::printf("  (the overview refused it)\n");
    };
    report(what, fastest([&] { read(document); }), reference, fastest([&] { read(plain); }));
}

void screen(const char *what, const QByteArray &document, const QByteArray &plain)
{
    const auto read = [](const QByteArray &bytes) {
        const auto text = decodeTimelineText(bytes);
        if (text)
            (void)screenTimelineMarkup(*text);
    };
    report(what, fastest([&] { read(document); }), "plain markers of as many bytes", fastest([&] { read(plain); }));
}

void sanitize(const TimelineSanitizer &sanitizer, const char *what, const QByteArray &document,
              const QByteArray &plain)
{
    const auto rewrite = [&](const QByteArray &bytes) {
        (void)sanitizer.rewrite(bytes, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s);
    };
    report(what, fastest([&] { rewrite(document); }), "plain markers of as many bytes",
           fastest([&] { rewrite(plain); }));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    if (!bench::readOptions(argc, argv, options, "bench-timeline-bounds [--runs N]"))
        return 2;
    runs = options.runs;
    constexpr qsizetype clips = MaterialsLocalXMLOverviewParser::maximumClips;

    overview("overview: the clip limit, each clip mostly attribute and text",
             fcpxml({}, test::clipsMostlyAttributeAndText(clips)), "as many plain clips", plainClips(clips));

    const QByteArray compound = "<media id=\"c1\" name=\"Compound\"><sequence format=\"r1\"><spine>" +
                                repeated("<asset-clip ref=\"a2\" offset=\"0s\" duration=\"1s\"/>", 3) +
                                "</spine></sequence></media>";
    overview("overview: a compound's sound used 10,000 times",
             fcpxml(compound, repeated("<ref-clip ref=\"c1\" offset=\"0s\" start=\"0s\" duration=\"1s\"/>", 10'000)),
             "10,000 plain clips", plainClips(10'000));

    constexpr int nest = 4'000;
    QByteArray inner, outer, flat;
    for (int k = 0; k < nest; ++k) {
        inner += "<clipitem><name>c</name><start>" + QByteArray::number(k * 10) + "</start><end>" +
                 QByteArray::number(k * 10 + 10) + "</end><in>" + QByteArray::number(k) + "</in><file id=\"f1\"" +
                 (k == 0 ? QByteArray("><name>Camera.mov</name></file>") : QByteArray("/>")) + "</clipitem>";
        outer += "<clipitem><name>n</name><start>" + QByteArray::number(k) + "</start><end>" +
                 QByteArray::number(k + 1) + "</end><in>" + QByteArray::number(k * 10 + 5) + "</in>" +
                 (k == 0 ? "<sequence id=\"s2\"><media><video><track>" + inner + "</track></video></media></sequence>"
                         : QByteArray("<sequence id=\"s2\"/>")) +
                 "</clipitem>";
    }
    for (int k = 0; k < 2 * nest; ++k)
        flat += "<clipitem><name>c</name><start>" + QByteArray::number(k) + "</start><end>" +
                QByteArray::number(k + 1) + "</end><in>0</in><file id=\"f1\"/></clipitem>";
    overview("overview: an XMEML nest of 4,000 clips used 4,000 times", xmeml(outer), "8,000 plain XMEML clips",
             xmeml(flat));

    const QByteArray bigText = fcpxml({}, "<n>" + QByteArray(60'000'000, 'a') + "</n>");
    const QByteArray attributes = fcpxml({}, "<marker" + manyAttributes(200'000) + "/>");
    const QByteArray deep = fcpxml({}, repeated("<n>", 250) + repeated("</n>", 250));
    const QByteArray textAtTheBound =
        fcpxml({}, "<n>" + QByteArray(qsizetype(largestTextNodeSize), 'a') + "</n>");
    screen("screen: a text at its bound of 10 MB", textAtTheBound, markersOf(textAtTheBound.size()));
    screen("screen: a text of 60 MB", bigText, markersOf(bigText.size()));
    screen("screen: 200,000 attributes on one element", attributes, markersOf(attributes.size()));

    const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    sanitize(sanitizer, "sanitizer: a text of 60 MB", bigText, markersOf(bigText.size()));
    sanitize(sanitizer, "sanitizer: 200,000 attributes on one element", attributes,
             markersOf(attributes.size()));
    sanitize(sanitizer, "sanitizer: 250 levels", deep, markersOf(deep.size()));

    // A stop midway through 60 MB of markers, beside the whole.
    const QByteArray markers = markersOf(60 * 1024 * 1024);
    const double whole = fastest([&] {
        (void)sanitizer.rewrite(markers, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s);
    });
    double stopping = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        std::stop_source source;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            (void)sanitizer.rewrite(markers, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s,
                                    source.get_token());
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(whole * 500)));
        QElapsedTimer clock;
        clock.start();
        const bool finishedFirst = done;
        source.request_stop();
        worker.join();
        if (!finishedFirst)
            stopping = std::min(stopping, clock.nsecsElapsed() / 1e6);
    }
    report("sanitizer: from a stop midway to its end", stopping, "the whole sanitizing", whole);
    return 0;
}
