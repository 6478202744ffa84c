// The sound of an FCPXML clip: which components it plays, under which roles and channels, and
// what silences them.
#include "TimelineReaderFcpxmlSound.h"

#include <algorithm>
#include <cmath>

namespace tavlin::devcloud::reading::fcpxml {

// The role an element sounds under when it names none. In clipComponents it also stands in for
// channel sources when the clip's media yields no sound element whose role they could take.
const QString defaultAudioRole = QStringLiteral("dialogue");

// Matches the main role and its subroles, ignoring case and outer spaces: "Music" and
// "music.score" pass. The dot is part of the prefix so that "musical" does not.
bool isMusicRole(QStringView role)
{
    role = role.trimmed();
    return role.compare(u"music", Qt::CaseInsensitive) == 0 ||
           role.startsWith(u"music.", Qt::CaseInsensitive);
}

// With a channel given, judges only the parts that play it; a part that lists no channels counts
// for every channel. One part under another role settles it as false.
bool soundsMusicOnly(const Piece &piece, const std::optional<qint64> &channel)
{
    bool any = false;
    for (const SoundPart &part : piece.parts) {
        if (channel && !part.channels.isEmpty() && !part.channels.contains(int(*channel)))
            continue;
        if (!isMusicRole(part.role))
            return false;
        any = true;
    }
    // Still false when no part was judged, so a piece without parts, or a channel no part plays,
    // is not taken for music.
    return any;
}

// Reads a comma-separated list, keeping its order and dropping repeats: "2, 1,2" gives 2, 1. Empty
// entries are skipped.
QList<int> channelList(const std::optional<QString> &text)
{
    QList<int> channels;
    for (const QString &piece : text.value_or(QString()).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = piece.trimmed().toInt(&ok);
        // One bad entry voids the whole list rather than leaving part of it, so "1,x" gives an
        // empty list, which playedChannels reads as the medium played whole.
        if (!ok || channel < 1 || channel > 64)
            return {};
        if (!channels.contains(channel))
            channels.append(channel);
    }
    return channels;
}

QString roleOf(const Node &node, QStringView attribute, const QString &fallback)
{
    const QString role = node.attribute(attribute).value_or(QString()).trimmed();
    return role.isEmpty() ? fallback : role;
}

// Tells whether a setting for the named role reaches a sound's role. A main role covers its
// subroles: "dialogue" covers "dialogue.boom".
bool roleCovers(QStringView named, QStringView role)
{
    if (named.compare(role, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = named.indexOf(u'.');
    // The size test must come first, since at() needs a character past the name. That character
    // has to be the dot, or "music" would cover "musical".
    if (dot < 0)
        return role.size() > named.size() && role.at(named.size()) == u'.' &&
               role.first(named.size()).compare(named, Qt::CaseInsensitive) == 0;
    // A named subrole covers a bare main role only when it is that role's "-1" subrole:
    // "dialogue.dialogue-1" covers "dialogue", while "dialogue.boom" does not.
    return !role.contains(u'.') && named.first(dot).compare(role, Qt::CaseInsensitive) == 0 &&
           named.sliced(dot + 1).compare(role.toString() + QStringLiteral("-1"), Qt::CaseInsensitive) == 0;
}

namespace {

// An attribute's time, exactly, where it has a readable one within the times a timeline holds.
std::optional<Rational> secondsOf(const Node &node, QStringView name)
{
    const std::optional<QString> text = node.attribute(name);
    const auto value = text ? Rational::parse(text->trimmed()) : std::nullopt;
    if (!value || *value > Rational{qint64(maximumSeconds), 1} ||
        *value < Rational{-qint64(maximumSeconds), 1})
        return std::nullopt;
    return value;
}

// Silent before from and, where the stretch has an end, after from + duration.
void silentOutside(Stretches &silent, const Rational &from, const std::optional<Rational> &duration)
{
    silent.emplace_back(-always, from);
    if (duration)
        silent.emplace_back(from + *duration, always);
}

} // namespace

// Gathers the stretches in which a source is not heard; they may overlap and are not sorted. With
// start 2 s, duration 3 s and a mute of 1 s at 3 s, the source is silent before 2 s, from 3 s to 4
// s and from 5 s on.
Stretches silentStretches(const Node &source)
{
    if (source.attribute(u"active") == u"0" || source.attribute(u"enabled") == u"0")
        return {{-always, always}};
    Stretches silent;
    // A duration without a readable start sets no bounds.
    if (const auto start = secondsOf(source, u"start"))
        silentOutside(silent, *start, secondsOf(source, u"duration"));
    for (const Node &mute : source.children) {
        if (mute.name != u"mute")
            continue;
        const auto start = secondsOf(mute, u"start");
        const auto duration = secondsOf(mute, u"duration");
        if (start && duration)
            silent.emplace_back(*start, *start + *duration);
        else if (start)
            silent.emplace_back(*start, always);
        else
            silent.emplace_back(-always, always);
    }
    return silent;
}

// Stretches include their start and exclude their end, so where one ends at 4 s, sound is back
// exactly at 4 s unless another stretch covers that time.
bool within(const Stretches &stretches, const Rational &t)
{
    return std::ranges::any_of(stretches, [&](const auto &s) { return s.first <= t && t < s.second; });
}

std::vector<SoundComponent> channelSources(const Node &item, const QString &role)
{
    std::vector<SoundComponent> found;
    for (const Node &source : item.children) {
        // The final true marks the part as a channel source, which playedChannels needs to keep
        // such parts sounding apart.
        if (source.name == u"audio-channel-source")
            found.push_back({{roleOf(source, u"role", role), channelList(source.attribute(u"srcCh")), true},
                             silentStretches(source)});
    }
    return found;
}

// A component is an audio child on a lane of its own that plays the same resource as the element
// around it. Two missing refs also compare equal.
bool componentOf(const Node &element, const Node &child)
{
    return child.name == u"audio" && child.attribute(u"lane") &&
           child.attribute(u"ref") == element.attribute(u"ref");
}

std::vector<SoundComponent> clipComponents(const Node &clip, const Node &media)
{
    std::vector<SoundComponent> elements;
    const auto add = [&](const Node &audio, Stretches silent) {
        // A disabled element is silent throughout, whatever stretches were worked out for it.
        if (audio.attribute(u"enabled") == u"0")
            silent = {{-always, always}};
        elements.push_back(
            {{roleOf(audio, u"role", defaultAudioRole), channelList(audio.attribute(u"srcCh"))},
             std::move(silent)});
    };
    if (media.name == u"audio")
        add(media, {});
    // The picture's own sound stands in its own time, which a split edit inside the clip moves
    // apart from the picture's: outside its stretch of the clip's time it is silent.
    const Rational shift =
        secondsOf(media, u"offset").value_or(Rational{}) - secondsOf(media, u"start").value_or(Rational{});
    for (const Node &child : media.children) {
        if (!componentOf(media, child))
            continue;
        Stretches silent;
        if (const auto offset = secondsOf(child, u"offset"))
            silentOutside(silent, shift + *offset, secondsOf(child, u"duration"));
        add(child, std::move(silent));
    }
    // Channel sources listed on the clip replace the elements found so far, along with their
    // silences. The elements serve only to lend the first one's role to sources that name none.
    if (auto listed = channelSources(clip, elements.empty() ? defaultAudioRole : elements.front().part.role);
        !listed.empty())
        return listed;
    return elements;
}

std::vector<RoleSilence> roleSilences(const Node &parent)
{
    std::vector<RoleSilence> found;
    for (const Node &source : parent.children) {
        if (source.name != u"audio-role-source")
            continue;
        RoleSilence silence{roleOf(source, u"role", QString()), silentStretches(source)};
        // A source without a role, or with nothing silenced, has no effect and is dropped.
        if (!silence.role.isEmpty() && !silence.silent.empty())
            found.push_back(std::move(silence));
    }
    return found;
}

// Returns the channels to play one by one, or a single nullopt for the medium played whole.
std::vector<std::optional<qint64>> playedChannels(const Piece &piece, const TimelineSource &medium)
{
    QList<int> channels;
    for (const SoundPart &part : piece.parts) {
        if (part.channels.isEmpty())
            return {std::nullopt};
        for (const int channel : part.channels) {
            // A channel count of zero or less sets no limit; otherwise channels beyond the
            // medium's count are dropped.
            if (!channels.contains(channel) && (medium.audioChannels <= 0 || channel <= medium.audioChannels))
                channels.append(channel);
        }
    }
    // Every channel in one component is the medium played whole; in channel sources of their own
    // (two mono channels, two stereo pairs) they sound apart, each at its component's share.
    const bool oneComponent =
        std::ranges::any_of(piece.parts, [](const SoundPart &part) { return !part.channelSource; }) ||
        std::ranges::all_of(piece.parts, [&](const SoundPart &part) {
            return part.channels == piece.parts.front().channels;
        });
    // For a two-channel medium, one part with channels 1 and 2 plays whole, while two channel
    // sources with 1 and 2 give two entries.
    if (channels.isEmpty() ||
        (medium.audioChannels > 0 && channels.size() >= medium.audioChannels && oneComponent))
        return {std::nullopt};
    std::ranges::sort(channels);
    std::vector<std::optional<qint64>> played;
    for (const int channel : channels)
        played.emplace_back(channel);
    return played;
}

// Takes the size of the first part that lists the channel, and 1 where none does.
int componentChannels(const Piece &piece, qint64 channel)
{
    for (const SoundPart &part : piece.parts)
        if (part.channels.contains(int(channel)))
            return std::max<int>(1, int(part.channels.size()));
    return 1;
}

// Gives a speed only for rates that differ by at most 5 percent: 24 in a sequence of 25 gives
// about 1.0417, while 25 in 30 gives nothing, nor do equal rates.
std::optional<double> conformedSpeed(double fps, std::optional<double> sourceRate)
{
    constexpr double closestConformedRatio = 1.05;
    if (!sourceRate || !(*sourceRate > 0) || !(fps > 0) || std::abs(fps / *sourceRate - 1.0) < 1e-9 ||
        std::max(fps / *sourceRate, *sourceRate / fps) > closestConformedRatio)
        return std::nullopt;
    return fps / *sourceRate;
}

std::optional<Rational> conformedSpeed(const Rational &frame, const std::optional<Rational> &sourceFrame)
{
    // The floating-point overload only decides whether to conform; the speed itself is the exact
    // quotient. Frames of 1/24 s in a sequence of 1/25 s give 25/24. The sign tests come first to
    // keep zero out of the divisions.
    if (!sourceFrame || !(sourceFrame->num > 0) || !(frame.num > 0) ||
        !conformedSpeed(1 / frame.seconds(), 1 / sourceFrame->seconds()))
        return std::nullopt;
    // Frames of the medium at the sequence's rate: the medium's seconds per second of the sequence.
    return *sourceFrame / frame;
}

std::optional<Rational> namedFrameDuration(QStringView text)
{
    const std::optional<double> rate = namedFrameRate(text);
    if (!rate)
        return std::nullopt;
    const double whole = std::round(*rate);
    // Recognises the value namedFrameRate computes for fractional rates, so "29.97" becomes
    // exactly 1001/30000 s.
    if (*rate != whole && std::abs(*rate - whole * 1000.0 / 1001.0) < 1e-9)
        return Rational::of(1001, qint64(whole) * 1000);
    if (const auto exact = Rational::ratio(*rate))
        return Rational::of(exact->den, exact->num);
    return Rational::nearest(1 / *rate, Rational::of(1, 1'000'000'000));
}

std::optional<double> namedFrameRate(QStringView text)
{
    const auto value = decimal(text.trimmed());
    if (!value || !(*value > 0) || *value > maximumRate)
        return std::nullopt;
    const double whole = std::round(*value);
    // Rounded names snap to the exact fractional rate: "23.98" lies within 0.01 of 24000/1001 and
    // becomes it, while "12.5" is far from 13000/1001 and stays as written.
    if (std::abs(*value - whole) > 1e-6 && std::abs(*value - whole * 1000.0 / 1001.0) < 0.01)
        return whole * 1000.0 / 1001.0;
    return *value;
}

// Picks the source enabled for just this use over one enabled for all, wherever they stand; among
// equals the last wins. The result points into mcClip's children and is null where nothing fits.
const Node *angleFor(const Node &mcClip, QStringView use)
{
    const Node *alone = nullptr;
    const Node *both = nullptr;
    for (const Node &source : mcClip.children) {
        if (source.name != u"mc-source")
            continue;
        const QString enable = source.attribute(u"srcEnable").value_or(u"all"_qs);
        if (enable == use)
            alone = &source;
        else if (enable == u"all")
            both = &source;
    }
    return alone ? alone : both;
}

} // namespace tavlin::devcloud::reading::fcpxml
