#include "media/TimelineMusicNames.h"

#include <algorithm>

namespace tavlin {

namespace {

// The Russian words, "музык" and "подложк", as code points: they are what the editor's names are
// read for, not texts anyone is shown, which only the presentation words.
constexpr char16_t russianMusic[] = u"\u043c\u0443\u0437\u044b\u043a";
constexpr char16_t russianBed[] = u"\u043f\u043e\u0434\u043b\u043e\u0436\u043a";
// "музыкант", a musician: a person who may well be the voice.
constexpr char16_t russianMusician[] = u"\u043c\u0443\u0437\u044b\u043a\u0430\u043d\u0442";

// A word that begins like music but names the one who plays it, whose interview is speech.
bool namesMusician(QStringView word)
{
    return word.startsWith(u"musician", Qt::CaseInsensitive) ||
           word.startsWith(QStringView(russianMusician), Qt::CaseInsensitive);
}

} // namespace

bool xmemlClipNamesMusic(QStringView name)
{
    qsizetype from = 0;
    while (from < name.size()) {
        while (from < name.size() && !name[from].isLetter())
            ++from;
        qsizetype to = from;
        while (to < name.size() && name[to].isLetter())
            ++to;
        const QStringView word = name.sliced(from, to - from);
        if (((word.startsWith(u"music", Qt::CaseInsensitive) ||
              word.startsWith(QStringView(russianMusic), Qt::CaseInsensitive)) &&
             !namesMusician(word)) ||
            word.compare(u"bed", Qt::CaseInsensitive) == 0 ||
            word.startsWith(QStringView(russianBed), Qt::CaseInsensitive))
            return true;
        from = to;
    }
    return false;
}

namespace {

// A channel's label as a word of letters alone, in lower case: "Left Surround", "left-surround"
// and "leftsurround" are one label.
QString labelWord(const QString &label)
{
    QString word;
    for (const QChar c : label)
        if (c.isLetterOrNumber())
            word.append(c.toLower());
    return word;
}

bool namesSurroundLayout(const QString &layout)
{
    const QString words = layout.simplified();
    return words.contains(u"surround", Qt::CaseInsensitive) || words.contains(u"5.1") ||
           words.contains(u"7.1");
}

bool labelsDiscreteChannels(const QStringList &labels)
{
    return std::ranges::any_of(labels, [](const QString &label) { return labelWord(label) == u"discrete"; });
}

bool labelsSurroundSpeakers(const QStringList &labels)
{
    bool centre = false;
    bool lowFrequency = false;
    for (const QString &label : labels) {
        const QString word = labelWord(label);
        centre = centre || word == u"center" || word == u"centre";
        lowFrequency = lowFrequency || word == u"lfe" || word == u"lowfrequency" ||
                       word == u"lowfrequencyeffects" || word == u"subwoofer";
    }
    return centre && lowFrequency;
}

} // namespace

namespace {

// The channels of the one stream of a file whose name (or that of a clip item that plays it) is all
// that says its layout ("Sting 5.1"): six or eight of them, neither picture nor a timecode of its own
// beside them and none labelled discrete, which no recording is (a camera and a recorder stamp their
// timecode, a recorder labels its channels discrete): a mix made for the speakers. 0 otherwise.
int channelsOfANamedLayout(const XmemlFileSound &file, QStringView name)
{
    if (file.streams.size() != 1)
        return 0;
    const XmemlFileSound::Stream &sound = file.streams.front();
    const bool recording = file.picture || file.timecode || labelsDiscreteChannels(sound.channelLabels);
    const bool layoutChannels = sound.channels == 6 || sound.channels == 8;
    return layoutChannels && !recording && namesSurroundLayout(name.toString()) ? sound.channels : 0;
}

} // namespace

int xmemlSurroundChannels(const XmemlFileSound &file)
{
    if (file.streams.size() != 1)
        return 0;
    const XmemlFileSound::Stream &sound = file.streams.front();
    if (sound.channels <= 2)
        return 0;
    if (namesSurroundLayout(sound.layout) || labelsSurroundSpeakers(sound.channelLabels))
        return sound.channels;
    return channelsOfANamedLayout(file, file.name);
}

bool xmemlClipIsMusic(QStringView name, const XmemlFileSound &file)
{
    return xmemlClipNamesMusic(name) ||
           (!file.picture && (xmemlSurroundChannels(file) > 0 || channelsOfANamedLayout(file, name) > 0));
}

} // namespace tavlin
