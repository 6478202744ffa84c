/*
 * Carries one language's texts for the recovery panel into QML as a plain value. The properties
 * read the members directly and are constant, so another language takes a whole new value from
 * make() and not an edit of one already shown.
 */
#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The texts of the panel that recovers a project's audio from files already in the cloud.
struct ExistingAudioRecoveryCopy
{
    Q_GADGET
    QML_VALUE_TYPE(existingAudioRecoveryCopy)
    Q_PROPERTY(bool isRussian MEMBER isRussian CONSTANT)
    Q_PROPERTY(QString action MEMBER action CONSTANT)
    Q_PROPERTY(QString explanation MEMBER explanation CONSTANT)
    Q_PROPERTY(QString loading MEMBER loading CONSTANT)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyBody MEMBER emptyBody CONSTANT)
    Q_PROPERTY(QString validating MEMBER validating CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString choose MEMBER choose CONSTANT)

public:
    // False is also the default of a value that make() has not filled, whose texts are all empty,
    // so it does not by itself prove that English texts are present.
    bool isRussian = false;
    QString action;
    QString explanation;
    QString loading;
    QString emptyTitle;
    QString emptyBody;
    QString validating;
    QString retry;
    QString cancel;
    QString choose;

    bool operator==(const ExistingAudioRecoveryCopy &) const = default;

    // Russian for `ru`, English otherwise.
    static ExistingAudioRecoveryCopy make(TavlinPresentationLocale locale);
};

} // namespace tavlin
