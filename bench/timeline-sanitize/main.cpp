// bench-timeline-sanitize [--out DIR] TIMELINE...: sanitizes each timeline (a file or a ".fcpxmld"
// folder) and prints whether it was accepted with its asset count or the failure's name, the time
// and the peak memory, beside a full parse of the same document by xmllint --noout and a streaming
// one by xmllint --stream --noout (or a libxml2 parse in this process when xmllint is missing).
// --out writes each sanitized XML into DIR.
// bench-timeline-sanitize --generate N OUT [--seed S] [--version 1.M] [--repetitive]: writes to OUT
// an FCPXML (version 1.11 unless given) of about N clips shaped like a long edit, drawn from SEED
// (default 61) so that runs compare: six formats; about one asset for every ten clips (cameras,
// phones, multi-channel recorders, music, stills), their original and some proxy media-reps
// (asset src in 1.8 and older) naming files whose percent-encoded paths hold spaces, Cyrillic,
// accents and "&", bookmarks of random base64 from a few hundred bytes to about 4 KB, metadata
// of none to a dozen entries; compound clips (media with sequences of their own); a spine of
// asset-clips, sync-clips, ref-clips, gaps, titles and transitions with times in their media's
// own timebases, clips connected on lanes and secondary storylines, markers, chapter markers,
// keywords and notes of varied count and text (English, Cyrillic, accents, characters escaped),
// adjust-volume with levels, fades and keyframes, audio-channel-source per channel. N counts
// every clip element. The first synthetic input, N clips of one shape (the same 220-byte bookmark,
// one marker and one keyword each), stays as --repetitive.
#include "generate.h"
#include "media/TimelineSanitizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <libxml/parser.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace tavlin;

