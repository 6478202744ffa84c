#include "StoryExportChecks.h"

#include "NarrativeTimelineChecks.h"
#include "TimelineMixing.h"
#include "content/FCPXMLStructureValidator.h"
#include "content/SequenceTimecode.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <QXmlStreamReader>
#include <algorithm>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

// "1001/30000s", "10s": seconds; none for anything else.
std::optional<double> timeSeconds(QStringView text)
{
    if (!text.endsWith(u's'))
        return std::nullopt;
    text.chop(1);
    const qsizetype slash = text.indexOf(u'/');
    bool ok = false;
    if (slash < 0) {
        const double value = text.toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    bool okDenominator = false;
    const double numerator = text.left(slash).toDouble(&ok);
    const double denominator = text.mid(slash + 1).toDouble(&okDenominator);
    if (!ok || !okDenominator || denominator <= 0)
        return std::nullopt;
    return numerator / denominator;
}

QString localPathOf(const QString &locator)
{
    QString text = locator;
    if (text.startsWith(u"file://localhost/"_s))
        text = u"file:///"_s + text.mid(17);
    return QUrl(text).toLocalFile();
}

// Where the document's media references do not point at the user's files: empty when each is a
// file of mediaFolder that the original timeline names.
QString locatorFault(const QStringList &locators, const QString &mediaFolder,
                     const QList<ReferencedMedia> &media)
{
    if (locators.isEmpty())
        return u"the timeline references no media"_s;
    const QString folder = QFileInfo(mediaFolder).canonicalFilePath();
    for (const QString &locator : locators) {
        const QFileInfo file(localPathOf(locator));
        const bool named = std::ranges::any_of(
            media, [&](const ReferencedMedia &medium) { return medium.fileName == file.fileName(); });
        if (!file.exists() || QFileInfo(file.canonicalPath()).canonicalFilePath() != folder || !named)
            return u"a reference points at "_s + locator + u", not at a medium in "_s + mediaFolder;
    }
    return {};
}

constexpr double rangeTolerance = 0.002; // seconds

QString fcpxmlRangeFault(const QByteArray &document, QStringList *locators)
{
    struct Asset
    {
        double start = 0;
        double duration = 0;
        bool picture = false;
        bool sound = false;
    };
    QHash<QString, Asset> assets;
    QString assetID;
    QXmlStreamReader xml(document);
    int clips = 0;
    // A clip whose range is known at its end: a time map gives the times of its medium it plays.
    struct Clip
    {
        QString ref;
        double start = 0;
        double duration = 0;
        QList<std::pair<double, double>> timeMap;
    };
    std::optional<Clip> open;
    const auto rangeFault = [&](const Clip &clip) -> QString {
        const Asset asset = assets.value(clip.ref);
        double first = clip.start, last = clip.start + clip.duration;
        if (clip.timeMap.size() >= 2) {
            const auto value = [&](double time) {
                qsizetype k = 0;
                while (k + 2 < clip.timeMap.size() && clip.timeMap[k + 1].first <= time)
                    ++k;
                const auto &[t0, v0] = clip.timeMap[k];
                const auto &[t1, v1] = clip.timeMap[k + 1];
                return v0 + (time - t0) * (v1 - v0) / (t1 - t0);
            };
            first = std::min(value(clip.start), value(clip.start + clip.duration));
            last = std::max(value(clip.start), value(clip.start + clip.duration));
        }
        // A still (a picture without frames, its asset without length) shows for as long as a
        // clip uses it, from its first frame.
        const bool still = asset.duration == 0 && asset.picture && !asset.sound;
        if (first < asset.start - rangeTolerance ||
            (still ? first > asset.start + rangeTolerance
                   : last > asset.start + asset.duration + rangeTolerance))
            return u"clip %1 takes %2 s to %3 s of %4, which holds %5 s to %6 s"_s.arg(clips)
                .arg(first)
                .arg(last)
                .arg(clip.ref)
                .arg(asset.start)
                .arg(asset.start + asset.duration);
        return {};
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && open &&
            (xml.name() == u"asset-clip"_s || xml.name() == u"clip"_s || xml.name() == u"audio"_s)) {
            if (QString fault = rangeFault(*open); !fault.isEmpty())
                return fault;
            open.reset();
            ++clips;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"timept"_s && open) {
            const auto time = timeSeconds(attributes.value(u"time"_s));
            const auto value = timeSeconds(attributes.value(u"value"_s));
            if (time && value)
                open->timeMap.append({*time, *value});
            continue;
        }
        if (xml.name() == u"asset"_s) {
            assetID = attributes.value(u"id"_s).toString();
            assets.insert(assetID, {timeSeconds(attributes.value(u"start"_s)).value_or(0),
                                    timeSeconds(attributes.value(u"duration"_s)).value_or(0),
                                    attributes.value(u"hasVideo"_s) == u"1"_s,
                                    attributes.value(u"hasAudio"_s) == u"1"_s});
            if (attributes.hasAttribute(u"src"_s))
                locators->append(attributes.value(u"src"_s).toString());
        } else if (xml.name() == u"media-rep"_s) {
            locators->append(attributes.value(u"src"_s).toString());
        } else if (xml.name() == u"asset-clip"_s || (xml.name() == u"clip"_s) || xml.name() == u"audio"_s) {
            const QString ref = attributes.value(u"ref"_s).toString();
            if (ref.isEmpty() || !assets.contains(ref))
                continue;
            const auto start = timeSeconds(attributes.value(u"start"_s));
            const auto duration = timeSeconds(attributes.value(u"duration"_s));
            if (!start || !duration)
                return u"clip %1 of %2 has no start or duration"_s.arg(clips).arg(ref);
            open = Clip{ref, *start, *duration, {}};
        }
    }
    if (xml.hasError())
        return u"the timeline is not well-formed: "_s + xml.errorString();
    return clips == 0 ? u"the timeline holds no clip"_s : QString();
}

