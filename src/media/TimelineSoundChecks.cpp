#include "media/TimelineSoundChecks.h"

#include "media/TimelineXMLDocument.h"
#include "media/TimelineXMLNodes.h"

#include <QHash>
#include <QSet>

#include <libxml/tree.h>

#include <algorithm>
#include <vector>

namespace tavlin {

namespace {

constexpr int deepestNesting = 16; // compound and multicam clips inside each other

using namespace timeline_xml;

bool isClipKind(xmlNodePtr node)
{
    for (const char *kind :
         {"asset-clip", "ref-clip", "mc-clip", "sync-clip", "clip", "audio", "video", "gap"}) {
        if (isNamed(node, kind))
            return true;
    }
    return false;
}

QString displayName(const QString &text)
{
    QString name = text;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1, -1, QString::SectionSkipEmpty).simplified();
    return name.left(240);
}

// The role a sound component without one of its own plays under: the editor's default.
const QString soundCheckDefaultRole = QStringLiteral("dialogue");

// Whether a role that a role source names stands for a component's role: the same role, a main
// role for each of its subroles, or a main role's first subrole ("dialogue.dialogue-1") for the
// main role written alone.
bool roleCovers(QStringView named, QStringView role)
{
    if (named.compare(role, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = named.indexOf(u'.');
    if (dot < 0)
        return role.size() > named.size() && role.at(named.size()) == u'.' &&
               role.first(named.size()).compare(named, Qt::CaseInsensitive) == 0;
    return !role.contains(u'.') && named.first(dot).compare(role, Qt::CaseInsensitive) == 0 &&
           named.sliced(dot + 1).compare(role.toString() + QStringLiteral("-1"), Qt::CaseInsensitive) == 0;
}

bool switchedOff(xmlNodePtr source)
{
    return property(source, "active") == u"0" || property(source, "enabled") == u"0";
}

// The roles that the role sources (audio-role-source) of an element switch off.
QStringList switchedOffRoles(xmlNodePtr parent)
{
    QStringList roles;
    for (xmlNodePtr source = parent ? parent->children : nullptr; source; source = source->next) {
        if (isNamed(source, "audio-role-source") && switchedOff(source) &&
            !property(source, "role").isEmpty())
            roles.append(property(source, "role").trimmed());
    }
    return roles;
}

bool isSilencedRole(const QStringList &silenced, const QString &role)
{
    return std::ranges::any_of(silenced, [&](const QString &named) { return roleCovers(named, role); });
}

// Whether a clip that plays its medium itself sounds at all: it is not shown for its picture
// alone, and some component of its sound is neither switched off nor of a silenced role.
bool soundsItself(xmlNodePtr node, const QStringList &silenced)
{
    if (isNamed(node, "video") || property(node, "srcEnable") == u"video")
        return false;
    QString role = property(node, isNamed(node, "asset-clip") ? "audioRole" : "role").trimmed();
    if (isNamed(node, "clip")) {
        // A clip retimes the media it holds: a picture with no sound beside it or connected to it
        // sounds nothing.
        bool picture = false, sound = false;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (isNamed(child, "video")) {
                picture = true;
                for (xmlNodePtr inner = child->children; inner; inner = inner->next)
                    sound = sound || isNamed(inner, "audio");
            }
            if (!isNamed(child, "audio"))
                continue;
            sound = true;
            if (property(child, "lane").isEmpty()) {
                if (property(child, "enabled") == u"0")
                    return false;
                role = property(child, "role").trimmed();
            }
        }
        if (picture && !sound)
            return false;
    }
    if (role.isEmpty())
        role = soundCheckDefaultRole;
    bool listed = false;
    for (xmlNodePtr source = node->children; source; source = source->next) {
        if (!isNamed(source, "audio-channel-source"))
            continue;
        listed = true;
        const QString own = property(source, "role").trimmed();
        if (!switchedOff(source) && !isSilencedRole(silenced, own.isEmpty() ? role : own))
            return true;
    }
    return !listed && !isSilencedRole(silenced, role);
}

class Findings
{
public:
    void add(const QString &name, UnmixableSoundReason reason)
    {
        if (m_names.contains(name))
            return;
        m_names.insert(name);
        m_found.append({name, reason});
    }
    QList<UnmixableSound> take() { return std::move(m_found); }

private:
    QSet<QString> m_names;
    QList<UnmixableSound> m_found;
};

// FCPXML: a time map whose value runs back as its time runs on plays its contents backwards. The
// walk follows what the editor plays: the active pick of an audition, the connected clips, the
// compound clips' sequences and the sounding angle of a multicam clip.
class FCPXMLWalk
{
public:
    explicit FCPXMLWalk(xmlNodePtr root) : m_resources(assetsAndMedia(root)) {}

    // The roles silenced where the walk is: for the item's own sound, and for the clips connected
    // to it.
    struct Silenced
    {
        QStringList own;
        QStringList connected;
    };

    void item(xmlNodePtr node, int nesting, const Silenced &silenced = {})
    {
        if (nesting > deepestNesting)
            return;
        if (isNamed(node, "audition")) {
            for (xmlNodePtr pick = node->children; pick; pick = pick->next) {
                if (isClipKind(pick)) {
                    item(pick, nesting, silenced);
                    break;
                }
            }
            return;
        }
        if (!isClipKind(node) && !isNamed(node, "spine") && !isNamed(node, "mc-angle"))
            return;
        const bool enabled = property(node, "enabled") != u"0";
        const bool container =
            isNamed(node, "ref-clip") || isNamed(node, "mc-clip") || isNamed(node, "sync-clip");
        const bool sounds = enabled && (container ? property(node, "srcEnable") != u"video"
                                                  : soundsItself(node, silenced.own));
        if (isClipKind(node) && sounds && playsBackwards(node))
            m_findings.add(nameOf(node), UnmixableSoundReason::playsBackwards);
        if (isClipKind(node) && sounds && levelNotFollowed(node))
            m_findings.add(nameOf(node), UnmixableSoundReason::levelNotFollowed);
        if (sounds && (isNamed(node, "ref-clip") || isNamed(node, "mc-clip")))
            contents(node, nesting, silenced.own);
        // A sync clip switches roles off in its storyline and in the clips connected to it.
        Silenced inside = silenced;
        for (xmlNodePtr source = isNamed(node, "sync-clip") ? node->children : nullptr; source;
             source = source->next) {
            if (!isNamed(source, "sync-source"))
                continue;
            const QString id = property(source, "sourceID");
            if (id == u"storyline")
                inside.own.append(switchedOffRoles(source));
            else if (id == u"connected")
                inside.connected.append(switchedOffRoles(source));
        }
        const Silenced connected{inside.connected, inside.connected};
        for (xmlNodePtr child = node->children; child; child = child->next)
            item(child, nesting, property(child, "lane").isEmpty() ? inside : connected);
    }

    QList<UnmixableSound> take() { return m_findings.take(); }

private:
    QString nameOf(xmlNodePtr node) const
    {
        QString name = property(node, "name");
        if (name.isEmpty())
            name = property(m_resources.value(property(node, "ref")), "name");
        name = displayName(name);
        return name.isEmpty() ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : name;
    }

    // A level set for one of the roles the clip holds: on a role source of its own, of a sync
    // clip's storyline or connected clips, or of the angle a multicam clip sounds.
    static bool levelNotFollowed(xmlNodePtr node)
    {
        const auto setsRoleLevel = [](xmlNodePtr parent) {
            for (xmlNodePtr source = parent->children; source; source = source->next) {
                if (isNamed(source, "audio-role-source") && childNamed(source, "adjust-volume"))
                    return true;
            }
            return false;
        };
        if (setsRoleLevel(node))
            return true;
        for (xmlNodePtr holder = node->children; holder; holder = holder->next) {
            const bool sounding = (isNamed(node, "sync-clip") && isNamed(holder, "sync-source")) ||
                                  (isNamed(node, "mc-clip") && isNamed(holder, "mc-source") &&
                                   property(holder, "srcEnable") != u"video");
            if (sounding && setsRoleLevel(holder))
                return true;
        }
        return false;
    }

    static bool playsBackwards(xmlNodePtr node)
    {
        const std::vector<std::pair<double, double>> points = timeMapPoints(node);
        for (std::size_t k = 1; k < points.size(); ++k) {
            if (points[k].first > points[k - 1].first && points[k].second < points[k - 1].second)
                return true;
        }
        return false;
    }

    // A compound clip's sequence, or the angle a multicam clip sounds, each read once for the roles
    // it silences (its own role sources', a multicam clip's those of the angle it sounds).
    void contents(xmlNodePtr node, int nesting, QStringList silenced)
    {
        xmlNodePtr media = m_resources.value(property(node, "ref"));
        if (!isNamed(media, "media"))
            return;
        QString key = property(node, "ref");
        xmlNodePtr inner = nullptr;
        if (isNamed(node, "ref-clip")) {
            inner = childNamed(childNamed(media, "sequence"), "spine");
            silenced.append(switchedOffRoles(node));
        } else {
            QString audio, both;
            xmlNodePtr audioSource = nullptr, bothSource = nullptr;
            for (xmlNodePtr source = node->children; source; source = source->next) {
                if (!isNamed(source, "mc-source"))
                    continue;
                const QString enable = property(source, "srcEnable");
                if (enable == u"audio") {
                    audio = property(source, "angleID");
                    audioSource = source;
                } else if (enable.isEmpty() || enable == u"all") {
                    both = property(source, "angleID");
                    bothSource = source;
                }
            }
            const QString angle = audio.isEmpty() ? both : audio;
            silenced.append(switchedOffRoles(audio.isEmpty() ? bothSource : audioSource));
            key += u'\n' + angle;
            for (xmlNodePtr each = childNamed(media, "multicam") ? childNamed(media, "multicam")->children
                                                                 : nullptr;
                 each && !angle.isEmpty(); each = each->next) {
                if (isNamed(each, "mc-angle") && property(each, "angleID") == angle)
                    inner = each;
            }
        }
        key += u'\n' + silenced.join(u'\n');
        if (!inner || m_read.contains(key))
            return;
        m_read.insert(key);
        item(inner, nesting + 1, {silenced, silenced});
    }

    QHash<QString, xmlNodePtr> m_resources;
    QSet<QString> m_read;
    Findings m_findings;
};

// A clip item's time remap effect: whether it has one, plays backwards, follows a speed curve, and
// its speed.
struct TimeRemap
{
    bool effect = false;
    bool backwards = false;
    bool varying = false;
    double speed = 1;
};

TimeRemap timeRemapOf(xmlNodePtr clip)
{
    TimeRemap remap;
    for (xmlNodePtr filter = clip ? clip->children : nullptr; filter; filter = filter->next) {
        xmlNodePtr effect = isNamed(filter, "filter") ? childNamed(filter, "effect") : nullptr;
        if (!effect || switchedOffInXmeml(filter) ||
            (textAt(effect, {"effectid"}).toLower() != u"timeremap" &&
             textAt(effect, {"name"}).toLower() != u"time remap"))
            continue;
        remap.effect = true;
        for (xmlNodePtr parameter = effect->children; parameter; parameter = parameter->next) {
            if (!isNamed(parameter, "parameter"))
                continue;
            const QString id = textAt(parameter, {"parameterid"}).toLower();
            const QString value = textAt(parameter, {"value"}).toUpper();
            bool ok = false;
            if (id == u"speed") {
                const double percent = value.toDouble(&ok);
                if (ok) {
                    remap.speed = percent / 100;
                    remap.backwards = remap.backwards || percent < 0;
                }
            } else if (id == u"reverse") {
                remap.backwards = remap.backwards || value == u"TRUE" || value == u"1";
            } else if (id == u"variablespeed") {
                remap.varying = value == u"TRUE" || value == u"1";
            }
        }
    }
    return remap;
}

// XMEML: a time remap effect that plays backwards or follows a speed curve, on a clip item of a
// sound track the editor plays, or on the picture it is linked to when it has none of its own.
QList<UnmixableSound> xmemlFindings(xmlNodePtr root)
{
    Findings findings;
    xmlNodePtr sequence = firstSequence(root);
    xmlNodePtr media = childNamed(sequence, "media");
    QHash<QString, xmlNodePtr> clipItems;
    for (const char *kind : {"video", "audio"}) {
        for (xmlNodePtr track = childNamed(media, kind) ? childNamed(media, kind)->children : nullptr; track;
             track = track->next) {
            for (xmlNodePtr clip = isNamed(track, "track") ? track->children : nullptr; clip;
                 clip = clip->next) {
                if (isNamed(clip, "clipitem") && !property(clip, "id").isEmpty())
                    clipItems.insert(property(clip, "id"), clip);
            }
        }
    }
    xmlNodePtr audio = childNamed(media, "audio");
    for (xmlNodePtr track = audio ? audio->children : nullptr; track; track = track->next) {
        if (!isNamed(track, "track") || switchedOffInXmeml(track))
            continue;
        for (xmlNodePtr clip = track->children; clip; clip = clip->next) {
            if (!isNamed(clip, "clipitem") || switchedOffInXmeml(clip))
                continue;
            TimeRemap remap = timeRemapOf(clip);
            for (xmlNodePtr link = clip->children; link && !remap.effect; link = link->next) {
                if (!isNamed(link, "link"))
                    continue;
                QString linked = textAt(link, {"linkclipref"});
                if (linked.isEmpty())
                    linked = property(link, "linkclipref");
                const QString kind = textAt(link, {"mediatype"});
                if (kind.isEmpty() || kind == u"video")
                    if (const TimeRemap theirs = timeRemapOf(clipItems.value(linked)); theirs.effect)
                        remap = theirs;
            }
            QString name = displayName(textAt(clip, {"name"}));
            if (name.isEmpty())
                name = QStringLiteral("Clip");
            if (remap.backwards)
                findings.add(name, UnmixableSoundReason::playsBackwards);
            else if (remap.varying)
                findings.add(name, UnmixableSoundReason::changesSpeed);
            else if (remap.speed != 1 && remap.speed > 0 && childNamed(clip, "sequence") &&
                     !childNamed(clip, "file"))
                findings.add(name, UnmixableSoundReason::nestedSequenceAtSpeed);
        }
    }
    return findings.take();
}

} // namespace

QList<UnmixableSound> unmixableSounds(const QByteArray &xml)
{
    const auto document = TimelineXMLDocument::parse(xml);
    if (!document)
        return {};
    xmlNodePtr root = xmlDocGetRootElement(document->get());
    if (isNamed(root, "xmeml"))
        return xmemlFindings(root);
    if (!isNamed(root, "fcpxml"))
        return {};
    xmlNodePtr project = firstProject(root);
    xmlNodePtr spine = childNamed(childNamed(project, "sequence"), "spine");
    if (!spine)
        return {};
    FCPXMLWalk walk(root);
    walk.item(spine, 0);
    return walk.take();
}

} // namespace tavlin