namespace {

const char *failureName(const TimelineSanitizerFailure &failure)
{
    if (failure.isCancelled())
        return "cancelled";
    const TimelineSanitizerError *error = failure.error();
    if (!error)
        return "observerFailed";
    switch (*error) {
    case TimelineSanitizerError::unsupportedFile:
        return "unsupportedFile";
    case TimelineSanitizerError::notRegularFile:
        return "notRegularFile";
    case TimelineSanitizerError::unreadable:
        return "unreadable";
    case TimelineSanitizerError::invalidXML:
        return "invalidXML";
    case TimelineSanitizerError::residualLocalLocator:
        return "residualLocalLocator";
    case TimelineSanitizerError::identityUnavailable:
        return "identityUnavailable";
    }
    return "unknown";
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Lets VmHWM start again from the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Measure
{
    double seconds = 0;
    qint64 peakKiB = 0; // above the resident size before the run
    bool ok = false;
};

// The programs measured beside the sanitizer are started by a small launcher process forked
// before this one holds any timeline. A child's peak resident size as wait4 reports it includes
// the memory of the process it was spawned from (the kernel carries the high-water mark over
// exec), so spawning from here would report this process's peak, not the child's own.
class Launcher
{
public:
    // Call first thing in main(), before anything large is in memory.
    static void start()
    {
        int requests[2];
        int replies[2];
        if (::pipe(requests) != 0 || ::pipe(replies) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid < 0)
            return;
        if (pid == 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            serve(requests[0], replies[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(replies[1]);
        s_requests = requests[1];
        s_replies = replies[0];
    }

    // Runs the program with the arguments in the launcher and waits for it.
    static Measure run(const std::vector<QByteArray> &arguments)
    {
        if (s_requests < 0)
            return {};
        QByteArray request;
        for (const QByteArray &argument : arguments)
            request += argument + '\0';
        const quint32 length = quint32(request.size());
        if (!writeAll(s_requests, &length, sizeof length) ||
            !writeAll(s_requests, request.constData(), length))
            return {};
        Reply reply{};
        if (!readAll(s_replies, &reply, sizeof reply))
            return {};
        return {double(reply.nanoseconds) / 1e9, reply.peakKiB, reply.ok != 0};
    }

private:
    struct Reply
    {
        qint64 nanoseconds;
        qint64 peakKiB;
        qint64 ok;
    };

    static bool writeAll(int fd, const void *data, size_t size)
    {
        const char *at = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t written = ::write(fd, at, size);
            if (written <= 0)
                return false;
            at += written;
            size -= size_t(written);
        }
        return true;
    }

    static bool readAll(int fd, void *data, size_t size)
    {
        char *at = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t got = ::read(fd, at, size);
            if (got <= 0)
                return false;
            at += got;
            size -= size_t(got);
        }
        return true;
    }

    static void serve(int requests, int replies)
    {
        for (;;) {
            quint32 length = 0;
            if (!readAll(requests, &length, sizeof length))
                return;
            std::vector<char> buffer(length);
            if (!readAll(requests, buffer.data(), length))
                return;
            std::vector<char *> argv;
            for (size_t at = 0; at < buffer.size(); at += std::strlen(buffer.data() + at) + 1)
                argv.push_back(buffer.data() + at);
            argv.push_back(nullptr);

            Reply reply{0, 0, 0};
            timespec begun{};
            ::clock_gettime(CLOCK_MONOTONIC, &begun);
            pid_t child = 0;
            int status = 0;
            rusage usage{};
            if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
                wait4(child, &status, 0, &usage) == child) {
                timespec ended{};
                ::clock_gettime(CLOCK_MONOTONIC, &ended);
                reply.nanoseconds =
                    (ended.tv_sec - begun.tv_sec) * 1'000'000'000LL + (ended.tv_nsec - begun.tv_nsec);
                reply.peakKiB = usage.ru_maxrss;
                reply.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            if (!writeAll(replies, &reply, sizeof reply))
                return;
        }
    }

    static inline int s_requests = -1;
    static inline int s_replies = -1;
};

// xmllint --noout builds the whole document tree; with streaming, its streaming reader walks it.
Measure runXmllint(const QString &xmllint, const QString &document, bool streaming)
{
    std::vector<QByteArray> arguments{QFile::encodeName(xmllint)};
    if (streaming)
        arguments.push_back("--stream");
    arguments.push_back("--noout");
    arguments.push_back(QFile::encodeName(document));
    return Launcher::run(arguments);
}

Measure runLibxml2Parse(const QString &document)
{
    QFile file(document);
    resetPeak();
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    xmlDocPtr tree = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    const bool ok = tree != nullptr;
    xmlFreeDoc(tree);
    return {timer.nsecsElapsed() / 1e9, statusKiB("VmHWM") - before, ok};
}

QString documentOf(const QString &path)
{
    return path.endsWith(QStringLiteral(".fcpxmld"), Qt::CaseInsensitive)
               ? path + QStringLiteral("/Info.fcpxml")
               : path;
}

int sanitizeAll(const QStringList &paths, const QString &outDir)
{
    const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        std::printf("xmllint not found: the reference is a libxml2 parse in this process\n");
    int failures = 0;
    for (const QString &path : paths) {
        const double megabytes = QFileInfo(documentOf(path)).size() / 1048576.0;

        resetPeak();
        const qint64 before = statusKiB("VmRSS");
        QElapsedTimer timer;
        timer.start();
        auto result = sanitizer.sanitize(path);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double peakMiB = (statusKiB("VmHWM") - before) / 1024.0;

        if (result) {
            std::printf("%s: accepted, %lld assets\n", qPrintable(path),
                        static_cast<long long>(result->locatorByAssetID.size()));
            if (!outDir.isEmpty()) {
                QFile out(QDir(outDir).filePath(result->cloudFilename.value_or(QFileInfo(path).fileName())));
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    out.write(result->xml) != result->xml.size())
                    std::printf("  could not write %s\n", qPrintable(out.fileName()));
            }
        } else {
            const auto &place = result.error().place;
            std::printf("%s: %s%s%s%s%s\n", qPrintable(path), failureName(result.error()),
                        place ? " at " : "", place ? qPrintable(place->element) : "",
                        place && place->attribute ? "@" : "",
                        place && place->attribute ? qPrintable(*place->attribute) : "");
            ++failures;
        }
        result =
            std::unexpected(TimelineSanitizerFailure(TimelineSanitizerError::unreadable)); // frees the copy

        struct Reference
        {
            const char *name;
            Measure measure;
        };
        std::vector<Reference> references;
        if (xmllint.isEmpty()) {
            references.push_back({"libxml2 full parse", runLibxml2Parse(documentOf(path))});
        } else {
            references.push_back({"xmllint --noout", runXmllint(xmllint, documentOf(path), false)});
            references.push_back({"xmllint --stream --noout", runXmllint(xmllint, documentOf(path), true)});
        }
        std::printf("  file %.1f MiB\n", megabytes);
        std::printf("  %-26s %8.3f s   peak %8.1f MiB (%.1f x file)\n", "sanitizer", seconds, peakMiB,
                    megabytes > 0 ? peakMiB / megabytes : 0.0);
        for (const Reference &reference : references) {
            const double referenceMiB = reference.measure.peakKiB / 1024.0;
            std::printf("  %-26s %8.3f s   peak %8.1f MiB (%.1f x file)%s\n", reference.name,
                        reference.measure.seconds, referenceMiB,
                        megabytes > 0 ? referenceMiB / megabytes : 0.0,
                        reference.measure.ok ? "" : "  (reference failed)");
        }
        for (const Reference &reference : references) {
            if (reference.measure.seconds > 0)
                std::printf("  sanitizer / %s time: %.2f\n", reference.name,
                            seconds / reference.measure.seconds);
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Launcher::start();
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.size() >= 3 && arguments.first() == QStringLiteral("--generate")) {
        GeneratedTimelineRequest request;
        bool ok = true;
        request.clips = arguments.at(1).toLongLong(&ok);
        request.outPath = arguments.at(2);
        for (qsizetype at = 3; ok && at < arguments.size(); ++at) {
            const QString &option = arguments.at(at);
            const bool hasValue = at + 1 < arguments.size();
            if (option == QStringLiteral("--seed") && hasValue)
                request.seed = arguments.at(++at).toULongLong(&ok);
            else if (option == QStringLiteral("--version") && hasValue)
                request.version = arguments.at(++at).toLatin1();
            else if (option == QStringLiteral("--repetitive"))
                request.repetitive = true;
            else
                ok = false;
        }
        static const QRegularExpression version(QStringLiteral("^1\\.[0-9]+$"));
        if (ok && version.match(QString::fromLatin1(request.version)).hasMatch())
            return generateTimeline(request);
        std::fprintf(stderr, "usage: bench-timeline-sanitize --generate N OUT [--seed S] [--version 1.M] "
                             "[--repetitive]\n");
        return 2;
    }
    QString outDir;
    if (arguments.size() >= 2 && arguments.first() == QStringLiteral("--out")) {
        outDir = arguments.at(1);
        arguments = arguments.mid(2);
        if (!QDir().mkpath(outDir)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
            return 2;
        }
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: bench-timeline-sanitize [--out DIR] TIMELINE...\n"
                             "       bench-timeline-sanitize --generate N OUT [--seed S] [--version 1.M] "
                             "[--repetitive]\n");
        return 2;
    }
    return sanitizeAll(arguments, outDir);
}
