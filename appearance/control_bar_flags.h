#pragma once

namespace appearance {

// The control bar's two program-wide flags. The bar's own handlers and the main menu's
// "&Control" both write them.

// Direction of the bar's next slide: true down into view, false up out of view.
inline bool BarSlidingDown = true;
// Set by the main menu's "&Control": while it is set, the pointer leaving the screen's top edge
// does not hide the bar. The bar clears it when it loses the focus.
inline bool BarHeldOpen = false;

} // namespace appearance