QString xmemlRangeFault(const QByteArray &document, QStringList *locators)
{
    // Frames of a rate element: its time base, 1000/1001 of it where it says NTSC.
    struct Rate
    {
        double timebase = 0;
        bool ntsc = false;
        double fps() const { return ntsc ? timebase * 1000 / 1001 : timebase; }
    };
    QHash<QString, double> fileSeconds; // by file id
    QXmlStreamReader xml(document);
    QStringList open;
    Rate clipRate, fileRate, sequenceRate;
    double in = -1, out = -1, fileFrames = -1;
    // A retimed item's place, length and speed: it counts its in, out and length on its own scale,
    // frames of the sequence of which its medium plays speed for each.
    double start = -1, end = -1, itemFrames = -1;
    std::optional<double> speed;
    bool remap = false;
    QString parameter;
    bool still = false;
    QString fileID;
    bool fileHasBody = false;
    int clips = 0;
    QString pendingFault;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            const QString parent = open.value(open.size() - 1);
            const QString grand = open.value(open.size() - 2);
            open.append(name);
            if (name == u"clipitem"_s) {
                clipRate = {};
                in = out = start = end = itemFrames = -1;
                speed.reset();
                still = false;
                fileID.clear();
            } else if (name == u"file"_s) {
                fileID = xml.attributes().value(u"id"_s).toString();
                fileRate = {};
                fileFrames = -1;
                fileHasBody = false;
            } else if (open.contains(u"file"_s)) {
                fileHasBody = true;
                const bool direct = parent == u"file"_s;
                if (name == u"pathurl"_s && direct) {
                    locators->append(xml.readElementText().trimmed());
                    open.removeLast();
                } else if (name == u"duration"_s && direct) {
                    fileFrames = xml.readElementText().toDouble();
                    open.removeLast();
                } else if (name == u"timebase"_s && parent == u"rate"_s && grand == u"file"_s) {
                    fileRate.timebase = xml.readElementText().toDouble();
                    open.removeLast();
                } else if (name == u"ntsc"_s && parent == u"rate"_s && grand == u"file"_s) {
                    fileRate.ntsc =
                        xml.readElementText().trimmed().compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
                    open.removeLast();
                }
            } else if (parent == u"clipitem"_s && name == u"stillframe"_s) {
                still = xml.readElementText().trimmed().compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
                open.removeLast();
            } else if (parent == u"clipitem"_s && (name == u"in"_s || name == u"out"_s)) {
                (name == u"in"_s ? in : out) = xml.readElementText().toDouble();
                open.removeLast();
            } else if (parent == u"clipitem"_s &&
                       (name == u"start"_s || name == u"end"_s || name == u"duration"_s)) {
                (name == u"start"_s ? start
                 : name == u"end"_s ? end
                                    : itemFrames) = xml.readElementText().toDouble();
                open.removeLast();
            } else if (open.contains(u"clipitem"_s) && parent == u"effect"_s && name == u"effectid"_s) {
                remap = xml.readElementText().trimmed() == u"timeremap"_s;
                open.removeLast();
            } else if (remap && parent == u"parameter"_s && name == u"parameterid"_s) {
                parameter = xml.readElementText().trimmed();
                open.removeLast();
            } else if (remap && parent == u"parameter"_s && name == u"value"_s) {
                if (parameter == u"speed"_s)
                    speed = xml.readElementText().toDouble() / 100;
                else
                    xml.readElementText();
                open.removeLast();
            } else if (parent == u"rate"_s && grand == u"sequence"_s && open.size() == 4 &&
                       (name == u"timebase"_s || name == u"ntsc"_s)) {
                // The story's own sequence's rate, which its items are placed in.
                if (name == u"timebase"_s)
                    sequenceRate.timebase = xml.readElementText().toDouble();
                else
                    sequenceRate.ntsc =
                        xml.readElementText().trimmed().compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
                open.removeLast();
            } else if (parent == u"rate"_s && grand == u"clipitem"_s) {
                if (name == u"timebase"_s)
                    clipRate.timebase = xml.readElementText().toDouble();
                else if (name == u"ntsc"_s)
                    clipRate.ntsc =
                        xml.readElementText().trimmed().compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
                open.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = xml.name().toString();
            if (!open.isEmpty())
                open.removeLast();
            if (name == u"file"_s && fileHasBody && fileRate.timebase > 0 && fileFrames >= 0)
                fileSeconds.insert(fileID, fileFrames / fileRate.fps());
            if (name == u"effect"_s)
                remap = false;
            // Each clip item of a retimed stretch read back at frame precision on its own scale: as
            // long in its in and out as on the sequence, its duration its medium's over its speed.
            // One counted at its picture's own rate (a 59.94 camera in a 29.97 sequence) is as long
            // in that rate's frames, to the nearest.
            const bool retimed = speed && *speed != 1;
            const bool ownRate = sequenceRate.timebase > 0 && clipRate.timebase > 0 &&
                                 std::abs(clipRate.fps() - sequenceRate.fps()) > 1e-6;
            const double placed = ownRate ? (end - start) * clipRate.fps() / sequenceRate.fps() : end - start;
            if (name == u"clipitem"_s && retimed && pendingFault.isEmpty()) {
                if (start >= 0 && end >= 0 && std::abs(out - in - placed) > (ownRate ? 0.5 + 1e-6 : 0))
                    pendingFault = u"clip %1 at %2 % takes %3 frames of its in and out over %4 of the "
                                   u"sequence"_s.arg(clips)
                                       .arg(*speed * 100)
                                       .arg(out - in)
                                       .arg(end - start);
                else if (*speed > 0 && itemFrames >= 0 && fileSeconds.contains(fileID) &&
                         clipRate.timebase > 0 &&
                         // The medium's own length is whole frames of its own, half of one off its time.
                         std::abs(itemFrames - fileSeconds.value(fileID) * clipRate.fps() / *speed) >
                             1 + 1 / *speed)
                    pendingFault = u"clip %1 at %2 % lasts %3 frames of its own, its medium %4 s"_s.arg(clips)
                                       .arg(*speed * 100)
                                       .arg(itemFrames)
                                       .arg(fileSeconds.value(fileID));
            }
            // Of its medium, a retimed item takes speed times its own frames, backwards too (its in and
            // out still name the stretch it shows, on its scale); a freeze frame its in.
            const double across = retimed ? std::abs(*speed) : 1;
            const double mediumOut = !retimed ? out : *speed != 0 ? out * across : in + 1;
            const double mediumIn = !retimed || *speed == 0 ? in : in * across;
            if (name == u"clipitem"_s && !fileID.isEmpty() && pendingFault.isEmpty()) {
                if (clipRate.timebase <= 0 || in < 0 || out <= in)
                    pendingFault = u"clip %1 has no rate or no range"_s.arg(clips);
                else if (!fileSeconds.contains(fileID))
                    pendingFault = u"clip %1 names file %2, which is not described"_s.arg(clips).arg(fileID);
                // A still frame shows for as long as its clip item lasts, from its first frame.
                else if (still ? in > 0
                               : mediumOut / clipRate.fps() >
                                     fileSeconds.value(fileID) + 1 / clipRate.fps() + rangeTolerance)
                    pendingFault = u"clip %1 takes %2 s to %3 s of %4, which lasts %5 s"_s.arg(clips)
                                       .arg(mediumIn / clipRate.fps())
                                       .arg(mediumOut / clipRate.fps())
                                       .arg(fileID)
                                       .arg(fileSeconds.value(fileID));
                ++clips;
            }
        }
    }
    if (xml.hasError())
        return u"the timeline is not well-formed: "_s + xml.errorString();
    if (!pendingFault.isEmpty())
        return pendingFault;
    return clips == 0 ? u"the timeline holds no clip"_s : QString();
}

