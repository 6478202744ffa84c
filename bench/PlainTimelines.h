#pragma once

// What the benches over whole timelines share: their options, their clock, and the plain documents
// they measure the hard ones against.
#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>

namespace tavlin::bench {

// --clips N (at least 10; only where clips is given a default) and --runs R (at least 1). False,
// with the usage printed, for anything else.
struct Options
{
    int clips = 0;
    int runs = 3;
};

inline bool readOptions(int argc, char **argv, Options &options, const char *usage)
{
    for (int k = 1; k < argc; ++k) {
        if (options.clips > 0 && std::strcmp(argv[k], "--clips") == 0 && k + 1 < argc) {
            options.clips = std::max(10, std::atoi(argv[++k]));
        } else if (std::strcmp(argv[k], "--runs") == 0 && k + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++k]));
        } else {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
    }
    return true;
}

// The processor time this thread has spent, in milliseconds.
inline double threadMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The fastest of `runs` runs of `work` by `clock` (milliseconds of processor time): a machine
// busy with other work slows one run, where work that grows too fast is slow on every run.
inline double fastest(int runs, const std::function<void()> &work,
                      const std::function<double()> &clock = threadMs)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const double before = clock();
        work();
        best = std::min(best, clock() - before);
    }
    return best;
}

// An FCPXML 1.10 document at 25 fps of one event and project, with a picture asset "a1", a sound
// asset "a2", the given resources beside them and the given spine.
inline QByteArray fcpxml(const QByteArray &resources, const QByteArray &spine)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.10\"><resources>"
           "<format id=\"r1\" frameDuration=\"100/2500s\"/>"
           "<asset id=\"a1\" name=\"Picture.mov\" hasVideo=\"1\"/>"
           "<asset id=\"a2\" name=\"Sound.wav\" hasVideo=\"0\"/>" +
           resources +
           "</resources><library><event name=\"Day\"><project name=\"Cut\"><sequence format=\"r1\"><spine>" +
           spine + "</spine></sequence></project></event></library></fcpxml>";
}

// An accepted document of about the given size: one clip and its markers, each with a note.
inline QByteArray markersOf(qsizetype bytes)
{
    QByteArray markers;
    markers.reserve(bytes + 512);
    for (int index = 0; markers.size() < bytes; ++index)
        markers += "<marker start=\"" + QByteArray::number(index) + "s\" value=\"Take " +
                   QByteArray::number(index) + "\" note=\"" + QByteArray(400, 'v') + "\"/>\n";
    return fcpxml({}, "<asset-clip ref=\"a1\" offset=\"0s\" duration=\"1s\">" + markers + "</asset-clip>");
}

} // namespace tavlin::bench
