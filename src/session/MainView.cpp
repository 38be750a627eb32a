/*
 * Stores the status panel texts by index; an index outside the panels reads empty and writes
 * nothing.
 */
#include "session/MainView.h"

namespace zq {

std::string TPanelTextView::PanelText(int panel) const {
    if (panel < 0 || panel >= kPanelCount)
        return {};
    return FPanels[panel];
}

void TPanelTextView::SetPanelText(int panel, const std::string& text) {
    if (panel >= 0 && panel < kPanelCount)
        FPanels[panel] = text;
}

} // namespace zq