// How loud each candidate tone sounds at a point, over a window weighed once (Goertzel); none
// where the window does not fit in the samples.
QList<double> toneMagnitudesAt(const std::vector<float> &samples, double at, const QList<double> &frequencies)
{
    constexpr double half = 0.08;
    const qsizetype from = std::lround((at - half) * mixAnalysisRate);
    const qsizetype count = std::lround(2 * half * mixAnalysisRate);
    if (from < 0 || from + count > qsizetype(samples.size()))
        return {};
    std::vector<double> windowed(static_cast<size_t>(count));
    double weight = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(k) / double(count - 1));
        weight += hann;
        windowed[size_t(k)] = hann * samples[size_t(from + k)];
    }
    QList<double> heard;
    for (const double frequency : frequencies) {
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / mixAnalysisRate);
        double s1 = 0, s2 = 0;
        for (const double sample : windowed) {
            const double s0 = sample + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        heard.append(2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / weight);
    }
    return heard;
}

// The tones that sound at a point: those of the candidates that reach share of the loudest.
QSet<int> tonesAt(const std::vector<float> &samples, double at, const QList<double> &frequencies,
                  double share)
{
    const QList<double> heard = toneMagnitudesAt(samples, at, frequencies);
    const double loudest = heard.isEmpty() ? 0 : *std::ranges::max_element(heard);
    QSet<int> tones;
    if (loudest < 0.005)
        return tones;
    for (qsizetype k = 0; k < heard.size(); ++k)
        if (heard[k] >= share * loudest)
            tones.insert(int(k));
    return tones;
}

// The decibels at which the tones sound at a point, all of them together; none where that changes
// by more than a fraction of a decibel `reach` seconds before or after (a level's ramp or a fade).
std::optional<double> steadyToneDecibelsAt(const std::vector<float> &samples, double at,
                                           const QSet<int> &tones, const QList<double> &frequencies,
                                           double reach)
{
    constexpr double steady = 0.3;
    std::vector<double> levels;
    for (const double there : {at - reach, at, at + reach}) {
        const QList<double> heard = toneMagnitudesAt(samples, there, frequencies);
        double sum = 0;
        for (const int tone : tones)
            sum += tone < heard.size() ? heard[tone] : 0;
        if (sum <= 0)
            return std::nullopt;
        levels.push_back(20 * std::log10(sum));
    }
    const auto [low, high] = std::ranges::minmax(levels);
    return high - low <= steady ? std::optional(levels[1]) : std::nullopt;
}

// The same tones `reach` seconds before, at and after the point; none where they change there.
std::optional<QSet<int>> steadyTonesAt(const std::vector<float> &samples, double at,
                                       const QList<double> &frequencies, double share, double reach = 0.12)
{
    const QSet<int> tones = tonesAt(samples, at, frequencies, share);
    if (tones.isEmpty() || tonesAt(samples, at - reach, frequencies, share) != tones ||
        tonesAt(samples, at + reach, frequencies, share) != tones)
        return std::nullopt;
    return tones;
}

// How the points of a heard stretch are compared: clear of the cuts on either side by margin, a
// step apart, each steady over reach. The fine way is for a stretch too short for the usual one (an
// editor's split edit may sound for half a second, over a step of its medium's tones).
struct Comparison
{
    double margin;
    double step;
    double reach;
};
constexpr Comparison usualComparison{0.25, 0.2, 0.12};
constexpr Comparison fineComparison{0.13, 0.04, 0.05};

