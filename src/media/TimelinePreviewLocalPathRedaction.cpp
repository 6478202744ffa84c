/*
 * Cuts a text at the first local path found in it and puts a marker in place of the rest. The text
 * is split into grapheme clusters, scanned for a path start at the beginning or after a boundary,
 * and cut where the surrounding word begins. The snapshot overload applies this to the free texts
 * of a copy and leaves its argument unchanged.
 */
#include "media/TimelinePreviewLocalPathRedaction.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace tavlin {

namespace {

// The view points into the caller's text, which must outlive the clusters; start is an offset in
// UTF-16 units, as the final cut needs.
struct Cluster
{
    qsizetype start = 0;
    QStringView text;
};

std::vector<Cluster> clustersOf(QStringView text)
{
    std::vector<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            clusters.push_back({start, text.sliced(start, end - start)});
        start = end;
    }
    return clusters;
}

bool isWhitespace(QStringView cluster)
{
    // The first code unit is enough, so a "\r\n" pair, which is a single cluster, counts as
    // whitespace.
    return !cluster.isEmpty() && QChar::isSpace(cluster.front().unicode());
}

bool is(QStringView cluster, char16_t c)
{
    return cluster.size() == 1 && cluster.front() == c;
}

bool isRedactionBoundary(QStringView cluster)
{
    if (isWhitespace(cluster))
        return true;
    if (cluster.size() != 1)
        return false;
    // These let a path begin inside a word, as in "src=/tmp/a"; the slash in "and/or" follows a
    // letter and starts none.
    return QStringView(u":=([{<>|\"'").contains(cluster.front());
}

bool isASCIILetter(QStringView cluster)
{
    const char16_t c = cluster.isEmpty() ? 0 : cluster.front().unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The same token starts and path shapes as containsLocalPath, plus a home-relative "~/".
bool startsPath(const std::vector<Cluster> &c, size_t i)
{
    const size_t n = c.size();
    // A slash before a space or at the end of the text, as in "this / that", is no path.
    if (is(c[i].text, u'/') && i + 1 < n && !isWhitespace(c[i + 1].text))
        return true;
    if (is(c[i].text, u'\\') && i + 1 < n && is(c[i + 1].text, u'\\'))
        return true;
    if (i + 2 < n && is(c[i + 1].text, u':') && (is(c[i + 2].text, u'/') || is(c[i + 2].text, u'\\')) &&
        isASCIILetter(c[i].text))
        return true;
    return is(c[i].text, u'~') && i + 1 < n && (is(c[i + 1].text, u'/') || is(c[i + 1].text, u'\\'));
}

void redact(QString &text)
{
    text = redactLocalPaths(text);
}

void redact(std::optional<QString> &text)
{
    if (text)
        redact(*text);
}

} // namespace

QString redactLocalPaths(QStringView text)
{
    const std::vector<Cluster> clusters = clustersOf(text);
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (i > 0 && !isRedactionBoundary(clusters[i - 1].text))
            continue;
        if (!startsPath(clusters, i))
            continue;
        // In "see src=/tmp/a b" the path starts at offset 8 and its word at 4, which gives "see
        // [local-path-redacted]".
        size_t word = i;
        while (word > 0 && !isWhitespace(clusters[word - 1].text))
            --word;
        return text.first(clusters[word].start).toString() + redactedLocalPath;
    }
    return text.toString();
}

TimelinePreviewSnapshotResponse redactLocalPaths(const TimelinePreviewSnapshotResponse &response)
{
    TimelinePreviewSnapshotResponse redacted = response;
    redact(redacted.sequenceName);
    for (TimelinePreviewSnapshotClip &clip : redacted.clips) {
        redact(clip.name);
        redact(clip.sourceName);
    }
    for (TimelinePreviewSnapshotSourceFile &source : redacted.sourceFiles) {
        redact(source.name);
        redact(source.sourceTimecode);
    }
    for (QString &warning : redacted.parseWarnings)
        redact(warning);
    return redacted;
}

} // namespace tavlin
