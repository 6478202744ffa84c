// bench-devcloud-timelines [--clips N] [--runs R]: the local stand-in of the service reading whole
// timelines, measured in its own processor time (as the tests' process reads it), the fastest of R
// runs (3 by default):
// - the preview of the tests' long documentary (about 1,250 spine clips by default, and twice as
//   many), sanitized as the client sends it, in FCPXML and in XMEML, at N and 2N clips, and their
//   ratio: about 2 for a reading that grows with the clips, 4 for one that meets every clip for
//   every clip;
// - the refusal of a timeline over a bound of the reading (a text of 60 MB, 200,000 attributes on
//   one element) beside the preview of plain markers of as many bytes, read whole: a refusal that
//   reads on past its bound shows as a ratio near 1 or above.
#include "DevCloudProcess.h"
#include "../PlainTimelines.h"
#include "SyncHttpClient.h"
#include "media/TimelineSanitizer.h"
#include "support/LongDocumentary.h"
#include "support/TimelineBounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;
using tavlin::bench::fcpxml;
using tavlin::bench::markersOf;

namespace {

int runs = 3;

// The stand-in's processor time over the fastest of the runs of one preview, and its status.
std::pair<double, int> preview(DevCloudProcess &cloud, const QByteArray &token, const QByteArray &timeline)
{
    double best = std::numeric_limits<double>::infinity();
    int status = 0;
    for (int run = 0; run < runs; ++run) {
        const auto before = cloud.processorTime();
        status = cloud.previewTimeline(token, timeline).status;
        best = std::min(best, double((cloud.processorTime() - before).count()));
    }
    return {best, status};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options{.clips = 1250};
    if (!bench::readOptions(argc, argv, options, "bench-devcloud-timelines [--clips N] [--runs R]"))
        return 2;
    const int clips = options.clips;
    runs = options.runs;
    DevCloudProcess cloud;
    if (!cloud.start()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(cloud.errorString()));
        return 1;
    }
    const QByteArray token = cloud.accessToken();
    QTemporaryDir folder;
    const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    for (const bool xmeml : {false, true}) {
        double at[2] = {0, 0};
        for (int twice = 0; twice < 2; ++twice) {
            const int size = clips * (twice + 1);
            const LongDocumentary film = longDocumentary(size);
            const QString path = folder.filePath(u"Film-%1.%2"_s.arg(size).arg(xmeml ? u"xml"_s : u"fcpxml"_s));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(xmeml ? film.xmeml : film.fcpxml) < 0)
                return 1;
            file.close();
            const auto sanitized = sanitizer.sanitize(path);
            if (!sanitized)
                return 1;
            const auto [ms, status] = preview(cloud, token, sanitized->xml);
            if (status != 200)
                std::printf("  (the preview answered %d)\n", status);
            at[twice] = ms;
        }
        std::printf("%-8s preview                          %8.0f ms at %d   %8.0f ms at %d   x%.2f\n",
                    xmeml ? "xmeml" : "fcpxml", at[0], clips, at[1], 2 * clips, at[0] > 0 ? at[1] / at[0] : 0.0);
        std::fflush(stdout);
    }
    const QByteArray text = fcpxml({}, "<n>" + QByteArray(60'000'000, 'a') + "</n>");
    const QByteArray attributes = fcpxml({}, "<marker" + manyAttributes(200'000) + "/>");
    for (const auto &[what, timeline] :
         {std::pair{"a text of 60 MB", &text}, std::pair{"200,000 attributes on one element", &attributes}}) {
        const auto [refused, status] = preview(cloud, token, *timeline);
        const auto [whole, plainStatus] = preview(cloud, token, markersOf(timeline->size()));
        std::printf("refusal of %-34s %8.0f ms (%d)   plain markers of as many bytes %8.0f ms (%d)   x%.2f\n", what,
                    refused, status, whole, plainStatus, whole > 0 ? refused / whole : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