// Where the mix is silent: the encoder gives digital silence back as nothing at all, and a clip the
// editor silenced (-96 dB) as little more, while a clip sounding far down (a bed at -40 dB under a
// voice, the first frames of a fade in) is well above it.
constexpr double silentBelow = 1e-5; // RMS, -100 dB

// Whether a point of the mix lies where a clip plays; every point where that is not known.
bool withinPlayed(const QList<QuotedStretch> &played, double at)
{
    if (played.isEmpty())
        return true;
    const auto after = std::ranges::upper_bound(played, at, {}, &QuotedStretch::start);
    return after != played.begin() && at < std::prev(after)->end;
}

// The stretches of [from, to) in which the mix sounds, in 10 ms steps: where a clip plays and the
// mix is not silent.
QList<QuotedStretch> heardStretches(const std::vector<float> &samples, double from, double to,
                                    const QList<QuotedStretch> &played)
{
    constexpr double step = 0.01;
    QList<QuotedStretch> stretches;
    for (double at = from; at < to; at += step) {
        const qsizetype first = std::lround(at * mixAnalysisRate);
        const qsizetype count = std::lround(std::min(step, to - at) * mixAnalysisRate);
        const bool heard = count > 0 && first + count <= qsizetype(samples.size()) &&
                           withinPlayed(played, at + std::min(step, to - at) / 2) &&
                           rms(samples, size_t(first), size_t(count)) > silentBelow;
        if (!heard)
            continue;
        if (!stretches.isEmpty() && std::abs(stretches.last().end - at) < step / 2)
            stretches.last().end = std::min(to, at + step);
        else
            stretches.append({at, std::min(to, at + step)});
    }
    return stretches;
}

} // namespace

namespace {

// One <timecode> of an XMEML document: the file it describes (the name its pathurl ends with;
// empty for the sequence's own), its rate, label, count and counting.
struct WrittenTimecode
{
    QString file;
    QString name; // the file's own name there
    int timebase = 0;
    bool ntsc = false;
    QString label;
    qint64 frame = -1;
    bool dropFrame = false;
    // The rate its file is described at, before its timecode.
    int fileTimebase = 0;
    bool fileNtsc = false;
};

QList<WrittenTimecode> writtenTimecodes(const QByteArray &document)
{
    QList<WrittenTimecode> found;
    QXmlStreamReader xml(document);
    QStringList path;
    QString file;
    QString name;
    int fileTimebase = 0;
    bool fileNtsc = false;
    WrittenTimecode current;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString element = xml.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            path.append(element);
            if (element == u"file"_s) {
                file.clear();
                name.clear();
                fileTimebase = 0;
                fileNtsc = false;
            } else if (element == u"timecode"_s) {
                const bool ofFile = path.contains(u"file"_s);
                current = WrittenTimecode{};
                current.file = ofFile ? file : QString();
                current.name = ofFile ? name : QString();
                current.fileTimebase = ofFile ? fileTimebase : 0;
                current.fileNtsc = ofFile && fileNtsc;
            }
            static const QSet<QString> leaves{u"pathurl"_s, u"name"_s,  u"timebase"_s,     u"ntsc"_s,
                                              u"string"_s,  u"frame"_s, u"displayformat"_s};
            if (!leaves.contains(element))
                continue;
            const QString text = xml.readElementText().trimmed();
            path.removeLast();
            if (parent == u"file"_s && element == u"name"_s)
                name = text;
            else if (parent == u"file"_s && element == u"pathurl"_s)
                file = QFileInfo(QUrl(text).path()).fileName();
            if (element == u"pathurl"_s || element == u"name"_s)
                continue;
            if (parent == u"rate"_s && path.value(path.size() - 2) == u"file"_s) {
                if (element == u"timebase"_s)
                    fileTimebase = text.toInt();
                else if (element == u"ntsc"_s)
                    fileNtsc = text.compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
            }
            if (!path.contains(u"timecode"_s))
                continue;
            if (element == u"timebase"_s)
                current.timebase = text.toInt();
            else if (element == u"ntsc"_s)
                current.ntsc = text.compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
            else if (element == u"string"_s)
                current.label = text;
            else if (element == u"frame"_s)
                current.frame = text.toLongLong();
            else if (element == u"displayformat"_s)
                current.dropFrame = text.compare(u"DF"_s, Qt::CaseInsensitive) == 0;
        } else if (token == QXmlStreamReader::EndElement && !path.isEmpty()) {
            if (path.takeLast() == u"timecode"_s)
                found.append(current);
        }
    }
    return found;
}

// A label's parts, whatever separates them ("10;14;02;02", "10:14:02;02"); at 100 frames a second
// and more its frames take three digits ("09:54:03:113" at 120).
std::optional<SequenceTimecode::Label> labelParts(const QString &label)
{
    static const QRegularExpression form(u"^(\\d\\d)[:;](\\d\\d)[:;](\\d\\d)[:;](\\d{2,3})$"_s);
    const auto match = form.match(label);
    if (!match.hasMatch())
        return std::nullopt;
    return SequenceTimecode::Label{match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                   match.captured(3).toLongLong(), match.captured(4).toLongLong()};
}

} // namespace

QString timecodeLabelFault(const QByteArray &document)
{
    for (const WrittenTimecode &timecode : writtenTimecodes(document)) {
        // A file a story names by its asset's identity alone is named by its <name>.
        const QString what = (!timecode.file.isEmpty()   ? timecode.file
                              : !timecode.name.isEmpty() ? timecode.name
                                                         : u"the sequence"_s) +
                             u"'s timecode "_s + timecode.label + u" (frame "_s +
                             QString::number(timecode.frame) + u')';
        const auto parts = labelParts(timecode.label);
        if (!parts || timecode.timebase < 1 || parts->minutes > 59 || parts->seconds > 59 ||
            parts->frames >= timecode.timebase)
            return what + u" is not a timecode at a rate"_s;
        const bool drop = timecode.dropFrame && (timecode.timebase == 30 || timecode.timebase == 60);
        const qint64 day = SequenceTimecode::framesPerDay(timecode.timebase, drop);
        if (timecode.frame < 0 || timecode.frame >= day)
            return what + u" counts no frame of a day"_s;
        if (SequenceTimecode::frameOf(*parts, timecode.timebase, drop) != timecode.frame)
            return what + u": the frame reads "_s +
                   SequenceTimecode::text(SequenceTimecode::labelOf(timecode.frame, timecode.timebase, drop),
                                          drop);
    }
    return {};
}

