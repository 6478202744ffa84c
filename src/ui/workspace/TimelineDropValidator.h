#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavlin {

// Why an item was not taken as a timeline; the text comes from the import catalog.
enum class TimelineDropRejection { notExactlyOne, unsupportedType };

QString text(TimelineDropRejection rejection, TavlinPresentationLocale locale);

struct TimelineDropValidation
{
    enum class Kind { accepted, rejected };
    Kind kind = Kind::rejected;
    QUrl url;                                                               // accepted only
    TimelineDropRejection rejection = TimelineDropRejection::notExactlyOne; // rejected only

    static TimelineDropValidation accepted(QUrl url) { return {Kind::accepted, std::move(url), {}}; }
    static TimelineDropValidation rejected(TimelineDropRejection rejection)
    {
        return {Kind::rejected, {}, rejection};
    }

    friend bool operator==(const TimelineDropValidation &a, const TimelineDropValidation &b)
    {
        return a.kind == b.kind && (a.kind == Kind::accepted ? a.url == b.url : a.rejection == b.rejection);
    }
};

// Decides whether dropped or chosen items may be taken as a timeline: exactly one item named
// ".fcpxml", ".fcpxmld" or ".xml" (any case). The sanitizer examines the file itself.
struct TimelineDropValidator
{
    TimelineDropValidation validate(const QList<QUrl> &urls) const;

    // Whether a drag offers file locations at all (its MIME formats).
    static bool offersURLs(const QStringList &formats);
};

} // namespace tavlin
