/*
 * Compares transcript speakers with a name, tests a local file and draws random key bytes; the
 * three functions share no state.
 */
#include "content/AppModelRecords.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace tavlin {

bool hasSegmentNotAttributed(const QList<AudioTranscriptSegment> &segments, const QString &name)
{
    // In NFC an accented letter stored as one code point equals the same letter stored with a
    // combining accent.
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    return std::any_of(segments.cbegin(), segments.cend(), [&](const AudioTranscriptSegment &segment) {
        return !segment.speaker || segment.speaker->normalized(QString::NormalizationForm_C) != wanted;
    });
}

bool isNonEmptyRegularFile(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return false;
    const QByteArray path = QFile::encodeName(fileURL.toLocalFile());
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(path.constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_size > 0;
}

QByteArray makeRandomKeyMaterial()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Eight words of 4 bytes make the 32 bytes, and QByteArray copies them before the local array
    // goes away.
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words);
}

} // namespace tavlin
