#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/workspace/TimelineImporterPresenting.h"

#include <functional>

namespace tavlin {

// The system open panel: a modeless QFileDialog with single selection in which a timeline bundle
// is one item that is chosen, never entered. Without a QApplication every panel answers
// `panelUnavailable`.
class AppKitTimelineImporterPresenter : public TimelineImporterPresenting
{
public:
    // The locale is read each time a panel opens, for its title and filter names.
    explicit AppKitTimelineImporterPresenter(std::function<TavlinPresentationLocale()> locale = {});

    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration configuration,
                                                     Completion completion) override;

private:
    std::function<TavlinPresentationLocale()> m_locale;
};

} // namespace tavlin