QString mediumTimecodeFault(const QByteArray &document, TimelineDeliveryTarget target,
                            const QList<MediumTimecode> &timecodes)
{
    if (target != TimelineDeliveryTarget::finalCut) {
        const QList<WrittenTimecode> written = writtenTimecodes(document);
        for (const MediumTimecode &own : timecodes)
            for (const WrittenTimecode &timecode : written) {
                // A story names its media by asset identities until the client finds them again;
                // the file's own name says which it is.
                if (timecode.file != own.medium && timecode.name != own.medium &&
                    timecode.name != QFileInfo(own.medium).completeBaseName())
                    continue;
                const auto parts = labelParts(timecode.label);
                const auto expected = labelParts(own.label);
                if (!expected || expected->frames >= own.timebase)
                    return u"%1: its own timecode %2 is not a timecode at %3"_s.arg(own.medium, own.label)
                        .arg(own.timebase);
                const qint64 count = SequenceTimecode::frameOf(*expected, own.timebase, own.dropFrame);
                // Its file is described at that rate too, its length counted in frames of it.
                if (timecode.fileTimebase != own.timebase || timecode.fileNtsc != own.ntsc)
                    return u"%1: described at %2%3, its own timecode at %4%5"_s.arg(own.medium)
                        .arg(timecode.fileTimebase)
                        .arg(timecode.fileNtsc ? u" NTSC"_s : QString())
                        .arg(own.timebase)
                        .arg(own.ntsc ? u" NTSC"_s : QString());
                if (timecode.timebase != own.timebase || timecode.ntsc != own.ntsc ||
                    timecode.dropFrame != own.dropFrame || !parts || *parts != *expected ||
                    timecode.frame != count)
                    return u"%1: its timecode %2 (frame %3) at %4%5 %6, its own %7 (frame %8) at %9%10 %11"_s
                        .arg(own.medium, timecode.label)
                        .arg(timecode.frame)
                        .arg(timecode.timebase)
                        .arg(timecode.ntsc ? u" NTSC"_s : QString(), timecode.dropFrame ? u"DF"_s : u"NDF"_s,
                             own.label)
                        .arg(count)
                        .arg(own.timebase)
                        .arg(own.ntsc ? u" NTSC"_s : QString(), own.dropFrame ? u"DF"_s : u"NDF"_s);
            }
        return {};
    }
    // FCPXML: each asset's start, the file its media-rep names and its format's frame.
    QHash<QString, double> formatFrames;
    struct Asset
    {
        double start = 0;
        QString format;
    };
    QHash<QString, Asset> assets;
    QXmlStreamReader xml(document);
    QString assetFormat;
    double assetStart = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const QString &name) { return xml.attributes().value(name).toString(); };
        if (xml.name() == u"format"_s)
            formatFrames.insert(attribute(u"id"_s), timeSeconds(attribute(u"frameDuration"_s)).value_or(0));
        else if (xml.name() == u"asset"_s) {
            assetFormat = attribute(u"format"_s);
            assetStart = timeSeconds(attribute(u"start"_s)).value_or(0);
        } else if (xml.name() == u"media-rep"_s)
            assets.insert(QFileInfo(QUrl(attribute(u"src"_s)).path()).fileName(), {assetStart, assetFormat});
    }
    for (const MediumTimecode &own : timecodes) {
        const auto asset = assets.constFind(own.medium);
        if (asset == assets.cend())
            continue;
        const double frame = (own.ntsc ? 1.001 : 1.0) / own.timebase;
        const double formatFrame = formatFrames.value(asset->format);
        const qint64 count = std::llround(asset->start / frame);
        const qint64 day = SequenceTimecode::framesPerDay(own.timebase, own.dropFrame);
        const QString label = SequenceTimecode::text(
            SequenceTimecode::labelOf(count % day, own.timebase, own.dropFrame), own.dropFrame);
        if (std::abs(formatFrame - frame) > 1e-9 || std::abs(double(count) * frame - asset->start) > 1e-6 ||
            labelParts(label) != labelParts(own.label))
            return u"%1: its asset starts at %2 s, %3 at frames of %4 s; its own timecode %5 at %6 frames a second"_s
                .arg(own.medium)
                .arg(asset->start, 0, 'f', 6)
                .arg(label)
                .arg(formatFrame, 0, 'g', 9)
                .arg(own.label)
                .arg(own.timebase / (own.ntsc ? 1.001 : 1.0), 0, 'g', 6);
    }
    return {};
}

namespace {

// How an edit list at `fps` frames a second counts its labels: at its nominal rate, drop frame
// only at 29.97 and 59.94.
struct ListRate
{
    qint64 base = 25;
    bool countsDropFrame = false;

