#pragma once

#include <QHash>
#include <QString>

#include <libxml/tree.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Small readings of a timeline's libxml2 tree shared by the checks that walk it.
namespace tavlin::timeline_xml {

inline bool isNamed(xmlNodePtr node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name);
}

inline QString property(xmlNodePtr node, const char *name)
{
    xmlChar *value = node ? xmlGetProp(node, BAD_CAST name) : nullptr;
    if (!value)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

inline QString textOf(xmlNodePtr node)
{
    if (!node)
        return {};
    xmlChar *content = xmlNodeGetContent(node);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
    xmlFree(content);
    return text;
}

inline xmlNodePtr childNamed(xmlNodePtr node, const char *name)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (isNamed(child, name))
            return child;
    }
    return nullptr;
}

// The trimmed text along a path of child names.
inline QString textAt(xmlNodePtr node, std::initializer_list<const char *> path)
{
    for (const char *step : path)
        node = childNamed(node, step);
    return textOf(node);
}

// Whether an XMEML track, clip item or filter is switched off by its <enabled>.
inline bool switchedOffInXmeml(xmlNodePtr node)
{
    return textAt(node, {"enabled"}).toUpper() == u"FALSE";
}

// "1001/30000s", "5s": seconds; nothing for anything else.
inline std::optional<double> seconds(const QString &text)
{
    if (!text.endsWith(u's'))
        return std::nullopt;
    const QStringView body = QStringView(text).chopped(1);
    const qsizetype slash = body.indexOf(u'/');
    bool ok = false;
    const double numerator = (slash < 0 ? body : body.first(slash)).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (slash < 0)
        return numerator;
    const double denominator = body.sliced(slash + 1).toDouble(&ok);
    return ok && denominator > 0 ? std::optional(numerator / denominator) : std::nullopt;
}

// FCPXML: the points of an element's time map, (its time, its contents' time), in time order.
inline std::vector<std::pair<double, double>> timeMapPoints(xmlNodePtr node)
{
    std::vector<std::pair<double, double>> points;
    for (xmlNodePtr point = childNamed(node, "timeMap") ? childNamed(node, "timeMap")->children : nullptr;
         point; point = point->next) {
        const auto time = seconds(property(point, "time"));
        const auto value = seconds(property(point, "value"));
        if (isNamed(point, "timept") && time && value)
            points.emplace_back(*time, *value);
    }
    std::ranges::stable_sort(points, {}, &std::pair<double, double>::first);
    return points;
}

// FCPXML: the assets and media of the resources, by their identifiers.
inline QHash<QString, xmlNodePtr> assetsAndMedia(xmlNodePtr root)
{
    QHash<QString, xmlNodePtr> resources;
    for (xmlNodePtr child = childNamed(root, "resources") ? childNamed(root, "resources")->children : nullptr;
         child; child = child->next) {
        if (isNamed(child, "asset") || isNamed(child, "media"))
            resources.insert(property(child, "id"), child);
    }
    return resources;
}

// FCPXML: the first project outside the resources; nothing when there is none.
inline xmlNodePtr firstProject(xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || isNamed(child, "resources"))
            continue;
        if (isNamed(child, "project"))
            return child;
        if (xmlNodePtr found = firstProject(child))
            return found;
    }
    return nullptr;
}

// XMEML: the first sequence outside the clip items, files and media.
inline xmlNodePtr firstSequence(xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || isNamed(child, "clipitem") || isNamed(child, "file") ||
            isNamed(child, "media"))
            continue;
        if (isNamed(child, "sequence"))
            return child;
        if (xmlNodePtr found = firstSequence(child))
            return found;
    }
    return nullptr;
}

} // namespace tavlin::timeline_xml
