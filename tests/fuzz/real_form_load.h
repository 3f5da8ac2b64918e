// Loads stored form text into the real component classes, as the demo program
// does, and checks what the load leaves behind. Shared by the fuzz target that
// explores the real property registry and by the test that replays its corpus.
#pragma once

#include <string_view>

// Reads `text` into a new root of the class it names (the demo's TForm1 through
// its own stored-form path, a registered class such as TDayvane, or else a bare
// TForm), then creates the windows of what loaded and paints every self-painting
// control, as showing the form would, and frees it all again.
//
// Raises EReadError when the text is refused, and std::logic_error when the layer
// breaks its promises: a failed load that leaves components behind, a component
// still loading after a successful one. Errors of the painting go where the
// dispatcher sends them (the application's error box). Needs Qt's application
// object, and a message box handler that answers at once.
void LoadRealForm(std::string_view text);
