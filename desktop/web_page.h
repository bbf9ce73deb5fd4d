#pragma once

#include <QString>

namespace desktop {

// Shows the page in the learner's web browser, through the desktop's URL opener (xdg-open, or
// Qt's own way to the browser where that is missing). Every call opens the page anew. Returns
// whether an opener took the address; when none exists nothing happens and nothing is shown.
bool OpenWebPage(const QString& url);

} // namespace desktop
