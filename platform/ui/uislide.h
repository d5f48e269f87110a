#pragma once
/*
** The numeric slides of the user-interface layer (internal to platform/ui):
** a slim groove with a small grip, sitting beside graphs only a few pixels
** wide. The look is given by a style sheet (it also places the groove and
** the grip, so hit tests, drags, keys and wheel stay the toolkit's); the
** paint draws that look itself from the geometry the style sheet gives,
** because the style-sheet machinery costs most of a repaint and a cursor
** move repaints every graph's slide.
*/
class QAbstractSlider;
class QWidget;

QAbstractSlider *CreateSlideWidget(bool vertical, QWidget *parent);

/* Tests: when set, slides paint through the style sheet (the look our own
** paint must give pixel for pixel). Off at start. */
void SetSlidesPaintedByStyle(bool byStyle);

/* Tests: the grip layers slides have drawn so far (once per look and grip
** size of a slide, whatever the slide's own size). */
long SlideGripLayersDrawn();