    explicit ListRate(double fps)
        : base(std::max<qint64>(1, std::lround(fps))),
          countsDropFrame((base == 30 || base == 60) && std::abs(fps - double(base) * 1000 / 1001) < 0.01)
    {
    }
};

// A label's frame count as a reader of the list takes it; nothing, with why, for one that is no
// timecode of the list's rate: a frame at or past the rate, minutes or seconds past 59, a drop-frame
// label at a rate that counts none, or one the drop-frame count skips. Hours run on past a day.
std::optional<qint64> listFrameOf(const QString &label, const ListRate &rate, QString *why)
{
    static const QRegularExpression form(u"^(\\d{2,}):(\\d\\d):(\\d\\d)([:;])(\\d\\d)$"_s);
    const auto match = form.match(label);
    if (!match.hasMatch()) {
        *why = label + u" is not a timecode"_s;
        return std::nullopt;
    }
    const SequenceTimecode::Label parts{match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                        match.captured(3).toLongLong(), match.captured(5).toLongLong()};
    const bool drop = match.captured(4) == u";"_s;
    if (parts.minutes > 59 || parts.seconds > 59 || parts.frames >= rate.base)
        *why = label + u" is no timecode at %1 frames a second"_s.arg(rate.base);
    else if (drop && !rate.countsDropFrame)
        *why = label + u" counts drop frame in a list at a whole %1 frames a second"_s.arg(rate.base);
    else if (drop && parts.seconds == 0 && parts.minutes % 10 != 0 && parts.frames < rate.base / 15)
        *why = label + u" is a label the drop-frame count skips"_s;
    else
        return SequenceTimecode::frameOf(parts, rate.base, drop);
    return std::nullopt;
}

} // namespace

QString editListLengthFault(const QByteArray &edl, double fps)
{
    static const QRegularExpression event(
        u"^(\\d{3})\\s+\\S+\\s+\\S+\\s+\\S+\\s+(\\S+) (\\S+) (\\S+) (\\S+)\\s*$"_s);
    const ListRate rate(fps);
    const QStringList lines = QString::fromUtf8(edl).split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto match = event.match(lines[k]);
        if (!match.hasMatch())
            continue;
        // A retimed event takes of its source its record's length at the speed its M2 line names
        // in frames a second (backwards from its in point where it is below 0), to the tenth of a
        // frame a second it is written in; a freeze frame its one frame.
        std::optional<double> speed;
        if (const QStringList motion = lines.value(k + 1).split(u' ', Qt::SkipEmptyParts);
            motion.value(0) == u"M2"_s) {
            bool read = false;
            speed = std::abs(motion.value(2).toDouble(&read)) / fps;
            if (!read)
                return lines[k + 1] + u": no speed"_s;
        }
        qint64 frames[4] = {};
        for (int part = 0; part < 4; ++part) {
            QString why;
            const auto frame = listFrameOf(match.captured(part + 2), rate, &why);
            if (!frame)
                return lines[k] + u": "_s + why;
            frames[part] = *frame;
        }
        const qint64 record = frames[3] - frames[2];
        const qint64 source = frames[1] - frames[0];
        const bool fits = !speed          ? source == record
                          : *speed > 1e-9 ? std::abs(double(source) - double(record) * *speed) <=
                                                double(record) * 0.05 / fps + 1
                                          : source == 1;
        if (!fits || record <= 0 || source <= 0)
            return lines[k] + u": %1 frames of source over %2 of the record"_s.arg(source).arg(record);
    }
    return {};
}

QString editListOrderFault(const QByteArray &edl, double fps)
{
    static const QRegularExpression event(
        u"^(\\d{3})\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+ \\S+ (\\S+) \\S+\\s*$"_s);
    static const QRegularExpression motion(u"^M2\\s+\\S+\\s+-?[0-9.]+\\s+[0-9:]{11}$"_s);
    const ListRate rate(fps);
    qint64 previous = std::numeric_limits<qint64>::min();
    QString before;
    for (const QString &line : QString::fromUtf8(edl).split(u'\n')) {
        if (line.startsWith(u"M2 "_s) && !motion.match(line).hasMatch())
            return line + u": not a motion line a reader takes"_s;
        const auto match = event.match(line);
        if (!match.hasMatch())
            continue;
        QString why;
        const auto record = listFrameOf(match.captured(2), rate, &why);
        if (!record)
            return line + u": "_s + why;
        // A sequence that runs past midnight counts on from 24:00:00:00: a list's record never
        // starts again.
        if (*record < previous)
            return u"%1: listed after %2, which starts later"_s.arg(line, before);
        previous = *record;
        before = line;
    }
    return {};
}

