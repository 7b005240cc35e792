#pragma once

#include <QCursor>
#include <optional>

// The program's mouse cursors, known by their resource numbers, loaded on
// first use and kept for the run.
namespace Cursors {

// 168: over a column boundary in the grid's header.
std::optional<QCursor> adjust();
// 171: while the mouse button is pressed on the splitter.
std::optional<QCursor> ClosedHand();
// 172: when the mouse enters the splitter.
std::optional<QCursor> OpenHand();

// The cursor resource of that number; none for a number the program lacks.
std::optional<QCursor> LoadCursorResource(int number);
// Empties the three caches, adjust first.
void Release();

} // namespace Cursors
