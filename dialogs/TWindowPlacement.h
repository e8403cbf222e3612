#pragma once

class QWidget;

// Moves a top-level window so that its centre lies on the centre of another window (or of the
// screen when there is none), keeping it on that screen.
void CentreOn(QWidget* window, const QWidget* on);
