/*
 * Accepts or refuses dropped items by their number and file name alone, without opening them, and
 * supplies the message for each refusal.
 */
#include "ui/workspace/TimelineDropValidator.h"

#include "ui/workspace/TimelineImportCatalog.h"

namespace tavlin {

QString text(TimelineDropRejection rejection, TavlinPresentationLocale locale)
{
    const auto &catalog = TimelineImportCatalog::catalog(locale);
    return rejection == TimelineDropRejection::notExactlyOne ? catalog.dropExactlyOne
                                                             : catalog.chooseSafeTimeline;
}

TimelineDropValidation TimelineDropValidator::validate(const QList<QUrl> &urls) const
{
    if (urls.size() != 1)
        return TimelineDropValidation::rejected(TimelineDropRejection::notExactlyOne);
    const QUrl &url = urls.front();
    // The last path component's extension; a name that only starts with a dot has none.
    QString name = url.path();
    // A folder's address may end in a slash: "/a/Cut.fcpxmld/" must still give "Cut.fcpxmld". A
    // path of slashes alone becomes empty and is refused below.
    while (name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the part after the last dot counts, in lower case: "Cut.v2.XML" gives "xml", while
    // ".xml" has its dot at 0 and gives nothing.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    if (extension == u"fcpxml" || extension == u"fcpxmld" || extension == u"xml")
        return TimelineDropValidation::accepted(url);
    return TimelineDropValidation::rejected(TimelineDropRejection::unsupportedType);
}

bool TimelineDropValidator::offersURLs(const QStringList &formats)
{
    return formats.contains(QStringLiteral("text/uri-list"));
}

} // namespace tavlin
