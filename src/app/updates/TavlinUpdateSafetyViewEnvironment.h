/*
 * Lets views name a blocker as text and get back an attachment that reports to the safety
 * registry. attach() turns the text into a TavlinUpdateBlocker and wraps a scope; the view then
 * drives that scope through shown(), blocksChanged() and removed().
 */
#pragma once

#include "app/updates/TavlinUpdateSafety.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"

#include <QPointer>

#include <memory>

namespace tavlin {

// The views' face of the safety registry: each attachment is one TavlinUpdateSafetyScope, whose
// activity is the registered owner.
class TavlinUpdateSafetyViewEnvironment : public TavlinUpdateSafetyEnvironment
{
public:
    explicit TavlinUpdateSafetyViewEnvironment(TavlinUpdateSafety *safety, QObject *parent = nullptr)
        : TavlinUpdateSafetyEnvironment(parent), m_safety(safety)
    {
    }

    std::unique_ptr<TavlinUpdateSafetyAttachment> attach(const QString &blocker,
                                                         std::function<bool()> blocks) override
    {
        const auto kind = updateBlockerFromRawValue(blocker);
        // An unknown name gives no attachment, so callers must expect null. The text has to match
        // rawValue() exactly, including case.
        if (!kind)
            return nullptr;
        // Creating the attachment registers nothing yet; the blocker starts to count with shown().
        return std::make_unique<Attachment>(m_safety, *kind, std::move(blocks));
    }

private:
    class Attachment final : public TavlinUpdateSafetyAttachment
    {
    public:
        Attachment(TavlinUpdateSafety *safety, TavlinUpdateBlocker blocker, std::function<bool()> blocks)
            : m_scope(safety, blocker, std::move(blocks))
        {
        }
        void shown() override { m_scope.shown(); }
        void blocksChanged() override { m_scope.blocksChanged(); }
        void removed() override { m_scope.removed(); }

    private:
        // Held by value, so the registered activity lives exactly as long as the attachment.
        TavlinUpdateSafetyScope m_scope;
    };

    // If the registry is gone, attach() still returns an attachment, whose scope then has nothing
    // to register with.
    QPointer<TavlinUpdateSafety> m_safety;
};

} // namespace tavlin
