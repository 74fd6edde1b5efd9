#pragma once

// The one owner of the wait cursor shown while the window's operations run (the
// application's override cursor). The operation lock holder shows it when an
// operation starts and hides it when one ends; the settings dialog shows it
// with its busy buttons and hides it when they come back, which may be before
// the operation ends.
namespace WaitCursor {

// Shows the wait cursor, in place of whatever override cursor there was.
void show();
// Back to the ordinary pointer: no override cursor is left.
void hide();

} // namespace WaitCursor
