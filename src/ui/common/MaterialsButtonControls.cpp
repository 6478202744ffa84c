/*
 * Derives everything a button shows from one variant value, so four kinds of button share a single
 * coordinator. Each getter visits the variant and computes its answer on the spot; nothing derived
 * is cached except the values last published. An update replaces the whole variant and then
 * signals the properties that changed, while a click runs the action held at that moment. The
 * accessibility marker follows the same pattern with a plain struct in place of the variant.
 */
#include "ui/common/MaterialsButtonControls.h"

#include <QGuiApplication>
#include <QPalette>

namespace tavlin {

namespace {

// Merges several lambdas into one visitor for std::visit. A lambda naming the exact type wins over
// a generic `const auto &` one, which therefore serves as the default for the remaining
// alternatives.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

} // namespace

QString disclosureTitle(const QString &title, bool isExpanded)
{
    return title + u' ' + (isExpanded ? QChar(0x25B2) : QChar(0x25BC));
}

MaterialsButtonCoordinator::MaterialsButtonCoordinator(Control parent, QObject *parentObject)
    : QObject(parentObject), m_parent(std::move(parent))
{
}

QString MaterialsButtonCoordinator::title() const
{
    return std::visit(
        Overloaded{
            [](const MaterialsDiagnosticsButtonControl &c) { return disclosureTitle(c.title, c.isExpanded); },
            [](const MaterialsDisclosureButtonControl &c) { return disclosureTitle(c.title, c.isExpanded); },
            [](const MaterialsLocalAudioActionButton &c) { return c.title; },
            [](const MaterialsPrimaryActionButton &c) -> QString {
                // The return type is spelled out because std::visit needs the same type from each
                // lambda, and with Qt's string builder enabled this + yields another type than
                // QString.
                return c.title + QStringLiteral("  \u2192");
            },
        },
        m_parent);
}

QString MaterialsButtonCoordinator::identifier() const
{
    return std::visit(Overloaded{
                          [](const MaterialsDiagnosticsButtonControl &) {
                              // This kind has one fixed identifier for all its instances; the
                              // others carry theirs in the value.
                              return MaterialsDiagnosticsButtonControl::identifier;
                          },
                          [](const auto &c) { return c.identifier; },
                      },
                      m_parent);
}

QString MaterialsButtonCoordinator::accessibilityLabel() const
{
    // Reads the bare title, so each alternative of the variant must have a `title` member to
    // compile.
    return std::visit([](const auto &c) { return c.title; }, m_parent);
}

QString MaterialsButtonCoordinator::accessibilityValue() const
{
    // The two toggles report their state differently: "1" or "0" for diagnostics, words for a
    // disclosure. Other kinds, including any added to the variant later, fall to the empty string.
    return std::visit(Overloaded{
                          [](const MaterialsDiagnosticsButtonControl &c) {
                              return c.isExpanded ? QStringLiteral("1") : QStringLiteral("0");
                          },
                          [](const MaterialsDisclosureButtonControl &c) {
                              return c.isExpanded ? QStringLiteral("expanded") : QStringLiteral("collapsed");
                          },
                          [](const auto &) { return QString(); },
                      },
                      m_parent);
}

QString MaterialsButtonCoordinator::toolTip() const
{
    return std::visit(Overloaded{
                          [](const MaterialsDiagnosticsButtonControl &) { return QString(); },
                          [](const auto &c) { return c.title; },
                      },
                      m_parent);
}

// The two toggles have no enabled flag and so can always be clicked.
bool MaterialsButtonCoordinator::isEnabled() const
{
    return std::visit(Overloaded{
                          [](const MaterialsLocalAudioActionButton &c) { return c.isEnabled; },
                          [](const MaterialsPrimaryActionButton &c) { return c.isEnabled; },
                          [](const auto &) { return true; },
                      },
                      m_parent);
}

// The toggles return an invalid QColor, meaning that no colour is set here. The primary button
// keeps its tint while disabled; only the local audio button changes colour with its state.
QColor MaterialsButtonCoordinator::titleColor() const
{
    return std::visit(Overloaded{
                          [](const MaterialsLocalAudioActionButton &c) {
                              return c.isEnabled ? colorFromHex(MaterialsLocalAudioActionButton::enabledColor)
                                                 : QGuiApplication::palette().color(QPalette::Disabled,
                                                                                    QPalette::ButtonText);
                          },
                          [](const MaterialsPrimaryActionButton &) {
                              return colorFromHex(MaterialsPrimaryActionButton::contentTint);
                          },
                          [](const auto &) { return QColor(); },
                      },
                      m_parent);
}

QColor MaterialsButtonCoordinator::bezelColor() const
{
    if (std::holds_alternative<MaterialsPrimaryActionButton>(m_parent))
        return colorFromHex(MaterialsPrimaryActionButton::bezelColor);
    return {};
}

// Publishes without first comparing old and new, since the std::function inside has no equality
// between two callbacks. A value that differs only in its action therefore still leads to
// changed().
void MaterialsButtonCoordinator::update(Control parent)
{
    m_parent = std::move(parent);
    publishChanges();
}

void MaterialsButtonCoordinator::invoke(bool senderIsEnabled) const
{
    // Both the sender's state and the current value must allow the click, so one arriving after an
    // update has disabled the button does nothing.
    if (!senderIsEnabled || !isEnabled())
        return;
    // A copy: the action may replace the value.
    const std::function<void()> action = std::visit([](const auto &c) { return c.action; }, m_parent);
    // Calling an empty std::function would throw std::bad_function_call.
    if (action)
        action();
}

MaterialsLocalAudioAccessibilityMarkerCoordinator::MaterialsLocalAudioAccessibilityMarkerCoordinator(
    MaterialsLocalAudioAccessibilityMarker marker, QObject *parent)
    : QObject(parent), m_marker(std::move(marker))
{
}

void MaterialsLocalAudioAccessibilityMarkerCoordinator::update(MaterialsLocalAudioAccessibilityMarker marker)
{
    // The marker holds only strings and can be compared as a whole, so applying an equal one emits
    // nothing, not even changed().
    if (m_marker == marker)
        return;
    m_marker = std::move(marker);
    publishChanges();
}

void MaterialsLocalAudioAccessibilityMarkerCoordinator::publishChanges()
{
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.label.update(label()))
        Q_EMIT labelChanged();
    // Without a value of its own the marker reports its label here, so a changed label then
    // triggers this signal too.
    if (m_published.accessibilityValue.update(accessibilityValue()))
        Q_EMIT accessibilityValueChanged();
    Q_EMIT changed();
}

// Comparing each property spares bindings whose value stayed the same: expanding a disclosure
// alters title and accessibilityValue, while accessibilityLabel, which has no arrow, stays as it
// was.
void MaterialsButtonCoordinator::publishChanges()
{
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.accessibilityLabel.update(accessibilityLabel()))
        Q_EMIT accessibilityLabelChanged();
    if (m_published.accessibilityValue.update(accessibilityValue()))
        Q_EMIT accessibilityValueChanged();
    if (m_published.toolTip.update(toolTip()))
        Q_EMIT toolTipChanged();
    if (m_published.isEnabled.update(isEnabled()))
        Q_EMIT isEnabledChanged();
    if (m_published.titleColor.update(titleColor()))
        Q_EMIT titleColorChanged();
    if (m_published.bezelColor.update(bezelColor()))
        Q_EMIT bezelColorChanged();
    Q_EMIT changed();
}

} // namespace tavlin
