#pragma once

class QWidget;

// Keeps a top-level window within the work area of its screen at every scale
// factor: a window that would be larger takes the work area's size (its content
// scrolls or squeezes), one that would stick out is moved in. Checked whenever the
// window is shown or resized.
void KeepOnScreen(QWidget* window);

// Fits the window once, now.
void FitToScreen(QWidget* window);