QString editListTrackFault(const QByteArray &edl, double fps)
{
    // The tracks a reader lays an event's channel field on: the pairs' codes as they name them,
    // any other code a track of that name.
    static const QHash<QString, QStringList> namedTracks{{u"A"_s, {u"A1"_s}},
                                                         {u"AA"_s, {u"A1"_s, u"A2"_s}},
                                                         {u"B"_s, {u"V"_s, u"A1"_s}},
                                                         {u"A2/V"_s, {u"V"_s, u"A2"_s}},
                                                         {u"AA/V"_s, {u"V"_s, u"A1"_s, u"A2"_s}}};
    static const QRegularExpression aChannel(u"^(V|NONE|A([2-9]|[1-9]\\d))$"_s);
    static const QRegularExpression motion(u"^M2\\s+\\S+\\s+-?[0-9.]+\\s+[0-9:]{11}$"_s);
    const ListRate rate(fps);
    struct Event
    {
        QString line;
        QStringList tracks;
        qint64 recordIn = 0, recordOut = 0;
        qint64 sourceLength = 0;
        bool retimed = false;
    };
    std::optional<Event> open;
    QHash<QString, std::pair<qint64, QString>> held; // each track's end, and the event there
    // An event is laid once its notes are read: a motion line lets its source run at another
    // length than its record.
    const auto lay = [&]() -> QString {
        if (!open)
            return {};
        const Event event = *std::exchange(open, std::nullopt);
        if (!event.retimed && event.sourceLength != event.recordOut - event.recordIn)
            return event.line +
                   u": its source and its record run %1 and %2 frames, and no motion line says why"_s
                       .arg(event.sourceLength)
                       .arg(event.recordOut - event.recordIn);
        for (const QString &track : event.tracks) {
            const auto there = held.constFind(track);
            if (there != held.cend() && event.recordIn < there->first)
                return u"%1: its record overlaps what track %2 holds, %3"_s.arg(event.line, track,
                                                                                there->second);
            held.insert(track, {event.recordOut, event.line});
        }
        return {};
    };
    bool listed = false;
    for (const QString &raw : QString::fromUtf8(edl).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.front().isDigit()) {
            if (open) {
                if (line.startsWith(u"M2"_s)) {
                    if (!motion.match(line).hasMatch())
                        return line + u": not a motion line a reader takes"_s;
                    open->retimed = true;
                }
                if (line.startsWith(u"* FREEZE FRAME"_s))
                    open->retimed = true;
                continue;
            }
            if (listed || line.startsWith(u"TITLE:"_s))
                continue;
            if (line == u"FCM: NON-DROP FRAME"_s || (line == u"FCM: DROP FRAME"_s && rate.countsDropFrame))
                continue;
            return line + u": not a line a reader takes before the list's first event"_s;
        }
        if (QString fault = lay(); !fault.isEmpty())
            return fault;
        listed = true;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 8 || fields[3] != u"C"_s)
            return line + u": not an event of a cut"_s;
        const QString &channels = fields[2];
        if (!namedTracks.contains(channels) && !aChannel.match(channels).hasMatch())
            return line + u": the channel field "_s + channels + u" names no channel a reader knows"_s;
        qint64 frames[4] = {};
        for (int part = 0; part < 4; ++part) {
            QString why;
            const auto frame = listFrameOf(fields[4 + part], rate, &why);
            if (!frame)
                return line + u": "_s + why;
            frames[part] = *frame;
        }
        open =
            Event{line, namedTracks.value(channels, {channels}), frames[2], frames[3], frames[1] - frames[0]};
    }
    return lay();
}

QString exportedTimelineFault(const QByteArray &document, TimelineDeliveryTarget target,
                              const QString &mediaFolder, const QList<ReferencedMedia> &media)
{
    if (!isDeliverableTimeline(document, QString::fromUtf8(document), target))
        return u"the client's delivery check refuses it: "_s + QString::fromUtf8(document.left(2000));
    QStringList locators;
    const bool finalCut = target == TimelineDeliveryTarget::finalCut;
    if (QString fault =
            finalCut ? fcpxmlRangeFault(document, &locators) : xmemlRangeFault(document, &locators);
        !fault.isEmpty())
        return fault;
    if (QString fault = locatorFault(locators, mediaFolder, media); !fault.isEmpty())
        return fault;
    if (!finalCut)
        for (QString fault :
             {xmemlTransitionFault(document), xmemlSoundTrackFault(document), timecodeLabelFault(document)})
            if (!fault.isEmpty())
                return fault;
    if (finalCut && haveSharedFixtures()) {
        QXmlStreamReader xml(document);
        while (!xml.atEnd() &&
               !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"fcpxml"_s)) {
        }
        const QString version = xml.attributes().value(u"version"_s).toString();
        QString lint;
        if (QFileInfo::exists(sharedFixturesDir() + u"/dtd/fcpxml-%1.dtd"_s.arg(version)) &&
            !validAgainstDtd(document, version, lint))
            return u"not valid against the definition of FCPXML "_s + version + u": "_s + lint;
    }
    return {};
}

