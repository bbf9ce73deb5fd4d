#pragma once

namespace desktop {

// At every start: the first time the program runs, it leaves the marker "\confgAD.Ini" where
// the learner's settings are kept (beside the program, or in the user's configuration folder
// for a system install or an unwritable program folder) and then puts its launcher on the
// desktop. With the marker present nothing happens. When the marker cannot be written the
// launcher is not made either (it would be made again at every start); the start goes on all
// the same, and nothing is shown.
void FirstRunSetup();

// The menu's "Crear acceso directo": writes the marker and the launcher again, each on its own,
// whatever happened before. A step that fails is skipped silently.
void CreateDesktopShortcut();

} // namespace desktop
