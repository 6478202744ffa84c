#pragma once

#include "ui/presentation/TavlinPresentationSettings.h"

#include <QPointer>

namespace tavlin {

// Moves `current` to `next`, so that `onChange` of `receiver` runs on every theme or locale change of
// the settings followed from now on. False when `next` was followed already.
template<typename Receiver>
bool followPresentationSettings(Receiver *receiver, QPointer<TavlinPresentationSettings> &current,
                                TavlinPresentationSettings *next, void (Receiver::*onChange)())
{
    if (current == next)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, receiver, nullptr);
    current = next;
    if (next) {
        QObject::connect(next, &TavlinPresentationSettings::localeChanged, receiver, onChange);
        QObject::connect(next, &TavlinPresentationSettings::themeChanged, receiver, onChange);
    }
    return true;
}

} // namespace tavlin