QString soundFault(const std::vector<float> &original, const std::vector<float> &exported,
                   const QList<QuotedStretch> &beats, const QList<QuotedStretch> &speech, double buffer,
                   qsizetype mediaCount, const QList<double> &cuts, const QList<QuotedStretch> &played,
                   int *checked)
{
    const QList<double> frequencies = mediaToneFrequencies(mediaCount);
    const double mixEnd = double(original.size()) / mixAnalysisRate;
    *checked = 0;
    // Each beat's stretch with its head and tail; where two beats' would overlap they meet halfway
    // between the beats' words, and words that overlap keep no head or tail between them.
    QList<QuotedStretch> ranges;
    for (const QuotedStretch &beat : beats)
        ranges.append(
            {std::max(0.0, beat.start - buffer), std::min(std::max(mixEnd, beat.end), beat.end + buffer)});
    // Nor do they reach speech that no beat quotes: the segments less every beat's words.
    QList<QuotedStretch> unquoted;
    for (const QuotedStretch &segment : speech) {
        QList<QuotedStretch> left{segment};
        for (const QuotedStretch &beat : beats) {
            QList<QuotedStretch> rest;
            for (const QuotedStretch &piece : left) {
                if (piece.start < beat.start)
                    rest.append({piece.start, std::min(piece.end, beat.start)});
                if (piece.end > beat.end)
                    rest.append({std::max(piece.start, beat.end), piece.end});
            }
            left = rest;
        }
        for (const QuotedStretch &piece : left)
            if (piece.end > piece.start)
                unquoted.append(piece);
    }
    for (qsizetype k = 0; k < beats.size(); ++k) {
        for (const QuotedStretch &piece : unquoted) {
            if (piece.end <= beats[k].start && piece.end > ranges[k].start)
                ranges[k].start = piece.end;
            if (piece.start >= beats[k].end && piece.start < ranges[k].end)
                ranges[k].end = piece.start;
        }
    }
    for (qsizetype i = 0; i < beats.size(); ++i) {
        for (qsizetype j = 0; j < beats.size(); ++j) {
            if (i == j || beats[i].start > beats[j].start || (beats[i].start == beats[j].start && i > j))
                continue;
            QuotedStretch &early = ranges[i];
            QuotedStretch &late = ranges[j];
            if (early.end <= late.start || late.end <= early.start)
                continue;
            if (beats[i].end <= beats[j].start) {
                const double meet = (beats[i].end + beats[j].start) / 2;
                early.end = std::min(early.end, meet);
                late.start = std::max(late.start, meet);
            } else {
                early.end = std::min(early.end, std::max(beats[i].end, late.start));
                late.start = std::max(late.start, std::min(beats[j].start, early.end));
            }
        }
    }
    // A sliver of another clip at a beat's edge is left out of the export, which moves what follows
    // earlier by less than the longest sliver; each beat is heard at the smallest such move that
    // makes it sound right, and the moves add up.
    constexpr double longestSliver = 0.32;
    // The same media through the same mix: only a level the export gets wrong moves them apart by
    // more than where the window falls within a sliver's move can.
    constexpr double levelTolerance = 2.0;
    constexpr double shiftStep = 0.01;
    double beatAt = 0; // where the beat starts in the exported mix, before any sliver left out
    double drift = 0;  // what the slivers left out so far moved the export by
    for (qsizetype k = 0; k < beats.size(); ++k) {
        const double from = ranges[k].start;
        const double to = ranges[k].end;
        const QList<QuotedStretch> heard = heardStretches(original, from, to, played);
        QString firstMismatch;
        int beatChecked = 0;
        std::optional<double> fitting;
        for (double shift = 0; shift >= -longestSliver - shiftStep / 2 && !fitting; shift -= shiftStep) {
            QString mismatch;
            int compared = 0;
            double within = 0; // of the beat's heard time, before the stretch
            for (const QuotedStretch &stretch : heard) {
                const int before = compared;
                // The fine way only where the usual one compared nothing.
                for (const Comparison &way : {usualComparison, fineComparison}) {
                    if (way.step != usualComparison.step && compared > before)
                        break;
                    for (double at = stretch.start + way.margin;
                         at + way.margin <= stretch.end && mismatch.isEmpty(); at += way.step) {
                        const double there = beatAt + drift + shift + within + (at - stretch.start);
                        const auto quoted = steadyTonesAt(original, at, frequencies, 0.1, way.reach);
                        const auto played = steadyTonesAt(exported, there, frequencies, 0.3, way.reach);
                        if (!quoted || !played)
                            continue;
                        // Where the export plays all that the mix quotes, it plays it as loud: the
                        // editor's levels come back, and nothing the editor did not set is added.
                        const auto quotedLevel =
                            *quoted == *played
                                ? steadyToneDecibelsAt(original, at, *quoted, frequencies, way.reach)
                                : std::nullopt;
                        const auto playedLevel = quotedLevel ? steadyToneDecibelsAt(exported, there, *played,
                                                                                    frequencies, way.reach)
                                                             : std::nullopt;
                        if (quotedLevel && playedLevel &&
                            std::abs(*playedLevel - *quotedLevel) > levelTolerance) {
                            mismatch =
                                u"beat %1 at %2 s of the export sounds at %3 dB, the mix it quotes at %4 s "
                                u"at %5 dB"_s.arg(k)
                                    .arg(there, 0, 'f', 2)
                                    .arg(*playedLevel, 0, 'f', 1)
                                    .arg(at, 0, 'f', 2)
                                    .arg(*quotedLevel, 0, 'f', 1);
                        } else if (!quoted->contains(*played)) {
                            QStringList heardThere, heardHere;
                            for (const int tone : *played)
                                heardThere.append(QString::number(frequencies[tone]));
                            for (const int tone : *quoted)
                                heardHere.append(QString::number(frequencies[tone]));
                            mismatch =
                                u"beat %1 at %2 s of the export sounds %3 Hz, the mix it quotes at %4 s %5 Hz"_s
                                    .arg(k)
                                    .arg(there, 0, 'f', 2)
                                    .arg(heardThere.join(u", "_s))
                                    .arg(at, 0, 'f', 2)
                                    .arg(heardHere.join(u", "_s));
                        }
                        ++compared;
                    }
                }
                within += stretch.end - stretch.start;
            }
            if (mismatch.isEmpty()) {
                fitting = shift;
                beatChecked = compared;
            } else if (firstMismatch.isEmpty()) {
                firstMismatch = mismatch;
            }
        }
        if (!fitting)
            return firstMismatch;
        drift += *fitting;
        *checked += beatChecked;
        for (const QuotedStretch &stretch : heard)
            beatAt += stretch.end - stretch.start;
    }
    beatAt += drift;
    // What slivers at the beats' edges may leave out beyond the moves heard above: from each edge of
    // a beat's stretch to the furthest cut inside it no more than a sliver's length away (a picture's
    // cut may lie nearer the edge than the sound's).
    QList<double> sortedCuts = cuts;
    std::ranges::sort(sortedCuts);
    double slivers = 0;
    for (const QuotedStretch &range : ranges) {
        double head = 0;
        double tail = 0;
        for (auto at = std::ranges::upper_bound(sortedCuts, range.start);
             at != sortedCuts.end() && *at < range.end && *at - range.start <= longestSliver; ++at)
            head = *at - range.start;
        for (auto at = std::ranges::lower_bound(sortedCuts, range.end); at != sortedCuts.begin();) {
            --at;
            if (*at <= range.start || range.end - *at > longestSliver)
                break;
            tail = range.end - *at;
        }
        slivers += std::min(head + tail, range.end - range.start);
    }
    const double exportedLength = double(exported.size()) / mixAnalysisRate;
    const double slack = 0.1 + 0.05 * beats.size();
    if (exportedLength > beatAt + slack || exportedLength < beatAt - slivers - slack)
        return u"the exported mix lasts %1 s, the quoted stretches %2 s"_s.arg(exportedLength).arg(beatAt);
    return {};
}

} // namespace tavlin::test
