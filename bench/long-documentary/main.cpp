// bench-long-documentary [--clips N] [--runs R]: the feature documentary the tests draw (about
// 1,250 spine clips by default, and twice as many), written as FCPXML, as XMEML and as XMEML with
// every clip item's file written whole (and twice the media at twice the clips), through every
// local reader of a whole timeline: the sanitizer, the overview and the clip levels. For each it
// prints the fastest of R runs (3 by default) of the processor time at N and at 2N and their ratio,
// the figure to compare: about 2 for a reading that grows with the clips, 4 for one that meets
// every clip for every clip. Below a few tens of milliseconds the clock's grain weighs more than
// the clips.
#include "../PlainTimelines.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineSanitizer.h"
#include "support/LongDocumentary.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;
using tavlin::bench::fastest;

namespace {

struct Steps
{
    double sanitizer = 0, overview = 0, levels = 0;
};

Steps measure(const QTemporaryDir &folder, int clips, bool xmeml, bool filesWhole, int mediaScale, int runs)
{
    const LongDocumentary film =
        longDocumentary(clips, 20270102, {.filesWhole = filesWhole, .mediaScale = mediaScale});
    const QByteArray &bytes = xmeml ? film.xmeml : film.fcpxml;
    const QString path = folder.filePath(u"Film-%1.%2"_s.arg(clips).arg(xmeml ? u"xml"_s : u"fcpxml"_s));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    QByteArray sanitized;
    Steps steps;
    steps.sanitizer = fastest(runs, [&] {
        if (auto result = sanitizer.sanitize(path))
            sanitized = result->xml;
    });
    steps.overview = fastest(runs, [&] { (void)MaterialsLocalXMLOverviewParser::parse(bytes); });
    steps.levels = fastest(runs, [&] { (void)timelineLevels(sanitized); });
    return steps;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options{.clips = 1250};
    if (!bench::readOptions(argc, argv, options, "bench-long-documentary [--clips N] [--runs R]"))
        return 2;
    const int clips = options.clips, runs = options.runs;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    struct Dialect
    {
        const char *name;
        bool xmeml, filesWhole;
    };
    for (const Dialect &dialect : {Dialect{"fcpxml", false, false}, Dialect{"xmeml", true, false},
                                   Dialect{"xmeml, files written whole", true, true}}) {
        const Steps once = measure(folder, clips, dialect.xmeml, dialect.filesWhole, 1, runs);
        const Steps twice = measure(folder, 2 * clips, dialect.xmeml, dialect.filesWhole, dialect.filesWhole ? 2 : 1, runs);
        const auto row = [&](const char *step, double at, double atTwice) {
            std::printf("%-28s %-12s %9.1f ms at %d   %9.1f ms at %d   x%.2f\n", dialect.name, step, at, clips,
                        atTwice, 2 * clips, at > 0 ? atTwice / at : 0.0);
        };
        row("sanitizer", once.sanitizer, twice.sanitizer);
        row("overview", once.overview, twice.overview);
        row("clip levels", once.levels, twice.levels);
        std::fflush(stdout);
    }
    return 0;
}
